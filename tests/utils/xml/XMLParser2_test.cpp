/*
 * Exercises an XML wrapper by loading short literal documents, then querying, editing and
 * serialising them. Reads go through XPath strings or node pointers, with results handed back
 * through out-parameters and a success flag, so many checks cover both the flag and what happens
 * to the out-parameter. Edits are judged by the whole serialised text, which starts with an XML
 * declaration even when the document is empty. Node pointers belong to the loaded document, so a
 * test that loads again has to fetch its nodes again.
 */
#include "utils/xml/XMLParser2.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

using NorvUtils::XMLNodeList;
using NorvUtils::XMLNodePtr;
using NorvUtils::XMLParser2;
using NorvUtils::XMLStringMap;

namespace {

// Uses EXPECT because ASSERT macros need a void function. A failed parse is therefore recorded
// with its text and the test carries on with whatever the parser then holds.
XMLParser2& load(XMLParser2& parser, const std::string& text) {
    EXPECT_TRUE(parser.initWithXMLString(text)) << text;
    return parser;
}

std::string text(const XMLParser2& parser) {
    std::string out;
    parser.getXMLString(out);
    return out;
}

}  // namespace

TEST(XMLParser2, EmptyTextFailsAndLeavesAnEmptyDocument) {
    XMLParser2 parser;
    EXPECT_FALSE(parser.initWithXMLString(""));
    // A non-null dummy that is never dereferenced: the null check below can pass only if the
    // failing call clears its out-parameter.
    XMLNodePtr root = reinterpret_cast<XMLNodePtr>(1);
    EXPECT_FALSE(parser.getRootNode(root));
    EXPECT_EQ(root, nullptr);
    EXPECT_EQ(text(parser), "<?xml version=\"1.0\"?>");
}

TEST(XMLParser2, FailedLoadReplacesEarlierContent) {
    XMLParser2 parser;
    load(parser, "<a/>");
    // The mismatched tag fails the load, and the earlier `<a/>` must not survive it, so a caller
    // cannot mistake old content for the new document.
    EXPECT_FALSE(parser.initWithXMLString("<a><b></a>"));
    XMLNodePtr root = nullptr;
    EXPECT_FALSE(parser.getRootNode(root));
}

// A document is one root element. Whitespace, comments, a doctype and processing instructions may
// surround it, but text, references and CDATA may not, nor may a second element.
TEST(XMLParser2, OnlyOneWellFormedDocumentParses) {
    struct Case {
        const char* text;
        const char* written;  // null: the text does not parse
    };
    const Case cases[] = {
        {"<a/><b/>", nullptr},
        {"<a>x</a><a>y</a>", nullptr},
        {"text<a/>", nullptr},
        {"<a/>tail", nullptr},
        {"<a/>l", nullptr},
        {"&amp;<a/>", nullptr},
        {"<![CDATA[x]]><a/>", nullptr},
        {"<a/><![CDATA[x]]>", nullptr},
        {"<a/>\xC2\xA0", nullptr},  // a no-break space is not XML whitespace
        {"<!-- only a comment -->", nullptr},
        {" \n<a>x</a>\t\r\n ", "<a>x</a>"},
        {"<?xml version=\"1.0\"?><!-- c --><!DOCTYPE a><a/><!-- after --><?pi data?>", "<a/>"},
    };
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "zivo_xmlparser2_one_document.xml";
    for (const Case& c : cases) {
        {
            // Binary mode keeps the \r\n bytes as they are, and the inner scope closes the stream
            // so that the full text is on disk before the parser opens it.
            std::ofstream file(path, std::ios::binary);
            file << c.text;
        }
        XMLParser2 fromText;
        XMLParser2 fromFile;
        EXPECT_EQ(fromText.initWithXMLString(c.text), c.written != nullptr) << c.text;
        EXPECT_EQ(fromFile.initWithXMLPath(path.string()), c.written != nullptr) << c.text;
        // Rejected text leaves the bare declaration. Accepted text comes back as the root alone:
        // the comments, doctype, processing instruction and outer whitespace are not kept.
        const std::string expected = std::string("<?xml version=\"1.0\"?>") + (c.written ? c.written : "");
        EXPECT_EQ(text(fromText), expected) << c.text;
        EXPECT_EQ(text(fromFile), expected) << c.text;
    }
    std::filesystem::remove(path);
}

