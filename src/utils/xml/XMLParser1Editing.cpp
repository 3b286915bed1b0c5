// XMLParser1: building and editing. Handles must stay valid for the parser's lifetime, so no edit
// frees a node: nodes taken out of a tree are kept until the parser ends. libxml2's own insertion
// calls are avoided where they would free one (they merge adjacent text nodes and replace attributes).
#include "utils/xml/XMLParser1Internal.h"

namespace xml = zivo::utils::xml;

namespace NorvUtils {

namespace {

struct NodeDeleter {
    void operator()(xmlNodePtr node) const noexcept { xmlFreeNode(node); }
};
using NodePtr = std::unique_ptr<xmlNode, NodeDeleter>;

const xmlChar* Chars(const std::string& text) { return reinterpret_cast<const xmlChar*>(text.c_str()); }

// Appends an unlinked node without merging it into a neighbouring text node.
void LinkAsLastChild(xmlNodePtr parent, xmlNodePtr child) {
    child->parent = parent;
    child->next = nullptr;
    child->prev = parent->last;
    if (parent->last) {
        parent->last->next = child;
    } else {
        parent->children = child;
    }
    parent->last = child;
}

// An element holding one text child with the value; the text is taken as it is, never as markup.
NodePtr NewElement(xmlDocPtr document, const std::string& name, const std::string& value) {
    NodePtr element(xmlNewDocNode(document, nullptr, Chars(name), nullptr));
    if (!element) return nullptr;
    xmlNodePtr text = xmlNewDocText(document, Chars(value));
    if (!text) return nullptr;
    LinkAsLastChild(element.get(), text);
    return element;
}

// Nodes that live in a tree and can change place in it.
bool IsTreeNode(xmlElementType type) {
    switch (type) {
        case XML_ELEMENT_NODE:
        case XML_TEXT_NODE:
        case XML_CDATA_SECTION_NODE:
        case XML_ENTITY_REF_NODE:
        case XML_PI_NODE:
        case XML_COMMENT_NODE:
            return true;
        default:
            return false;
    }
}

// A comment or processing instruction whose text would end it early cannot be written back.
bool FitsMarkup(xmlElementType type, const std::string& value) {
    if (type == XML_COMMENT_NODE) {
        return value.find("--") == std::string::npos && (value.empty() || value.back() != '-');
    }
    if (type == XML_PI_NODE) return value.find("?>") == std::string::npos;
    return true;
}

bool IsInside(xmlNodePtr node, xmlNodePtr ancestor) {
    for (; node; node = node->parent) {
        if (node == ancestor) return true;
    }
    return false;
}

}  // namespace

bool XMLParser1::createNodeWithNameAndValue(const std::string& name, const std::string& value, XMLNodePtr& out) {
    return detail::Guarded(false, [&] {
        NodePtr element = NewElement(mDocument, name, value);
        if (!element) {
            XMLPARSER1_LOG(kLogDebug, "Error in createNodeWithNameAndValue, XML Not initialized.");
            return false;
        }
        mOwned->keep(element.get());
        out = element.release();
        return true;
    });
}

bool XMLParser1::addChildToNode(const std::string& name, const std::string& value, XMLNodePtr parent,
                                XMLNodePtr& child) {
    return detail::Guarded(false, [&] {
        if (!parent) {
            XMLPARSER1_LOG(kLogDebug, "Error in createNodeWithNameAndValue, node is null!");
            return false;
        }
        if (xml::engine::TypeOf(parent) != XML_ELEMENT_NODE) return false;
        xmlNodePtr parentNode = xml::engine::AsNode(parent);
        NodePtr element = NewElement(parentNode->doc, name, value);
        if (!element) {
            XMLPARSER1_LOG(kLogDebug, "createNodeWithNameAndValue fails inside addChildToNode!");
            return false;
        }
        child = element.get();
        LinkAsLastChild(parentNode, element.release());
        return true;
    });
}

bool XMLParser1::addChildToNode(const std::string& name, const std::string& value, XMLNodePtr parent) {
    XMLNodePtr child = nullptr;
    return addChildToNode(name, value, parent, child);
}

bool XMLParser1::addChildToNode(XMLNodePtr child, XMLNodePtr parent) {
    return detail::Guarded(false, [&] {
        if (!child || !parent) {
            XMLPARSER1_LOG(kLogDebug, "Error in addChildToNode, newNode or node is null!");
            return false;
        }
        if (xml::engine::TypeOf(parent) != XML_ELEMENT_NODE || !IsTreeNode(xml::engine::TypeOf(child))) return false;
        xmlNodePtr moved = xml::engine::AsNode(child);
        xmlNodePtr target = xml::engine::AsNode(parent);
        // Linking a node below itself would make a cycle; a node of another parser would end up freed twice.
        if (IsInside(target, moved) || !ownsNode(moved) || !ownsNode(target)) return false;
        xmlUnlinkNode(moved);
        LinkAsLastChild(target, moved);
        // Prefixes declared where the node came from are declared on it when its new place lacks them.
        if (moved->type == XML_ELEMENT_NODE && moved->doc) xmlReconciliateNs(moved->doc, moved);
        return true;
    });
}

bool XMLParser1::addAttributeToNode(XMLNodePtr node, const std::string& name, const std::string& value) {
    return detail::Guarded(false, [&] {
        if (!node) {
            XMLPARSER1_LOG(kLogDebug, "Error in addAttributeToNode, node is null!");
            return false;
        }
        if (xml::engine::TypeOf(node) != XML_ELEMENT_NODE) return false;
        // An attribute of the same name keeps its node (a handle may point at it) and takes the value.
        return xmlSetProp(xml::engine::AsNode(node), Chars(name), Chars(value)) != nullptr;
    });
}

bool XMLParser1::addMapToNode(XMLNodePtr parent, const XMLStringMap& map) {
    bool added = false;
    for (const auto& [key, value] : map) added = addChildToNode(key, value, parent);
    return added;
}

bool XMLParser1::deleteNode(XMLNodePtr node) {
    return detail::Guarded(false, [&] {
        if (!node) {
            XMLPARSER1_LOG(kLogDebug, "Error in deleteNode, node is null!");
            return true;
        }
        const xmlElementType type = xml::engine::TypeOf(node);
        if (type != XML_ATTRIBUTE_NODE && !IsTreeNode(type)) return false;
        xmlNodePtr removed = xml::engine::AsNode(node);
        if (!ownsNode(removed)) return false;
        if (!removed->parent) return true;
        mOwned->keep(removed);
        xmlUnlinkNode(removed);
        return true;
    });
}

bool XMLParser1::setValueForXQuery(const std::string& query, const std::string& value) {
    return detail::Guarded(false, [&] {
        if (!mDocument) {
            XMLPARSER1_LOG(kLogWarning, "setValueForXQuery...XMLParser not initialized");
            return false;
        }
        if (query.empty()) {
            XMLPARSER1_LOG(kLogWarning, "setValueForXQuery...invalid arguments");
            return false;
        }
        const xml::engine::QueryResult result = xml::engine::Evaluate(mDocument, query);
        if (result.nodeCount() == 0) {
            XMLPARSER1_LOG(kLogWarning, "setValueForXQuery...no node for XQuery");
            return false;
        }
        xmlNodePtr node = xml::engine::AsNode(result.nodeAt(0));
        switch (node->type) {
            case XML_ELEMENT_NODE: {
                // The children give way to one text node; they are kept, not freed, for their handles.
                NodePtr text(xmlNewDocText(node->doc, Chars(value)));
                if (!text) return false;
                for (xmlNodePtr child = node->children; child; child = child->next) mOwned->keep(child);
                while (node->children) xmlUnlinkNode(node->children);
                LinkAsLastChild(node, text.release());
                return true;
            }
            case XML_ATTRIBUTE_NODE: {
                // Replaces the value's text nodes, which no handle reaches, and keeps an ID entry right.
                auto* attribute = reinterpret_cast<xmlAttrPtr>(node);
                return attribute->parent &&
                       xmlSetNsProp(attribute->parent, attribute->ns, attribute->name, Chars(value)) == attribute;
            }
            case XML_TEXT_NODE:
            case XML_CDATA_SECTION_NODE:
            case XML_COMMENT_NODE:
            case XML_PI_NODE:
                if (!FitsMarkup(node->type, value)) return false;
                xmlNodeSetContent(node, Chars(value));
                return true;
            default:
                return false;  // the document itself, or a namespace node
        }
    });
}

}  // namespace NorvUtils
