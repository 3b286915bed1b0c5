// XMLParser1: the text forms of the document and of nodes.
#include "utils/xml/XMLParser1Internal.h"

namespace xml = zivo::utils::xml;

namespace NorvUtils {

bool XMLParser1::getXMLString(std::string& out) const {
    return detail::Guarded(false, [&] {
        if (!mDocument) {
            XMLPARSER1_LOG(kLogDebug, "Error in getXMLString");
            return false;
        }
        std::string text;
        if (!xml::engine::DocumentText(mDocument, true, text)) return false;
        out = std::move(text);
        return true;
    });
}

bool XMLParser1::getXMLStringOfNode(XMLNodePtr node, std::string& out) const {
    return detail::Guarded(false, [&] {
        if (isInvalidAccess()) {
            XMLPARSER1_LOG(kLogDebug, "Error invalid access in getNodeXMLStringOfNode");
            return false;
        }
        if (!node) {
            XMLPARSER1_LOG(kLogDebug, "Error in getNodeXMLString, node is null");
            return false;
        }
        return xml::engine::NodeText(node, out);
    });
}

bool XMLParser1::getNodeXMLString(XMLNodePtr node, std::string& out) const {
    return detail::Guarded(false, [&] {
        if (isInvalidAccess()) {
            XMLPARSER1_LOG(kLogDebug, "Error in getNodeXMLString");
            return false;
        }
        if (!node) {
            XMLPARSER1_LOG(kLogDebug, "Error in getNodeXMLString, node is null");
            return false;
        }
        const std::vector<xmlNodePtr> children = xml::engine::ChildrenOf(node);
        if (children.empty()) {
            XMLPARSER1_LOG(kLogDebug, "Error in getNodeXMLString, current node is null");
            return false;
        }
        for (xmlNodePtr child : children) {
            if (child->type != XML_COMMENT_NODE) return xml::engine::NodeText(child, out);
        }
        return false;
    });
}

bool XMLParser1::getNodeFirstChildString(XMLNodePtr node, std::string& out) const {
    return detail::Guarded(false, [&] {
        if (isInvalidAccess()) {
            XMLPARSER1_LOG(kLogDebug, "Error in getNodeFirstChildString");
            return false;
        }
        if (!node) {
            XMLPARSER1_LOG(kLogDebug, "Error in getNodeFirstChildString, node is null!");
            return false;
        }
        const std::vector<xmlNodePtr> children = xml::engine::ChildrenOf(node);
        if (children.empty()) {
            XMLPARSER1_LOG(kLogDebug, "Error in getNodeFirstChildString, curNode is null!");
            return false;
        }
        return xml::engine::NodeText(children.front(), out);
    });
}

}  // namespace NorvUtils
