// libxml2 as XMLParser1 uses it: documents parsed from memory only and checked for entity bombs,
// XPath evaluation under an operation limit, and the names, values, children and text forms of nodes.
// Nothing here changes libxml2's process-wide state: the host process and WebKit use the library too.
// Not part of the exported interface.
#pragma once

#include <libxml/tree.h>
#include <libxml/xpath.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace zivo::utils::xml::engine {

// ---- Parsing -----------------------------------------------------------------------------------

// The most text that the entity references of one document may stand for together; string values
// expand references, so a document that stays small can still stand for gigabytes.
inline constexpr std::size_t kMaxEntityExpansionBytes = std::size_t{16} << 20;

struct DocumentDeleter {
    void operator()(xmlDocPtr document) const noexcept { xmlFreeDoc(document); }
};
using DocumentPtr = std::unique_ptr<xmlDoc, DocumentDeleter>;

// Parses a document from memory with no base address: nothing is loaded from the network or the file
// system, no DTD is read and no entity is substituted. Without honourDeclaredEncoding the bytes are
// read as UTF-8 whatever the declaration names. Null, with the reason in error, when the bytes are not
// one well-formed document or its entity references stand for too much text.
DocumentPtr ParseDocument(const void* data, std::size_t size, bool honourDeclaredEncoding, std::string& error);

// ---- Queries -----------------------------------------------------------------------------------

// Operations one query may take before it fails; enough to walk very large documents a few times.
inline constexpr unsigned long kMaxQueryOperations = 20'000'000;

struct XPathObjectDeleter {
    void operator()(xmlXPathObjectPtr object) const noexcept { xmlXPathFreeObject(object); }
};
using XPathObjectPtr = std::unique_ptr<xmlXPathObject, XPathObjectDeleter>;

// What an XPath 1.0 expression evaluated to: a node-set in document order, or one number, boolean or
// string (a single result that has a value but no node).
struct QueryResult {
    XPathObjectPtr object;  // null when the expression failed
    std::string error;      // why it failed

    bool failed() const { return object == nullptr; }
    int resultCount() const;
    int nodeCount() const;
    void* nodeAt(int index) const;
    // The value of a result (the string value of a node); false when it has none.
    bool valueAt(int index, std::string& out) const;
    // Namespace nodes are copies that the result owns: it must outlive their handles.
    bool ownsNodes() const;
};

// Evaluates the expression with the document node as context.
QueryResult Evaluate(xmlDocPtr document, const std::string& query);

// ---- Nodes -------------------------------------------------------------------------------------

// A handle is an xmlNode, or an xmlNs copy for a namespace node; both keep their type second.
xmlElementType TypeOf(const void* handle);

inline xmlNodePtr AsNode(void* handle) { return static_cast<xmlNodePtr>(handle); }

// Qualified name of an element or attribute, target of a processing instruction, prefix of a
// namespace node; "" for the other kinds.
std::string NameOf(const void* handle);

// The string value: the text of all descendants of an element or document, the value of an
// attribute or namespace node, the text of the other kinds. False when the node has none (a
// reference to an undeclared entity).
bool ValueOf(const void* handle, std::string& out);
std::string ValueOrEmpty(const void* handle);

// Children of an element or of the document (never the DTD); other kinds have none. An entity
// reference's children are the declaration it shares with every other reference.
std::vector<xmlNodePtr> ChildrenOf(const void* handle);

// Compact UTF-8 text of a node; a document node with its declaration.
bool NodeText(void* handle, std::string& out);

// The whole document as UTF-8 text. Its declaration names UTF-8 where the document declares another
// encoding, and no encoding where it declares none; the document itself is not changed.
bool DocumentText(xmlDocPtr document, bool pretty, std::string& out);

}  // namespace zivo::utils::xml::engine