// The value of a query is the text inside the first matching element, or the attribute's value.
// Whitespace-only text reads as empty, while spaces around other text stay. A text node matches
// but has no text inside it, so `//a/text()` is found with an empty value.
TEST(XMLParser2, StringValueRule) {
    struct Case {
        const char* document;
        const char* query;
        bool found;
        const char* value;
    };
    const Case cases[] = {
        {"<a><b>x</b><b>y</b></a>", "//a/b", true, "x"},
        {"<a><b/></a>", "//a/b", true, ""},
        {"<a><b>   </b></a>", "//a/b", true, ""},
        {"<a><b>  keep  </b></a>", "//a/b", true, "  keep  "},
        {"<a k=\"v\"/>", "//a/@k", true, "v"},
        {"<a>t</a>", "//a/text()", true, ""},
        {"<a><b><![CDATA[<raw>]]></b></a>", "//a/b", true, "<raw>"},
        {"<a>&lt;&#65;</a>", "/a", true, "<A"},
        {"<a><b>x</b></a>", "//a/c", false, "untouched"},
        {"<a><b>x</b></a>", "//a[", false, "untouched"},  // malformed: nothing selected
        {"<a><b>x</b></a>", "", false, "untouched"},
    };
    for (const Case& c : cases) {
        XMLParser2 parser;
        load(parser, c.document);
        // The seed separates a match with an empty value, which overwrites it with "", from no
        // match, which leaves it alone.
        std::string out = "untouched";
        EXPECT_EQ(parser.stringValueForXQuery(c.query, out), c.found) << c.document << " " << c.query;
        EXPECT_EQ(out, c.value) << c.document << " " << c.query;
    }
}

// An attribute can be read by a string query, but it has no node to return, so the node lookups
// treat the same match as absent.
TEST(XMLParser2, AttributeMatchIsNoNode) {
    XMLParser2 parser;
    load(parser, "<a k=\"v\"/>");
    EXPECT_EQ(parser.getNodeForXQuery("//a/@k"), nullptr);
    EXPECT_FALSE(parser.nodeExistsXQuery("//a/@k"));
    EXPECT_TRUE(parser.nodeExistsXQuery("//a"));
}

TEST(XMLParser2, ListsAndMaps) {
    XMLParser2 parser;
    load(parser, "<a><b>x</b><b>y</b></a>");
    // Values are appended after what the vector already holds, while the count covers this query's
    // matches only: three entries here, but a count of 2.
    std::vector<std::string> values{"kept"};
    int count = -1;
    EXPECT_TRUE(parser.stringValueListForXQuery("//a/b", values, &count));
    EXPECT_EQ(values, (std::vector<std::string>{"kept", "x", "y"}));
    EXPECT_EQ(count, 2);
    // The list call needs somewhere to put the count and fails without it, even for a query that
    // matches.
    EXPECT_FALSE(parser.stringValueListForXQuery("//a/b", values, nullptr));

    count = -1;
    // Unlike the single-value call, a malformed list query still succeeds, with a count of zero.
    EXPECT_TRUE(parser.stringValueListForXQuery("//a[[", values, &count));
    EXPECT_EQ(count, 0);

    XMLNodePtr root = nullptr;
    ASSERT_TRUE(parser.getRootNode(root));
    // The map is built from the children of the node, and the first of two equal tags wins, so b
    // maps to x and not y.
    EXPECT_EQ(parser.getMapFromNode(root), (XMLStringMap{{"b", "x"}}));
    // This variant maps the node itself, its tag to its text, rather than its children.
    EXPECT_EQ(parser.getMapOfNode(parser.getNodeForXQuery("//b")), (XMLStringMap{{"b", "x"}}));
    EXPECT_TRUE(parser.getMapFromNode(nullptr).empty());

    XMLNodeList list = parser.getNodeListForXQuery("//a/b", &count);
    ASSERT_EQ(count, 2);
    std::string value;
    EXPECT_TRUE(parser.getNodeValueAtIndexFromNodeList(list, 1, value));
    EXPECT_EQ(value, "y");
    // Indexes below zero or equal to the count give null instead of reading outside the list.
    EXPECT_EQ(parser.getNodeAtIndexFromNodeList(list, -1), nullptr);
    EXPECT_EQ(parser.getNodeAtIndexFromNodeList(list, 2), nullptr);
    EXPECT_FALSE(parser.getNodeValueAtIndexFromNodeList(list, 2, value));

    // The 7 is a stale value that the malformed query below must reset to 0. A null count yields
    // an empty list even though the query would match two nodes.
    count = 7;
    EXPECT_TRUE(parser.getNodeListForXQuery("//a/b", nullptr).empty());
    EXPECT_TRUE(parser.getNodeListForXQuery("///", &count).empty());
    EXPECT_EQ(count, 0);
}

