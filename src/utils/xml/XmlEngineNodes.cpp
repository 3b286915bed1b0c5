// Names, values, children and text forms of libxml2 nodes as XMLParser1 presents them.
#include <libxml/xmlsave.h>

#include <cstddef>
#include <cstring>

#include "utils/xml/XmlEngineInternal.h"

namespace zivo::utils::xml::engine {

namespace {

static_assert(offsetof(xmlNode, type) == offsetof(xmlNs, type), "node kinds are told apart by this field");

struct BufferDeleter {
    void operator()(xmlBufferPtr buffer) const noexcept { xmlBufferFree(buffer); }
};

std::string Text(const xmlChar* text) { return text ? reinterpret_cast<const char*>(text) : ""; }

std::string QualifiedName(xmlNsPtr ns, const xmlChar* name) {
    if (ns && ns->prefix) return Text(ns->prefix) + ":" + Text(name);
    return Text(name);
}

// Serialises through a UTF-8 encoder: without one libxml2 writes every non-ASCII character as a
// character reference.
bool Save(xmlNodePtr node, int options, std::string& out) {
    std::unique_ptr<xmlBuffer, BufferDeleter> buffer(xmlBufferCreate());
    if (!buffer) return false;
    xmlSaveCtxtPtr save = xmlSaveToBuffer(buffer.get(), "UTF-8", options);
    if (!save) return false;
    const long written = xmlSaveTree(save, node);
    const int closed = xmlSaveClose(save);
    if (written < 0 || closed < 0) return false;
    out.assign(reinterpret_cast<const char*>(xmlBufferContent(buffer.get())),
               static_cast<std::size_t>(xmlBufferLength(buffer.get())));
    return true;
}

// The declaration libxml2 would write, but naming the encoding the text is really in.
std::string Declaration(const xmlDoc& document) {
    std::string text = "<?xml version=\"" + (document.version ? Text(document.version) : std::string("1.0")) + "\"";
    if (document.encoding) text += " encoding=\"UTF-8\"";
    if (document.standalone == 0) text += " standalone=\"no\"";
    if (document.standalone == 1) text += " standalone=\"yes\"";
    return text + "?>\n";
}

std::string NamespaceText(const xmlNs& ns) {
    std::string text = ns.prefix ? "xmlns:" + Text(ns.prefix) : std::string("xmlns");
    xmlChar* value = xmlEncodeSpecialChars(nullptr, ns.href);
    text += "=\"" + Text(value) + "\"";
    xmlFree(value);
    return text;
}

}  // namespace

xmlElementType TypeOf(const void* handle) {
    xmlElementType type;
    std::memcpy(&type, static_cast<const char*>(handle) + offsetof(xmlNode, type), sizeof type);
    return type;
}

std::string NameOf(const void* handle) {
    switch (TypeOf(handle)) {
        case XML_NAMESPACE_DECL:
            return Text(static_cast<const xmlNs*>(handle)->prefix);
        case XML_ELEMENT_NODE: {
            const auto* element = static_cast<const xmlNode*>(handle);
            return QualifiedName(element->ns, element->name);
        }
        case XML_ATTRIBUTE_NODE: {
            const auto* attribute = static_cast<const xmlAttr*>(handle);
            return QualifiedName(attribute->ns, attribute->name);
        }
        case XML_PI_NODE:
            return Text(static_cast<const xmlNode*>(handle)->name);
        default:
            return "";
    }
}

bool ValueOf(const void* handle, std::string& out) {
    if (TypeOf(handle) == XML_NAMESPACE_DECL) {
        out = Text(static_cast<const xmlNs*>(handle)->href);
        return true;
    }
    // Bounded: a document whose references stand for too much text is refused when it loads.
    xmlChar* value = xmlNodeGetContent(static_cast<const xmlNode*>(handle));
    if (!value) return false;
    out.assign(reinterpret_cast<const char*>(value));
    xmlFree(value);
    return true;
}

std::string ValueOrEmpty(const void* handle) {
    std::string value;
    ValueOf(handle, value);
    return value;
}

std::vector<xmlNodePtr> ChildrenOf(const void* handle) {
    std::vector<xmlNodePtr> children;
    const xmlElementType type = TypeOf(handle);
    if (type != XML_ELEMENT_NODE && type != XML_DOCUMENT_NODE) return children;
    for (xmlNodePtr child = static_cast<const xmlNode*>(handle)->children; child; child = child->next) {
        if (child->type != XML_DTD_NODE) children.push_back(child);
    }
    return children;
}

bool NodeText(void* handle, std::string& out) {
    switch (TypeOf(handle)) {
        case XML_NAMESPACE_DECL:
            out = NamespaceText(*static_cast<const xmlNs*>(handle));
            return true;
        case XML_DOCUMENT_NODE:
            return DocumentText(static_cast<xmlDocPtr>(handle), false, out);
        case XML_ATTRIBUTE_NODE: {
            std::string text;
            if (!Save(AsNode(handle), 0, text)) return false;
            if (!text.empty() && text.front() == ' ') text.erase(0, 1);  // written as it follows an element name
            out = std::move(text);
            return true;
        }
        default:
            return Save(AsNode(handle), 0, out);
    }
}

bool DocumentText(xmlDocPtr document, bool pretty, std::string& out) {
    std::string body;
    const int options = XML_SAVE_NO_DECL | (pretty ? XML_SAVE_FORMAT : 0);
    if (!Save(reinterpret_cast<xmlNodePtr>(document), options, body)) return false;
    out = Declaration(*document) + body;
    return true;
}

}  // namespace zivo::utils::xml::engine
