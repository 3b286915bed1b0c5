// XMLParser2's query and access API on documents generated from the input, so that most inputs
// are documents and the queries find something: the input's bytes pick each element's name, its
// attributes, its text (any bytes, escaped as the class escapes element text) and its children; what
// is left after the document is one more query. Every access runs from the document and from its first
// nodes as the context, then edits chosen by the input run with handles fetched again after each (a
// deleted node's handle is gone). Never a crash or a hang; the generated document always loads, and the text of the
// edited document loads again and, once loaded, reads back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "utils/xml/XMLParser2.h"

namespace {

using NorvUtils::XMLNodeList;
using NorvUtils::XMLNodePtr;
using NorvUtils::XMLParser2;

constexpr const char* kNames[] = {"data", "item", "a", "b", "command", "xmlData"};
constexpr const char* kQueries[] = {"//*",
                                    "//item",
                                    "//a/@k",
                                    "/data//item[2]",
                                    "//a[@k='1']",
                                    "//text()",
                                    "//*[last()]",
                                    "..",
                                    ".",
                                    "*",
                                    "@*",
                                    "item/text()",
                                    "string(//a)",
                                    "count(//b)",
                                    "//a | //b",
                                    "//*[name()='b']/..",
                                    "//b[a]/a[1]",
                                    "//@*",
                                    "/",
                                    "//item/ancestor::*",
                                    "//xmlData/*",
                                    "following::*",
                                    "preceding-sibling::*[1]"};

constexpr size_t kMostContexts = 16;
constexpr size_t kMostNodes = 100;
constexpr size_t kQueriesPerNode = 3;

class Input {
public:
    explicit Input(std::string_view bytes) : mBytes(bytes) {}
    unsigned byte() { return mAt < mBytes.size() ? static_cast<unsigned char>(mBytes[mAt++]) : 0; }
    std::string_view take(size_t count) {
        const std::string_view part = mBytes.substr(mAt < mBytes.size() ? mAt : mBytes.size(), count);
        mAt += part.size();
        return part;
    }
    std::string rest() { return std::string(take(std::string_view::npos)); }

private:
    std::string_view mBytes;
    size_t mAt = 0;
};

void element(Input& in, std::string& out, int depth, int& budget) {
    const std::string name = kNames[in.byte() % std::size(kNames)];
    out += "<" + name;
    for (unsigned i = 0, attributes = in.byte() % 3; i < attributes; ++i) {
        out += " k" + std::to_string(i) + (i == 0 ? "" : "x");
        out += "=\"" + std::to_string(in.byte() % 4) + "\"";
    }
    out += ">";
    XMLParser2::appendEscapedText(out, std::string(in.take(in.byte() % 12)));
    const unsigned children = depth < 8 ? in.byte() % 4 : 0;
    for (unsigned i = 0; i < children && --budget > 0; ++i) element(in, out, depth + 1, budget);
    out += "</" + name + ">";
}

std::vector<XMLNodePtr> everyNode(const XMLParser2& parser) {
    int count = 0;
    std::vector<XMLNodePtr> nodes = parser.getNodeListForXQuery("//node() | //@*", &count);
    XMLNodePtr root = nullptr;
    if (parser.getRootNode(root)) nodes.push_back(root);
    return nodes;
}

// Every query from the document when `everyQuery`, and a few of them (a different few each time)
// from each node.
void readAll(const XMLParser2& parser, const std::string& extra, bool everyQuery) {
    std::string text;
    std::vector<std::string> values;
    int count = 0;
    // Copies can double the document at each edit: the first nodes only, so no input runs for long.
    std::vector<XMLNodePtr> contexts = everyNode(parser);
    if (contexts.size() > kMostContexts) contexts.resize(kMostContexts);
    contexts.push_back(nullptr);
    for (size_t c = 0; c < contexts.size(); ++c) {
        XMLNodePtr context = contexts[c];
        const size_t queries = context || !everyQuery ? kQueriesPerNode : std::size(kQueries);
        for (size_t q = 0; q < queries; ++q) {
            const std::string query = kQueries[(c * kQueriesPerNode + q) % std::size(kQueries)];
            parser.getNodeForXQuery(query, context);
            parser.nodeExistsXQuery(query, context);
            parser.stringValueForXQuery(query, text, context);
            parser.stringValueListForXQuery(query, values, &count, context);
            const XMLNodeList list = parser.getNodeListForXQuery(query, &count, context);
            for (int i = -1; i <= count; ++i) {
                parser.getNodeAtIndexFromNodeList(list, i);
                parser.getNodeValueAtIndexFromNodeList(list, i, text);
            }
        }
        parser.stringValueForXQuery(extra, text, context);
        parser.getNodeListForXQuery(extra, &count, context);
        parser.getXMLStringOfNode(context, text);
        parser.getNodeXMLString(context, text);
        parser.getNodeFirstChildString(context, text);
        parser.getNodeTag(context, text);
        parser.getNodeValue(context, text);
        parser.getChildrenNodeList(context, &count);
        parser.getAttrsMapOfNode(context);
        parser.getMapFromNode(context);
        parser.getMapOfNode(context);
        parser.getFirstChildElementsNamed(context, {"a", "item", "", "b"});
    }
    parser.getFirstChildrenOfParent("data", {"item", "a", "missing"});
    parser.getFirstChildrenOfParent("", {""});
    for (const char* name : kNames) parser.getFirstElementNamed(name);
}

void edit(XMLParser2& parser, Input& in, const std::string& extra) {
    for (int step = 0; step < 16; ++step) {
        const std::vector<XMLNodePtr> nodes = everyNode(parser);
        if (nodes.empty() || nodes.size() > kMostNodes) return;
        XMLNodePtr node = nodes[in.byte() % nodes.size()];
        XMLNodePtr other = nodes[in.byte() % nodes.size()];
        const std::string name = kNames[in.byte() % std::size(kNames)];
        switch (in.byte() % 7) {
            case 0:
                parser.addChildToNode(other, node);  // moves it, perhaps under itself or its own child
                break;
            case 1:
                parser.deleteNode(node);
                break;
            case 2:
                parser.setValueForXQuery(kQueries[in.byte() % std::size(kQueries)], extra);
                break;
            case 3:
                parser.addAttributeToNode(node, name, extra);
                break;
            case 4:
                parser.addChildToNode(name, extra, node);
                break;
            case 5:
                parser.addMapToNode(node, {{name, extra}, {"a", "1"}});
                break;
            default: {
                XMLNodePtr created = nullptr;
                if (parser.createNodeWithNameAndValue(name, extra, created)) parser.addChildToNode(created, node);
                break;
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Input in(std::string_view(reinterpret_cast<const char*>(data), size));
    std::string document;
    int budget = 64;
    element(in, document, 0, budget);
    const std::string extra = in.rest();

    XMLParser2 parser;
    if (!parser.initWithXMLString(document)) std::abort();
    readAll(parser, extra, true);

    Input edits(extra);
    edit(parser, edits, extra.substr(0, 24));
    readAll(parser, extra, false);

    // Edits may have deleted the root element; a document that still has one loads again, and once
    // loaded reads back the same (an element given an empty text is written "<a></a>", then "<a/>").
    XMLNodePtr root = nullptr;
    std::string written;
    if (!parser.getRootNode(root) || !root || !parser.getXMLString(written)) return 0;
    std::string loaded = written;
    for (int round = 0; round < 2; ++round) {
        XMLParser2 again;
        std::string rewritten;
        if (!again.initWithXMLString(loaded) || !again.getXMLString(rewritten)) std::abort();
        if (round == 1 && rewritten != loaded) std::abort();
        loaded = rewritten;
    }
    return 0;
}
