#include "clients/PrefsManagerInternal.h"

#include "utils/xml/XMLParser2.h"

namespace zivo::clients {

std::string BuildRequestDocument(const char* skeleton, const std::vector<RequestChild>& children) {
    NorvUtils::XMLParser2 document;
    NorvUtils::XMLNodePtr root = nullptr;
    if (!document.initWithXMLString(skeleton) || !document.getRootNode(root)) return "";
    for (const RequestChild& child : children) {
        if (!document.addChildToNode(child.name, child.text, root)) return "";
    }
    std::string text;
    if (!document.getXMLString(text)) return "";
    return text;
}

}  // namespace zivo::clients
