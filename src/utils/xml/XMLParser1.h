// The second XML document class: the operations of XMLParser2 over libxml2, for documents that keep
// their comments and processing instructions. Made for documents from outside: a load never reaches
// the network or the file system on the document's behalf and never expands external entities,
// entity bombs and over-deep nesting fail to load, and a query that runs too long fails. A document
// with more than 10 000 attributes (namespace declarations included) on one element is refused before
// it is parsed, with one log line, since libxml2 takes time that grows with the square of that number.
// A document file is read only when it is a regular file of at most 64 MiB.
//
// Differences from XMLParser2: one load per parser (a second is refused); queries are XPath 1.0 with
// the document as context; a value is the node's string value (all text below an element); node
// lists are handles; the child form of addChildToNode moves the node; failures are logged with
// component "XMLParser" through the parser's logger, else the process-wide sinks.
//
// Lifetime: node handles, node lists and created elements stay valid until the parser is destroyed.
// Deleting or overwriting takes nodes out of the document but never frees them before that.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ZivoExport.h"
#include "utils/log/UtilsLog.h"
#include "utils/xml/XMLParser2.h"

// libxml2's document type, so that this header needs none of libxml2's headers.
struct _xmlDoc;  // NOLINT(bugprone-reserved-identifier)

namespace NorvUtils {

class XMLParser1NodeList;
// Opaque handle of a node list kept by an XMLParser1; null means "no list".
using ZQNodeList = XMLParser1NodeList*;

namespace detail {
struct XMLParser1Owned;
}

// One XML document from outside, kept with its comments and processing instructions; XPath queries.
class ZIVO_EXPORT XMLParser1 {
public:
    XMLParser1();
    explicit XMLParser1(Logger* logger);  // failures are logged through the logger (null: the process-wide sinks)
    ~XMLParser1();
    XMLParser1(const XMLParser1&) = delete;
    XMLParser1& operator=(const XMLParser1&) = delete;

    // The logger of later failures and file writes; null means the process-wide sinks.
    void setLogger(Logger* logger) { mLogger = logger; }
    // True once a document is loaded.
    bool isInitialized() const { return mDocument != nullptr; }
    // True, after logging "XML Not initialized", while no document is loaded.
    bool isInvalidAccess() const;

    // Loading: the first successful load fills the parser for good. Text is read as UTF-8; a file in
    // the encoding it declares. Files larger than 64 MiB are refused.
    // Loads the text; false when it is not one document or is refused (see above).
    bool initWithXMLString(const std::string& text);
    // Loads a regular file of at most 64 MiB; false (at once for a FIFO, folder or device) otherwise.
    bool initWithXMLPath(const std::string& path);

    // Text forms, UTF-8: the document pretty-printed, nodes compact.
    bool getXMLString(std::string& out) const;
    bool getXMLStringOfNode(XMLNodePtr node, std::string& out) const;
    bool getNodeXMLString(XMLNodePtr node, std::string& out) const;         // first child that is no comment
    bool getNodeFirstChildString(XMLNodePtr node, std::string& out) const;  // first child of any kind
    // Writes the pretty-printed document as UTF-8 atomically; unless skipGuard the file write guard
    // runs first. The document is not changed, its declared encoding included.
    bool writeXMLToFilePathInUTF8(const std::string& path, bool skipGuard = false) const;

    // Queries. A result is a node, or the value of an expression that gives a number, boolean or
    // string: such a result counts for the two value operations only.
    bool getRootNode(XMLNodePtr& out) const;
    XMLNodePtr getNodeForXQuery(const std::string& query) const;
    bool nodeExistsXQuery(const std::string& query) const;
    bool stringValueForXQuery(const std::string& query, std::string& out) const;
    bool stringValueListForXQuery(const std::string& query, std::vector<std::string>& out, int* count) const;
    ZQNodeList getNodeListForXQuery(const std::string& query, int* count) const;
    XMLNodePtr getNodeAtIndexFromNodeList(ZQNodeList list, int index) const;
    bool getNodeValueAtIndexFromNodeList(ZQNodeList list, int index, std::string& out) const;
    bool getNodeTag(XMLNodePtr node, std::string& out) const;
    // Children without comments. Needs no loaded document.
    ZQNodeList getChildrenNodeList(XMLNodePtr node, int* count) const;
    XMLStringMap getAttrsMapOfNode(XMLNodePtr node) const;
    XMLStringMap getMapFromNode(XMLNodePtr node) const;
    XMLStringMap getMapOfNode(XMLNodePtr node) const;

    // Building and editing. New elements always hold one text child, also for an empty value.
    bool setValueForXQuery(const std::string& query, const std::string& value);
    bool createNodeWithNameAndValue(const std::string& name, const std::string& value, XMLNodePtr& out);
    bool addChildToNode(const std::string& name, const std::string& value, XMLNodePtr parent, XMLNodePtr& child);
    bool addChildToNode(const std::string& name, const std::string& value, XMLNodePtr parent);
    // Moves the child to the end of the parent, an element. Refused (false, nothing changed) for the
    // document or an attribute as child, a parent inside the child, or a node of another parser.
    bool addChildToNode(XMLNodePtr child, XMLNodePtr parent);
    // Sets the attribute, replacing the value of one of the same name.
    bool addAttributeToNode(XMLNodePtr node, const std::string& name, const std::string& value);
    bool addMapToNode(XMLNodePtr parent, const XMLStringMap& map);
    // True also for a null node; false, nothing changed, for the document or a node of another parser.
    bool deleteNode(XMLNodePtr node);

private:
    void takeDocument(_xmlDoc* document) noexcept;
    bool ownsNode(XMLNodePtr node) const;
    bool listEntry(ZQNodeList list, int index, XMLNodePtr& node) const;

    Logger* mLogger = nullptr;
    std::unique_ptr<detail::XMLParser1Owned> mOwned;  // everything kept alive until destruction
    _xmlDoc* mDocument = nullptr;
};

}  // namespace NorvUtils