TEST(XMLParser2, ChildrenAttributesAndTextChildren) {
    XMLParser2 parser;
    load(parser, "<a k=\"1\" j=\"2\">lead<b>x</b></a>");
    XMLNodePtr root = nullptr;
    parser.getRootNode(root);
    int count = 0;
    XMLNodeList children = parser.getChildrenNodeList(root, &count);
    // Text counts as a child and attributes do not: "lead" is child 0 and `<b>` is child 1.
    EXPECT_EQ(count, 2);
    std::string tag;
    EXPECT_TRUE(parser.getNodeTag(children[1], tag));
    EXPECT_EQ(tag, "b");
    EXPECT_FALSE(parser.getNodeTag(nullptr, tag));
    // A text child has no tag, so its text is filed under the empty key.
    EXPECT_EQ(parser.getMapFromNode(root), (XMLStringMap{{"", "lead"}, {"b", "x"}}));
    EXPECT_EQ(parser.getAttrsMapOfNode(root), (XMLStringMap{{"j", "2"}, {"k", "1"}}));
    EXPECT_TRUE(parser.getChildrenNodeList(nullptr, &count).empty());
}

TEST(XMLParser2, ContextQueries) {
    XMLParser2 parser;
    load(parser, "<r><a><v>1</v></a><b><v>2</v></b></r>");
    XMLNodePtr b = parser.getNodeForXQuery("//b");
    std::string value;
    // The third argument is the node a relative query starts from. From `<b>`, "v" finds 2, not
    // the 1 under `<a>`.
    EXPECT_TRUE(parser.stringValueForXQuery("v", value, b));
    EXPECT_EQ(value, "2");
}

TEST(XMLParser2, BuildingSerialisesRaw) {
    XMLParser2 parser;
    load(parser, "<command/>");
    XMLNodePtr root = nullptr;
    parser.getRootNode(root);
    XMLNodePtr child = reinterpret_cast<XMLNodePtr>(1);
    // An empty value still gives the element separate opening and closing tags, `<x></x>`, unlike
    // the parsed `<command/>`.
    EXPECT_TRUE(parser.addChildToNode("x", "", root, child));
    EXPECT_NE(child, nullptr);
    EXPECT_EQ(text(parser), "<?xml version=\"1.0\"?><command><x></x></command>");

    // Values are passed unescaped, and the escaping happens when the document is written.
    EXPECT_TRUE(parser.addAttributeToNode(root, "a", "<&\""));
    // Entries are added in key order, so `<a>` is written before `<z>` although z is listed first.
    EXPECT_TRUE(parser.addMapToNode(root, {{"z", "1"}, {"a", "2"}}));
    // An empty map is a success that changes nothing, but a null node fails even when there is
    // nothing to add.
    EXPECT_TRUE(parser.addMapToNode(root, {}));
    EXPECT_FALSE(parser.addMapToNode(nullptr, {}));
    EXPECT_EQ(text(parser), "<?xml version=\"1.0\"?><command a=\"&lt;&amp;&quot;\"><x></x><a>2</a><z>1</z></command>");

    XMLNodePtr missing = reinterpret_cast<XMLNodePtr>(1);
    EXPECT_FALSE(parser.addChildToNode("y", "v", nullptr, missing));
    EXPECT_EQ(missing, nullptr);
    EXPECT_FALSE(parser.addAttributeToNode(nullptr, "a", "b"));
}

