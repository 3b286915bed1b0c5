// XMLParser2 over pugixml. Every operation catches what pugixml may throw (a malformed XPath
// expression, an allocation failure) and answers as if nothing was selected or built.
#include "utils/xml/XMLParser2.h"

#include "utils/log/UtilsLog.h"
#include "utils/xml/XmlLimitsInternal.h"
#include "utils/xml/XmlRawWriterInternal.h"

#include <pugixml.hpp>

#include <cstdint>
#include <string_view>
#include <utility>

namespace xml = zivo::utils::xml;

namespace NorvUtils {

namespace {

// Parsed as a fragment so that text outside the root element is kept and can be refused: by
// default pugixml drops it, and it accepts several top-level elements either way.
constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_fragment;
constexpr unsigned kWriteOptions = pugi::format_raw;

pugi::xml_node toNode(XMLNodePtr ptr) { return pugi::xml_node(static_cast<pugi::xml_node_struct*>(ptr)); }

XMLNodePtr toPtr(pugi::xml_node node) { return node.internal_object(); }

// An element reads as its first text or CDATA child; anything else that is not an attribute reads as "".
std::string nodeValue(pugi::xml_node node) {
    if (node.type() != pugi::node_element) return "";
    return node.text().get();
}

// One well-formed document: exactly one top-level element and no text beside it. Declarations,
// comments, processing instructions and doctypes are not kept, so they never count.
bool isOneDocument(const pugi::xml_document& doc) {
    int elements = 0;
    for (pugi::xml_node node = doc.first_child(); node; node = node.next_sibling()) {
        const pugi::xml_node_type type = node.type();
        if (type == pugi::node_pcdata || type == pugi::node_cdata) return false;
        if (type == pugi::node_element && ++elements > 1) return false;
    }
    return elements == 1;
}

// The node after this one in a preorder walk of its document; null after the last.
pugi::xml_node nextInDocumentOrder(pugi::xml_node node) {
    if (node.first_child()) return node.first_child();
    while (node && !node.next_sibling()) node = node.parent();
    return node ? node.next_sibling() : node;
}

std::string matchValue(const pugi::xpath_node& match) {
    if (match.attribute()) return match.attribute().value();
    return nodeValue(match.node());
}

// Written into `out` in place, so a text that was reserved there is filled without growing it.
bool printNodeInto(pugi::xml_node node, std::string& out) {
    out.clear();
    try {
        xml::raw_writer::AppendNode(node, out);
        return true;
    } catch (...) {
        out.clear();
        return false;
    }
}

// Evaluates an expression against the document or a context node; a malformed one selects nothing.
pugi::xpath_node_set selectAll(const pugi::xml_document& doc, const std::string& query, XMLNodePtr context) {
    try {
        pugi::xml_node base = context ? toNode(context) : pugi::xml_node(doc);
        pugi::xpath_node_set set = base.select_nodes(query.c_str());
        set.sort();
        return set;
    } catch (...) {
        return {};
    }
}

pugi::xpath_node selectFirst(const pugi::xml_document& doc, const std::string& query, XMLNodePtr context) {
    try {
        pugi::xml_node base = context ? toNode(context) : pugi::xml_node(doc);
        return base.select_node(query.c_str());
    } catch (...) {
        return {};
    }
}

}  // namespace

XMLParser2::XMLParser2() : mDocument(new pugi::xml_document) {}

void XMLParser2::appendEscapedText(std::string& out, const std::string& text) {
    xml::raw_writer::AppendEscapedText(out, text.c_str());
}

XMLParser2::XMLParser2(void*) : XMLParser2() {}

XMLParser2::~XMLParser2() {
    delete mScratch;
    delete mDocument;
}

bool XMLParser2::initWithXMLString(std::string_view text) {
    try {
        pugi::xml_parse_result result =
            mDocument->load_buffer(text.data(), text.size(), kParseOptions, pugi::encoding_utf8);
        if (result && isOneDocument(*mDocument)) return true;
    } catch (...) {
    }
    mDocument->reset();
    return false;
}

bool XMLParser2::initWithXMLPath(const std::string& path) {
    try {
        // Read by our own bounded read: pugixml would open a FIFO or a device and wait on it.
        std::vector<std::uint8_t> bytes;
        std::string reason;
        const xml::limits::FileRead read = xml::limits::ReadDocumentFile(path, bytes, reason);
        if (read == xml::limits::FileRead::kRefused) {
            NORV_UTILS_LOG(nullptr, kLogWarning, "XMLParser", "Refused %s: %s", path.c_str(), reason.c_str());
        } else if (read == xml::limits::FileRead::kRead) {
            pugi::xml_parse_result result =
                mDocument->load_buffer(bytes.data(), bytes.size(), kParseOptions, pugi::encoding_auto);
            if (result && isOneDocument(*mDocument)) return true;
        }
    } catch (...) {
    }
    mDocument->reset();
    return false;
}

bool XMLParser2::getXMLString(std::string& out) const {
    try {
        std::string text;
        xml::raw_writer::StringWriter writer(text);
        mDocument->save(writer, "", kWriteOptions, pugi::encoding_auto);
        out = std::move(text);
    } catch (...) {
        out.clear();
    }
    return true;
}

bool XMLParser2::getXMLStringOfNode(XMLNodePtr node, std::string& out) const {
    if (!node) return false;
    return printNodeInto(toNode(node), out);
}

bool XMLParser2::appendXMLStringOfNode(XMLNodePtr node, std::string& out) const {
    if (!node) return false;
    const size_t before = out.size();
    try {
        xml::raw_writer::AppendNode(toNode(node), out);
        return true;
    } catch (...) {
        out.resize(before);
        return false;
    }
}

bool XMLParser2::getNodeXMLString(XMLNodePtr node, std::string& out) const {
    if (!node) return false;
    pugi::xml_node child = toNode(node).first_child();
    if (!child) return false;
    return printNodeInto(child, out);
}

bool XMLParser2::getNodeFirstChildString(XMLNodePtr node, std::string& out) const {
    return getNodeXMLString(node, out);
}

bool XMLParser2::getRootNode(XMLNodePtr& out) const {
    pugi::xml_node root = mDocument->first_child();
    out = toPtr(root);
    return out != nullptr;
}

XMLNodePtr XMLParser2::getNodeForXQuery(const std::string& query, XMLNodePtr context) const {
    pugi::xpath_node match = selectFirst(*mDocument, query, context);
    if (!match || match.attribute()) return nullptr;
    return toPtr(match.node());
}

bool XMLParser2::nodeExistsXQuery(const std::string& query, XMLNodePtr context) const {
    return getNodeForXQuery(query, context) != nullptr;
}

bool XMLParser2::stringValueForXQuery(const std::string& query, std::string& out, XMLNodePtr context) const {
    pugi::xpath_node match = selectFirst(*mDocument, query, context);
    if (!match) return false;
    try {
        out = matchValue(match);
        return true;
    } catch (...) {
        return false;
    }
}

bool XMLParser2::stringValueListForXQuery(const std::string& query, std::vector<std::string>& out, int* count,
                                          XMLNodePtr context) const {
    if (!count) return false;
    pugi::xpath_node_set set = selectAll(*mDocument, query, context);
    try {
        for (const pugi::xpath_node& match : set) out.push_back(matchValue(match));
    } catch (...) {
    }
    *count = static_cast<int>(set.size());
    return true;
}

XMLNodeList XMLParser2::getNodeListForXQuery(const std::string& query, int* count, XMLNodePtr context) const {
    XMLNodeList list;
    if (!count) return list;
    pugi::xpath_node_set set = selectAll(*mDocument, query, context);
    try {
        list.reserve(set.size());
        for (const pugi::xpath_node& match : set) list.push_back(match.attribute() ? nullptr : toPtr(match.node()));
    } catch (...) {
        list.clear();
    }
    *count = static_cast<int>(list.size());
    return list;
}

XMLNodePtr XMLParser2::getNodeAtIndexFromNodeList(const XMLNodeList& list, int index) const {
    if (index < 0 || static_cast<size_t>(index) >= list.size()) return nullptr;
    return list[static_cast<size_t>(index)];
}

bool XMLParser2::getNodeValueAtIndexFromNodeList(const XMLNodeList& list, int index, std::string& out) const {
    XMLNodePtr node = getNodeAtIndexFromNodeList(list, index);
    if (!node) return false;
    out = nodeValue(toNode(node));
    return true;
}

bool XMLParser2::getNodeTag(XMLNodePtr node, std::string& out) const {
    if (!node) return false;
    out = toNode(node).name();
    return true;
}

XMLNodeList XMLParser2::getChildrenNodeList(XMLNodePtr node, int* count) const {
    XMLNodeList list;
    if (!node || !count) return list;
    try {
        for (pugi::xml_node child : toNode(node).children()) list.push_back(toPtr(child));
    } catch (...) {
        list.clear();
    }
    *count = static_cast<int>(list.size());
    return list;
}

XMLStringMap XMLParser2::getAttrsMapOfNode(XMLNodePtr node) const {
    XMLStringMap map;
    if (!node) return map;
    try {
        for (pugi::xml_attribute attr : toNode(node).attributes()) map.emplace(attr.name(), attr.value());
    } catch (...) {
        map.clear();
    }
    return map;
}

XMLStringMap XMLParser2::getMapFromNode(XMLNodePtr node) const {
    XMLStringMap map;
    if (!node) return map;
    try {
        for (pugi::xml_node child : toNode(node).children()) {
            const bool isText = child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata;
            map.emplace(child.name(), isText ? std::string(child.value()) : nodeValue(child));
        }
    } catch (...) {
        map.clear();
    }
    return map;
}

XMLStringMap XMLParser2::getMapOfNode(XMLNodePtr node) const {
    XMLStringMap map;
    if (!node) return map;
    try {
        pugi::xml_node n = toNode(node);
        map.emplace(n.name(), nodeValue(n));
    } catch (...) {
        map.clear();
    }
    return map;
}

bool XMLParser2::getNodeValue(XMLNodePtr node, std::string& out) const {
    if (!node) return false;
    out = nodeValue(toNode(node));
    return true;
}

XMLNodeList XMLParser2::getFirstChildrenOfParent(const std::string& parentName,
                                                 const std::vector<std::string>& names) const {
    XMLNodeList found(names.size(), nullptr);
    size_t missing = names.size();
    // A preorder walk visits nodes in document order, so the first hit per name is the XPath's first match.
    pugi::xml_node node = mDocument->first_child();
    for (; node && missing; node = nextInDocumentOrder(node)) {
        if (node.type() == pugi::node_element && parentName == node.parent().name() &&
            node.parent().type() == pugi::node_element) {
            for (size_t i = 0; i < names.size(); ++i) {
                if (!found[i] && names[i] == node.name()) {
                    found[i] = toPtr(node);
                    --missing;
                    break;
                }
            }
        }
    }
    return found;
}

XMLNodePtr XMLParser2::getFirstElementNamed(const std::string& name) const {
    pugi::xml_node node = mDocument->first_child();
    for (; node; node = nextInDocumentOrder(node)) {
        if (node.type() == pugi::node_element && name == node.name()) return toPtr(node);
    }
    return nullptr;
}

XMLNodeList XMLParser2::getFirstChildElementsNamed(XMLNodePtr node, const std::vector<std::string>& names) const {
    XMLNodeList found(names.size(), nullptr);
    if (!node) return found;
    size_t missing = names.size();
    for (pugi::xml_node child = toNode(node).first_child(); child && missing; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) continue;
        const std::string_view name = child.name();
        for (size_t i = 0; i < names.size(); ++i) {
            if (!found[i] && names[i] == name) {
                found[i] = toPtr(child);
                --missing;
                break;
            }
        }
    }
    return found;
}

