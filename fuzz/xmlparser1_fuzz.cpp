// XMLParser1 on any bytes: the text before the first NUL is the document, the rest a query. Loading,
// querying, editing (moves chosen by the input) and serialising must never crash, hang or leak.
#include <libxml/xmlerror.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "utils/xml/XMLParser1.h"

namespace {

void Quiet(void*, const char*, ...) {}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Only this harness silences libxml2's process-wide messages; the library itself never does.
    xmlSetGenericErrorFunc(nullptr, Quiet);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t split = input.find('\0');
    // Without a NUL, split is npos and substr takes the whole input as the document. With one, the
    // bytes "<a/>", NUL, "//b" give the document "<a/>" and the query "//b"; a NUL at the very end
    // gives an empty query.
    const std::string document = input.substr(0, split);
    const std::string query = split == std::string::npos ? "//*" : input.substr(split + 1);

    NorvUtils::XMLParser1 parser;
    if (!parser.initWithXMLString(document)) return 0;

    std::string text;
    std::vector<std::string> values;
    int count = 0;
    parser.stringValueForXQuery(query, text);
    parser.stringValueListForXQuery(query, values, &count);
    parser.nodeExistsXQuery(query);

    std::vector<NorvUtils::XMLNodePtr> nodes;
    for (const char* fixed : {"//*", "//@*", "//text()", "//comment()", "//namespace::*", "/", query.c_str()}) {
        NorvUtils::ZQNodeList list = parser.getNodeListForXQuery(fixed, &count);
        for (int i = 0; i < count; ++i) nodes.push_back(parser.getNodeAtIndexFromNodeList(list, i));
    }
    NorvUtils::XMLNodePtr root = nullptr;
    parser.getRootNode(root);
    NorvUtils::XMLNodePtr created = nullptr;
    parser.createNodeWithNameAndValue("created", document.substr(0, 16), created);
    nodes.push_back(created);
    nodes.push_back(root);

    // At most 32 moves keep one input short. The list is gathered once, before the loop, so a
    // later move can pick a node that an earlier one has moved or deleted.
    for (size_t i = 0; i < size && i < 32 && !nodes.empty(); ++i) {
        NorvUtils::XMLNodePtr node = nodes[data[i] % nodes.size()];
        // One byte picks both nodes and the move. With 10 nodes, the byte 20 at i = 1 gives node
        // 0, other (2 + 1) % 10 = 3 and case 20 % 6 = 2.
        NorvUtils::XMLNodePtr other = nodes[(data[i] / 7 + i) % nodes.size()];
        switch (data[i] % 6) {
            case 0:
                parser.addChildToNode(node, other);
                break;
            case 1:
                parser.deleteNode(node);
                break;
            case 2:
                parser.setValueForXQuery(query, "value");
                break;
            case 3:
                parser.addAttributeToNode(node, "k", "v");
                break;
            case 4:
                parser.addChildToNode("child", "text", node);
                break;
            default:
                parser.getChildrenNodeList(node, &count);
                break;
        }
        parser.getXMLStringOfNode(node, text);
        parser.getMapFromNode(node);
        parser.getAttrsMapOfNode(node);
        parser.getNodeXMLString(node, text);
    }
    parser.getXMLString(text);
    return 0;
}