TEST(XMLParser2, SetValueAndDelete) {
    XMLParser2 parser;
    load(parser, "<a k=\"v\"><b>old</b><c/></a>");
    EXPECT_TRUE(parser.setValueForXQuery("//b", "new"));
    EXPECT_TRUE(parser.setValueForXQuery("//c", ""));
    // Setting works on attributes too, although such a match yields no node. The two failing calls
    // below leave the document unchanged.
    EXPECT_TRUE(parser.setValueForXQuery("//a/@k", "w"));
    EXPECT_FALSE(parser.setValueForXQuery("//missing", "x"));
    EXPECT_FALSE(parser.setValueForXQuery("//a[", "x"));
    EXPECT_EQ(text(parser), "<?xml version=\"1.0\"?><a k=\"w\"><b>new</b><c></c></a>");
    EXPECT_TRUE(parser.deleteNode(parser.getNodeForXQuery("//b")));
    EXPECT_FALSE(parser.deleteNode(nullptr));
    EXPECT_EQ(text(parser), "<?xml version=\"1.0\"?><a k=\"w\"><c></c></a>");
}

TEST(XMLParser2, CopiesNodesAcrossDocuments) {
    XMLParser2 source;
    load(source, "<p q=\"1\"><i>t</i></p>");
    XMLParser2 target;
    load(target, "<xmlData/>");
    XMLNodePtr sourceRoot = nullptr, targetRoot = nullptr;
    source.getRootNode(sourceRoot);
    target.getRootNode(targetRoot);
    // The pointer is both input and output: it goes in as the node to copy and comes back as the
    // new node in the target, so the source document stays separate.
    XMLNodePtr copy = sourceRoot;
    EXPECT_TRUE(target.addChildToNode(copy, targetRoot));
    EXPECT_NE(copy, sourceRoot);
    EXPECT_EQ(text(target), "<?xml version=\"1.0\"?><xmlData><p q=\"1\"><i>t</i></p></xmlData>");

    XMLNodePtr scratch = nullptr;
    EXPECT_TRUE(target.createNodeWithNameAndValue("s", "v", scratch));
    EXPECT_TRUE(target.addChildToNode(scratch, targetRoot));
    XMLNodePtr none = nullptr;
    EXPECT_FALSE(target.addChildToNode(none, targetRoot));

    std::string out;
    // Writes the first child of the given node, not the node itself: the root holds `<p>` and
    // `<s>`, and only `<p>` comes out. getXMLStringOfNode below includes the node.
    EXPECT_TRUE(target.getNodeXMLString(targetRoot, out));
    EXPECT_EQ(out, "<p q=\"1\"><i>t</i></p>");
    EXPECT_TRUE(target.getXMLStringOfNode(scratch, out));
    EXPECT_EQ(out, "<s>v</s>");
    // The query matches nothing, as `<i>` holds just text, so a null node is passed and the call
    // fails.
    EXPECT_FALSE(target.getNodeXMLString(scratch ? target.getNodeForXQuery("//p/i/x") : nullptr, out));
    // Loading replaces the tree that targetRoot pointed into, so it is fetched again before use.
    // The new root has no child to write.
    load(target, "<e/>");
    target.getRootNode(targetRoot);
    EXPECT_FALSE(target.getNodeFirstChildString(targetRoot, out));
}