bool XMLParser2::setValueForXQuery(const std::string& query, const std::string& value) {
    pugi::xpath_node match = selectFirst(*mDocument, query, nullptr);
    if (!match) return false;
    if (match.attribute()) return match.attribute().set_value(value.c_str());
    pugi::xml_node node = match.node();
    if (node.type() == pugi::node_element) return node.text().set(value.c_str());
    return node.set_value(value.c_str());
}

bool XMLParser2::createNodeWithNameAndValue(const std::string& name, const std::string& value, XMLNodePtr& out) {
    out = nullptr;
    try {
        if (!mScratch) mScratch = new pugi::xml_document;
        pugi::xml_node node = mScratch->append_child(name.c_str());
        if (!node) return false;
        node.text().set(value.c_str());
        out = toPtr(node);
        return true;
    } catch (...) {
        return false;
    }
}

bool XMLParser2::addChildToNode(const std::string& name, const std::string& value, XMLNodePtr parent,
                                XMLNodePtr& child) {
    child = nullptr;
    if (!parent) return false;
    pugi::xml_node node = toNode(parent).append_child(name.c_str());
    if (!node) return false;
    node.append_child(pugi::node_pcdata).set_value(value.c_str());
    child = toPtr(node);
    return true;
}

bool XMLParser2::addChildToNode(const std::string& name, const std::string& value, XMLNodePtr parent) {
    XMLNodePtr child = nullptr;
    return addChildToNode(name, value, parent, child);
}

bool XMLParser2::addChildToNode(XMLNodePtr& child, XMLNodePtr parent) {
    if (!child || !parent) return false;
    pugi::xml_node copy = toNode(parent).append_copy(toNode(child));
    if (!copy) return false;
    child = toPtr(copy);
    return true;
}

bool XMLParser2::addAttributeToNode(XMLNodePtr node, const std::string& name, const std::string& value) {
    if (!node) return false;
    pugi::xml_attribute attr = toNode(node).append_attribute(name.c_str());
    if (!attr) return false;
    return attr.set_value(value.c_str());
}

bool XMLParser2::addMapToNode(XMLNodePtr parent, const XMLStringMap& map) {
    if (!parent) return false;
    bool allAdded = true;
    for (const auto& [key, value] : map) allAdded = addChildToNode(key, value, parent) && allAdded;
    return allAdded;
}

bool XMLParser2::deleteNode(XMLNodePtr node) {
    if (!node) return false;
    pugi::xml_node n = toNode(node);
    pugi::xml_node parent = n.parent();
    if (!parent) return false;
    return parent.remove_child(n);
}

}  // namespace NorvUtils
