#include "clients/RecordXmlInternal.h"

#include "utils/strings/StringUtils.h"

namespace zivo::clients::records {

Writer::Writer(const char* rootName) {
    mDocument.initWithXMLString(std::string("<") + rootName + "/>");
    mDocument.getRootNode(mRoot);
}

XMLNodePtr Writer::text(const char* name, const std::string& value, XMLNodePtr parent) {
    XMLNodePtr child = nullptr;
    mDocument.addChildToNode(name, value, parent, child);
    return child;
}

XMLNodePtr Writer::number(const char* name, int32_t value) { return text(name, StringUtils::IntToNativeString(value)); }

void Writer::receiver(const ActionReceiverClientInfo& info) {
    XMLNodePtr block = text("ActionReceiverClientInfo", "");
    text("id", info.id, block);
    text("version", info.version, block);
    text("instanceId", info.instanceId, block);
}

std::string Writer::result() const {
    std::string xml;
    mDocument.getXMLString(xml);
    return xml;
}

Reader::Reader(const std::string& xml) : mParsed(mDocument.initWithXMLString(xml)) {}

std::string Reader::text(const char* query) const {
    std::string value;
    mDocument.stringValueForXQuery(query, value);
    return value;
}

bool Reader::flag(const char* query) const { return text(query) == "true"; }

int32_t Reader::number(const char* query) const { return StringUtils::NativeStringToInt(text(query)); }

void Reader::receiver(ActionReceiverClientInfo& info) const {
    info.id = text("//ActionReceiverClientInfo/id");
    info.version = text("//ActionReceiverClientInfo/version");
    info.instanceId = text("//ActionReceiverClientInfo/instanceId");
}

}  // namespace zivo::clients::records