TEST(XMLParser2, LoadsFilesInTheirDeclaredEncoding) {
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "zivo_xmlparser2_latin1.xml";
    {
        std::ofstream file(path, std::ios::binary);
        file << "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>\xE9</a>";
    }
    XMLParser2 parser;
    EXPECT_TRUE(parser.initWithXMLPath(path.string()));
    std::string value;
    EXPECT_TRUE(parser.stringValueForXQuery("/a", value));
    // The single Latin-1 byte E9 in the file is returned as its two-byte UTF-8 form, C3 A9.
    EXPECT_EQ(value, "\xC3\xA9");
    std::filesystem::remove(path);
    EXPECT_FALSE(parser.initWithXMLPath(path.string()));
}

// The lookup must agree with `//command/name` for each name, where the parent may be any command
// in the document. In the second document the nested "inner" precedes "outer" in document order,
// so it is the match.
TEST(XMLParser2, FirstChildrenOfParentMatchTheXPathFirstMatch) {
    const char* documents[] = {
        "<command><requestID>1</requestID><message>m</message></command>",
        "<command><a><command><requestID>inner</requestID></command></a><requestID>outer</requestID></command>",
        "<r><command><message>first</message></command><command><message>second</message></command></r>",
        "<command><xmlData><command><message>nested</message></command></xmlData></command>",
        "<message>not under a command</message>",
    };
    const std::vector<std::string> names = {"requestID", "message", "missing"};
    for (const char* document : documents) {
        XMLParser2 parser;
        load(parser, document);
        const XMLNodeList found = parser.getFirstChildrenOfParent("command", names);
        // The result has one slot per requested name, in the same order, with null for a name that
        // is not found.
        ASSERT_EQ(found.size(), names.size());
        for (size_t i = 0; i < names.size(); ++i) {
            EXPECT_EQ(found[i], parser.getNodeForXQuery("//command/" + names[i])) << document << " " << names[i];
        }
    }
}

// Stricter than the lookup above: only direct children of the first command count. A deeper
// requestID is ignored, and an empty first command is not passed over for a later one that has a
// message.
TEST(XMLParser2, FirstChildElementsOfTheFirstElementNamed) {
    struct Case {
        const char* document;
        const char* requestID;  // null: not found
        const char* message;
    };
    const Case cases[] = {
        {"<command><requestID>1</requestID><message>m</message></command>", "1", "m"},
        {"<command><a><requestID>deep</requestID></a><message>m</message></command>", nullptr, "m"},
        {"<command><xmlData><command><message>inner</message></command></xmlData></command>", nullptr, nullptr},
        {"<x><command><message>wrapped</message></command></x>", nullptr, "wrapped"},
        {"<r><command/><command><message>second</message></command></r>", nullptr, nullptr},
        {"<command>t<message>one</message><message>two</message><requestID>r</requestID></command>", "r", "one"},
        {"<message>no command</message>", nullptr, nullptr},
    };
    const std::vector<std::string> names = {"requestID", "message"};
    for (const Case& c : cases) {
        XMLParser2 parser;
        load(parser, c.document);
        const XMLNodeList found = parser.getFirstChildElementsNamed(parser.getFirstElementNamed("command"), names);
        ASSERT_EQ(found.size(), names.size());
        const char* expected[] = {c.requestID, c.message};
        for (size_t i = 0; i < names.size(); ++i) {
            // A null node leaves the value untouched, so "none" surviving means the name was not
            // found.
            std::string value = "none";
            parser.getNodeValue(found[i], value);
            EXPECT_EQ(value, expected[i] ? expected[i] : "none") << c.document << " " << names[i];
        }
    }
    XMLParser2 parser;
    load(parser, "<a><command/></a>");
    XMLNodePtr root = nullptr;
    parser.getRootNode(root);
    EXPECT_EQ(parser.getFirstElementNamed("command"), parser.getNodeForXQuery("/a/command"));
    EXPECT_EQ(parser.getFirstElementNamed("a"), root);
    EXPECT_EQ(parser.getFirstElementNamed("b"), nullptr);
    // A null parent still gives one null per name, so the result of a failed element lookup can be
    // passed straight in.
    EXPECT_EQ(parser.getFirstChildElementsNamed(nullptr, names), XMLNodeList(2, nullptr));
}
