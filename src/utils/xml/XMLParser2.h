// The XML document class through which the library reads and builds XML: one document in memory,
// XPath queries, element building, and text forms of the document or any node.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "ZivoExport.h"

namespace pugi {
class xml_document;
}

namespace NorvUtils {

// Opaque handle of a node inside a document owned by an XMLParser2; null means "no node".
using XMLNodePtr = void*;
using XMLNodeList = std::vector<XMLNodePtr>;
using XMLStringMap = std::map<std::string, std::string>;

// One XML document in memory: loads, XPath queries, element building and text forms.
class ZIVO_EXPORT XMLParser2 {
public:
    XMLParser2();
    explicit XMLParser2(void* logger);  // not used: the one line this class may log goes to the process-wide sinks
    ~XMLParser2();
    XMLParser2(const XMLParser2&) = delete;
    XMLParser2& operator=(const XMLParser2&) = delete;

    // Appends the text as the serializer writes element text: "&", "<", ">" and control characters
    // other than tab, line feed and carriage return escaped; the text ends at its first NUL.
    static void appendEscapedText(std::string& out, const std::string& text);

    // Loading and saving
    // Loads the text; false when it is not one document.
    bool initWithXMLString(std::string_view text);
    // Loads a regular file of at most 64 MiB; anything else (a FIFO, folder or device, at once, without
    // waiting on it) is refused with one log line, component "XMLParser", and gives false.
    bool initWithXMLPath(const std::string& path);
    bool isInitialized() const { return true; }
    void setLogger(void*) {}
    bool getXMLString(std::string& out) const;
    // The text forms of a node are written into `out` in place: a capacity reserved there is used.
    bool getXMLStringOfNode(XMLNodePtr node, std::string& out) const;
    // Appends the node's text form to `out`; on failure `out` is cut back to what it held before.
    bool appendXMLStringOfNode(XMLNodePtr node, std::string& out) const;
    bool getNodeXMLString(XMLNodePtr node, std::string& out) const;
    bool getNodeFirstChildString(XMLNodePtr node, std::string& out) const;
    // Writes the document indented with tabs, atomically; unless skipGuard the file write guard runs first.
    bool writeXMLToFilePathInUTF8(const std::string& path, bool skipGuard = false) const;

    // Queries; a non-null context evaluates the expression relative to that node.
    bool getRootNode(XMLNodePtr& out) const;
    XMLNodePtr getNodeForXQuery(const std::string& query, XMLNodePtr context = nullptr) const;
    bool nodeExistsXQuery(const std::string& query, XMLNodePtr context = nullptr) const;
    bool stringValueForXQuery(const std::string& query, std::string& out, XMLNodePtr context = nullptr) const;
    bool stringValueListForXQuery(const std::string& query, std::vector<std::string>& out, int* count,
                                  XMLNodePtr context = nullptr) const;
    XMLNodeList getNodeListForXQuery(const std::string& query, int* count, XMLNodePtr context = nullptr) const;
    XMLNodePtr getNodeAtIndexFromNodeList(const XMLNodeList& list, int index) const;
    bool getNodeValueAtIndexFromNodeList(const XMLNodeList& list, int index, std::string& out) const;
    bool getNodeTag(XMLNodePtr node, std::string& out) const;
    XMLNodeList getChildrenNodeList(XMLNodePtr node, int* count) const;
    XMLStringMap getAttrsMapOfNode(XMLNodePtr node) const;
    XMLStringMap getMapFromNode(XMLNodePtr node) const;
    XMLStringMap getMapOfNode(XMLNodePtr node) const;
    // The value rule applied to one node; false for a null node.
    bool getNodeValue(XMLNodePtr node, std::string& out) const;
    // For each name, what "//parentName/name" selects first, found in one walk of the document.
    XMLNodeList getFirstChildrenOfParent(const std::string& parentName, const std::vector<std::string>& names) const;
    // The first element of that name in document order (the root included); null when there is none.
    XMLNodePtr getFirstElementNamed(const std::string& name) const;
    // For each name, the node's first child element of that name, or null; one pass over the children.
    XMLNodeList getFirstChildElementsNamed(XMLNodePtr node, const std::vector<std::string>& names) const;

    // Building and editing
    bool setValueForXQuery(const std::string& query, const std::string& value);
    bool createNodeWithNameAndValue(const std::string& name, const std::string& value, XMLNodePtr& out);
    bool addChildToNode(const std::string& name, const std::string& value, XMLNodePtr parent, XMLNodePtr& child);
    bool addChildToNode(const std::string& name, const std::string& value, XMLNodePtr parent);
    bool addChildToNode(XMLNodePtr& child, XMLNodePtr parent);
    bool addAttributeToNode(XMLNodePtr node, const std::string& name, const std::string& value);
    bool addMapToNode(XMLNodePtr parent, const XMLStringMap& map);
    bool deleteNode(XMLNodePtr node);

private:
    pugi::xml_document* mDocument;
    pugi::xml_document* mScratch = nullptr;
};

}  // namespace NorvUtils
