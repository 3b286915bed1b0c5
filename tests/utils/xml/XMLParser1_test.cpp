#include "utils/xml/XMLParser1.h"

#include <gtest/gtest.h>

#include <functional>

#include "utils/files/FileUtilsTestSupport.h"

using NorvUtils::XMLNodePtr;
using NorvUtils::XMLParser1;
using NorvUtils::XMLStringMap;
using NorvUtils::ZQNodeList;
using zivo::test::files::RecordingLogger;

namespace {

XMLParser1& load(XMLParser1& parser, const std::string& text) {
    EXPECT_TRUE(parser.initWithXMLString(text)) << text;
    return parser;
}

XMLNodePtr root(const XMLParser1& parser) {
    XMLNodePtr node = nullptr;
    EXPECT_TRUE(parser.getRootNode(node));
    return node;
}

std::string compact(const XMLParser1& parser, XMLNodePtr node) {
    std::string out;
    EXPECT_TRUE(parser.getXMLStringOfNode(node, out));
    return out;
}

std::string compact(const XMLParser1& parser) { return compact(parser, root(parser)); }

std::string pretty(const XMLParser1& parser) {
    std::string out;
    EXPECT_TRUE(parser.getXMLString(out));
    return out;
}

bool logged(const RecordingLogger& logger, int level, const std::string& text) {
    for (const auto& line : logger.lines) {
        if (line.level == level && line.component == "XMLParser" && line.text == text) return true;
    }
    return false;
}

}  // namespace

TEST(XMLParser1, LoadsOnlyOnce) {
    RecordingLogger logger;
    XMLParser1 parser(&logger);
    EXPECT_FALSE(parser.initWithXMLString(""));
    EXPECT_FALSE(parser.initWithXMLString("<a/><b/>"));
    EXPECT_FALSE(parser.initWithXMLString("<a><b></a>"));
    EXPECT_TRUE(logged(logger, 20, "Error in initWithXMLString, error description - Document is empty"));
    EXPECT_TRUE(logged(logger, 20,
                       "Error in initWithXMLString, error description - "
                       "Opening and ending tag mismatch: b line 1 and a"));
    EXPECT_FALSE(parser.isInitialized());
    XMLNodePtr node = reinterpret_cast<XMLNodePtr>(1);
    EXPECT_FALSE(parser.getRootNode(node));
    EXPECT_EQ(node, reinterpret_cast<XMLNodePtr>(1));
    std::string out = "untouched";
    EXPECT_FALSE(parser.getXMLString(out));
    EXPECT_EQ(out, "untouched");

    load(parser, "<first/>");
    EXPECT_FALSE(parser.initWithXMLString("<second/>"));
    EXPECT_TRUE(logged(logger, 40, "Error Description : XML is already initialized, tring to initilize again."));
    EXPECT_FALSE(parser.initWithXMLPath("/nonexistent.xml"));
    EXPECT_TRUE(logged(logger, 40, "Error Description : XML is already initialized, trying to initilize again."));
    EXPECT_EQ(compact(parser), "<first/>");
}

TEST(XMLParser1, StringValueRule) {
    struct Case {
        const char* document;
        const char* query;
        bool found;
        const char* value;
    };
    const Case cases[] = {
        {"<a><b>x</b><b>y</b></a>", "//a/b", true, "x"},
        {"<a><b/></a>", "//a/b", true, ""},
        {"<a><b>   </b></a>", "//a/b", true, "   "},  // the string value keeps whitespace
        {"<a><b>  keep  </b></a>", "//a/b", true, "  keep  "},
        {"<a k=\"v\"/>", "//a/@k", true, "v"},
        {"<a>t</a>", "//a/text()", true, "t"},
        {"<a><b><![CDATA[<raw>]]></b></a>", "//a/b", true, "<raw>"},
        {"<a>&lt;&#65;</a>", "/a", true, "<A"},
        {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>\xC3\xA9</a>", "/a", true, "\xC3\xA9"},  // text is UTF-8
        {"<a>x<b>y</b>z</a>", "/a", true, "xyz"},  // all text below, not only the first text child
        {"<a>x<!--note-->y<?pi z?></a>", "/a", true, "xy"},
        {"<a><!--note--></a>", "//comment()", true, "note"},
        {"<!DOCTYPE a [<!ENTITY e \"ent\">]><a>x&e;</a>", "/a", true, "xent"},
        {"<a><b/><b/></a>", "count(//b)", true, "2"},  // an expression's value is a result too
        {"<a>v</a>", "string(/a)", true, "v"},
        {"<a><b>x</b></a>", "//a/c", false, "untouched"},
        {"<a><b>x</b></a>", "//a[", false, "untouched"},
        {"<a><b>x</b></a>", "", false, "untouched"},
    };
    for (const Case& c : cases) {
        XMLParser1 parser;
        load(parser, c.document);
        std::string out = "untouched";
        EXPECT_EQ(parser.stringValueForXQuery(c.query, out), c.found) << c.document << " " << c.query;
        EXPECT_EQ(out, c.value) << c.document << " " << c.query;
    }
}

TEST(XMLParser1, QueriesReturnNodesOfEveryKind) {
    XMLParser1 parser;
    load(parser, "<a k=\"v\">t<!--c--></a>");
    XMLNodePtr attribute = parser.getNodeForXQuery("//a/@k");
    ASSERT_NE(attribute, nullptr);
    EXPECT_TRUE(parser.nodeExistsXQuery("//a/@k"));
    std::string tag;
    EXPECT_TRUE(parser.getNodeTag(attribute, tag));
    EXPECT_EQ(tag, "k");
    EXPECT_EQ(compact(parser, attribute), "k=\"v\"");
    EXPECT_EQ(parser.getMapOfNode(attribute), (XMLStringMap{{"k", "v"}}));

    XMLNodePtr text = parser.getNodeForXQuery("//a/text()");
    EXPECT_EQ(compact(parser, text), "t");
    EXPECT_TRUE(parser.getMapOfNode(text).empty());
    EXPECT_TRUE(parser.getMapOfNode(parser.getNodeForXQuery("//comment()")).empty());

    XMLNodePtr document = parser.getNodeForXQuery("/");
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(compact(parser, document), "<?xml version=\"1.0\"?>\n<a k=\"v\">t<!--c--></a>\n");

    EXPECT_FALSE(parser.nodeExistsXQuery("//missing"));
    EXPECT_FALSE(parser.nodeExistsXQuery("count(//a)"));  // a number, not a node
    EXPECT_EQ(parser.getNodeForXQuery("count(//a)"), nullptr);
}

TEST(XMLParser1, ListsAndMaps) {
    XMLParser1 parser;
    load(parser, "<a><b>x</b><b>y</b></a>");
    std::vector<std::string> values{"kept"};
    int count = -1;
    EXPECT_TRUE(parser.stringValueListForXQuery("//a/b", values, &count));
    EXPECT_EQ(values, (std::vector<std::string>{"kept", "x", "y"}));
    EXPECT_EQ(count, 2);
    EXPECT_TRUE(parser.stringValueListForXQuery("//a/b", values, nullptr));
    EXPECT_EQ(values.size(), 5u);
    count = -1;
    EXPECT_TRUE(parser.stringValueListForXQuery("//missing", values, &count));
    EXPECT_EQ(count, 0);
    count = -1;
    EXPECT_FALSE(parser.stringValueListForXQuery("//a[[", values, &count));  // an error, not an empty list
    EXPECT_EQ(count, -1);

    EXPECT_EQ(parser.getMapFromNode(root(parser)), (XMLStringMap{{"b", "x"}}));
    EXPECT_EQ(parser.getMapOfNode(parser.getNodeForXQuery("//b")), (XMLStringMap{{"b", "x"}}));
    EXPECT_TRUE(parser.getMapFromNode(nullptr).empty());

    ZQNodeList list = parser.getNodeListForXQuery("//a/b", &count);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(count, 2);
    std::string value;
    EXPECT_TRUE(parser.getNodeValueAtIndexFromNodeList(list, 1, value));
    EXPECT_EQ(value, "y");
    EXPECT_EQ(parser.getNodeAtIndexFromNodeList(list, 0), parser.getNodeForXQuery("//b"));
    EXPECT_EQ(parser.getNodeAtIndexFromNodeList(list, -1), nullptr);
    EXPECT_EQ(parser.getNodeAtIndexFromNodeList(list, 2), nullptr);
    EXPECT_FALSE(parser.getNodeValueAtIndexFromNodeList(list, 2, value));
    EXPECT_EQ(parser.getNodeAtIndexFromNodeList(nullptr, 0), nullptr);

    count = 7;
    EXPECT_EQ(parser.getNodeListForXQuery("//missing", &count), nullptr);
    EXPECT_EQ(count, 0);
    count = 7;
    EXPECT_EQ(parser.getNodeListForXQuery("///", &count), nullptr);
    EXPECT_EQ(count, 0);
    EXPECT_NE(parser.getNodeListForXQuery("//b", nullptr), nullptr);
}

TEST(XMLParser1, ChildrenSkipComments) {
    XMLParser1 parser;
    load(parser, "<a k=\"1\" j=\"2\">lead<!--c--><b>x</b></a>");
    int count = 0;
    ZQNodeList children = parser.getChildrenNodeList(root(parser), &count);
    EXPECT_EQ(count, 2);
    std::string tag;
    EXPECT_TRUE(parser.getNodeTag(parser.getNodeAtIndexFromNodeList(children, 1), tag));
    EXPECT_EQ(tag, "b");
    EXPECT_TRUE(parser.getNodeTag(parser.getNodeAtIndexFromNodeList(children, 0), tag));
    EXPECT_EQ(tag, "");
    EXPECT_FALSE(parser.getNodeTag(nullptr, tag));
    EXPECT_EQ(parser.getMapFromNode(root(parser)), (XMLStringMap{{"", "lead"}, {"b", "x"}}));
    EXPECT_EQ(parser.getAttrsMapOfNode(root(parser)), (XMLStringMap{{"j", "2"}, {"k", "1"}}));

    count = 7;
    EXPECT_EQ(parser.getChildrenNodeList(nullptr, &count), nullptr);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(parser.getChildrenNodeList(root(parser), nullptr), nullptr);
}

TEST(XMLParser1, NodeTextForms) {
    XMLParser1 parser;
    load(parser, "<xmlData><p q=\"1\"/><e/><c><!--only--></c><m><!--first--><i/></m></xmlData>");
    std::string out;
    EXPECT_TRUE(parser.getNodeXMLString(root(parser), out));
    EXPECT_EQ(out, "<p q=\"1\"/>");
    EXPECT_FALSE(parser.getNodeXMLString(parser.getNodeForXQuery("//e"), out));
    EXPECT_FALSE(parser.getNodeXMLString(parser.getNodeForXQuery("//c"), out));
    EXPECT_TRUE(parser.getNodeXMLString(parser.getNodeForXQuery("//m"), out));
    EXPECT_EQ(out, "<i/>");
    EXPECT_TRUE(parser.getNodeFirstChildString(parser.getNodeForXQuery("//m"), out));
    EXPECT_EQ(out, "<!--first-->");
    EXPECT_FALSE(parser.getNodeFirstChildString(parser.getNodeForXQuery("//e"), out));
    EXPECT_FALSE(parser.getXMLStringOfNode(nullptr, out));
}

TEST(XMLParser1, BuildingSerialisesPrettyPrinted) {
    XMLParser1 parser;
    load(parser, "<command/>");
    XMLNodePtr command = root(parser);
    XMLNodePtr child = nullptr;
    EXPECT_TRUE(parser.addChildToNode("x", "", command, child));
    EXPECT_EQ(compact(parser, child), "<x></x>");
    EXPECT_EQ(pretty(parser), "<?xml version=\"1.0\"?>\n<command>\n  <x></x>\n</command>\n");

    EXPECT_TRUE(parser.addAttributeToNode(command, "a", "first"));
    EXPECT_TRUE(parser.addAttributeToNode(command, "a", "<&\""));  // replaces: no duplicate attribute
    EXPECT_TRUE(parser.addMapToNode(command, {{"z", "1"}, {"a", "2&"}}));
    EXPECT_FALSE(parser.addMapToNode(command, {}));
    EXPECT_FALSE(parser.addMapToNode(nullptr, {{"k", "v"}}));
    EXPECT_EQ(compact(parser), "<command a=\"&lt;&amp;&quot;\"><x></x><a>2&amp;</a><z>1</z></command>");

    XMLNodePtr untouched = reinterpret_cast<XMLNodePtr>(1);
    EXPECT_FALSE(parser.addChildToNode("y", "v", nullptr, untouched));
    EXPECT_EQ(untouched, reinterpret_cast<XMLNodePtr>(1));
    EXPECT_FALSE(parser.addAttributeToNode(nullptr, "a", "b"));
    EXPECT_FALSE(parser.addAttributeToNode(parser.getNodeForXQuery("//x/text()"), "a", "b"));
    EXPECT_TRUE(parser.addChildToNode("t", "&amp; <b/>", command));  // text, never markup
    EXPECT_EQ(compact(parser, parser.getNodeForXQuery("//t")), "<t>&amp;amp; &lt;b/&gt;</t>");
}

TEST(XMLParser1, SetValueAndDelete) {
    XMLParser1 parser;
    load(parser, "<a k=\"v\"><b>old<i>x</i>tail</b><c/><!--note--></a>");
    EXPECT_TRUE(parser.setValueForXQuery("//b", "new"));  // every child gives way to one text node
    EXPECT_TRUE(parser.setValueForXQuery("//c", ""));
    EXPECT_TRUE(parser.setValueForXQuery("//a/@k", "w"));
    EXPECT_TRUE(parser.setValueForXQuery("//comment()", "changed"));
    EXPECT_FALSE(parser.setValueForXQuery("//comment()", "a--b"));  // could not be written back
    EXPECT_FALSE(parser.setValueForXQuery("//missing", "x"));
    EXPECT_FALSE(parser.setValueForXQuery("//a[", "x"));
    EXPECT_FALSE(parser.setValueForXQuery("", "x"));
    EXPECT_FALSE(parser.setValueForXQuery("/", "x"));
    EXPECT_EQ(compact(parser), "<a k=\"w\"><b>new</b><c></c><!--changed--></a>");

    EXPECT_TRUE(parser.deleteNode(parser.getNodeForXQuery("//b")));
    EXPECT_TRUE(parser.deleteNode(parser.getNodeForXQuery("//@k")));
    EXPECT_TRUE(parser.deleteNode(nullptr));
    EXPECT_FALSE(parser.deleteNode(parser.getNodeForXQuery("/")));
    EXPECT_EQ(compact(parser), "<a><c></c><!--changed--></a>");
}

TEST(XMLParser1, MovesNodesWithinItsOwnDocument) {
    XMLParser1 parser;
    load(parser, "<r><a><i>1</i></a><b/>tail</r>");
    XMLNodePtr a = parser.getNodeForXQuery("//a");
    XMLNodePtr b = parser.getNodeForXQuery("//b");
    EXPECT_TRUE(parser.addChildToNode(a, b));
    EXPECT_EQ(compact(parser), "<r><b><a><i>1</i></a></b>tail</r>");
    EXPECT_EQ(parser.getNodeForXQuery("//a"), a);

    // A text node lands beside another one and stays a node of its own.
    XMLNodePtr text = parser.getNodeForXQuery("//i/text()");
    EXPECT_TRUE(parser.addChildToNode(text, root(parser)));
    EXPECT_EQ(compact(parser, text), "1");
    std::string value;
    EXPECT_TRUE(parser.stringValueForXQuery("/r", value));
    EXPECT_EQ(value, "tail1");

    XMLNodePtr created = nullptr;
    EXPECT_TRUE(parser.createNodeWithNameAndValue("s", "v", created));
    EXPECT_TRUE(parser.addChildToNode(created, b));
    EXPECT_EQ(compact(parser), "<r><b><a><i/></a><s>v</s></b>tail1</r>");
    EXPECT_FALSE(parser.addChildToNode(nullptr, b));
}

TEST(XMLParser1, RefusedMovesChangeNothing) {
    XMLParser1 parser;
    load(parser, "<r k=\"v\"><a><i>1</i></a><b/></r>");
    XMLParser1 other;
    load(other, "<o><p/></o>");
    XMLNodePtr a = parser.getNodeForXQuery("//a");
    XMLNodePtr elsewhere = nullptr;
    EXPECT_TRUE(other.createNodeWithNameAndValue("free", "", elsewhere));
    const std::string before = compact(parser);
    const std::string otherBefore = compact(other);
    const struct {
        const char* what;
        XMLNodePtr child;
        XMLNodePtr parent;
    } cases[] = {
        {"under itself", a, a},
        {"under its own descendant", a, parser.getNodeForXQuery("//i")},
        {"the document", parser.getNodeForXQuery("/"), parser.getNodeForXQuery("//b")},
        {"an attribute", parser.getNodeForXQuery("//@k"), parser.getNodeForXQuery("//b")},
        {"under a text node", parser.getNodeForXQuery("//b"), parser.getNodeForXQuery("//i/text()")},
        {"under the document", parser.getNodeForXQuery("//b"), parser.getNodeForXQuery("/")},
        {"from another document", other.getNodeForXQuery("//p"), parser.getNodeForXQuery("//b")},
        {"into another document", a, other.getNodeForXQuery("//p")},
        {"another parser's created element", elsewhere, parser.getNodeForXQuery("//b")},
    };
    for (const auto& c : cases) {
        ASSERT_NE(c.child, nullptr) << c.what;
        ASSERT_NE(c.parent, nullptr) << c.what;
        EXPECT_FALSE(parser.addChildToNode(c.child, c.parent)) << c.what;
        EXPECT_EQ(compact(parser), before) << c.what;
        EXPECT_EQ(compact(other), otherBefore) << c.what;
    }
    EXPECT_FALSE(parser.deleteNode(other.getNodeForXQuery("//p")));
    EXPECT_EQ(compact(other), otherBefore);
}

TEST(XMLParser1, ElementsCreatedBeforeTheLoadJoinTheDocument) {
    XMLParser1 parser;
    XMLNodePtr early = nullptr;
    ASSERT_TRUE(parser.createNodeWithNameAndValue("early", "é", early));
    load(parser, "<r xmlns:p=\"urn:p\"><p:a/></r>");
    EXPECT_TRUE(parser.addChildToNode(early, root(parser)));
    // A node moved out of its prefix's scope declares the prefix itself.
    XMLNodePtr prefixed = parser.getNodeForXQuery("/r/*[1]");
    EXPECT_TRUE(parser.addChildToNode(prefixed, early));
    EXPECT_TRUE(parser.deleteNode(early));
    EXPECT_EQ(compact(parser, early), "<early>\xC3\xA9<p:a/></early>");
    XMLNodePtr holder = nullptr;
    ASSERT_TRUE(parser.createNodeWithNameAndValue("h", "", holder));
    EXPECT_TRUE(parser.addChildToNode(prefixed, holder));
    EXPECT_EQ(compact(parser, holder), "<h><p:a xmlns:p=\"urn:p\"/></h>");
}

TEST(XMLParser1, UnloadedParserLogsAndRefuses) {
    RecordingLogger logger;
    XMLParser1 parser;
    parser.setLogger(&logger);
    XMLNodePtr created = nullptr;
    ASSERT_TRUE(parser.createNodeWithNameAndValue("c", "v", created));
    int count = 0;
    ZQNodeList list = parser.getChildrenNodeList(created, &count);
    ASSERT_EQ(count, 1);
    std::string text;
    std::vector<std::string> values;
    const struct {
        const char* message;
        std::function<bool()> refused;
    } cases[] = {
        {"Error in nodeExistsXQuery for query - //c", [&] { return !parser.nodeExistsXQuery("//c"); }},
        {"Error in getNodeForXQuery for query - //c", [&] { return !parser.getNodeForXQuery("//c"); }},
        {"Error in stringValueForXQuery for query - //c", [&] { return !parser.stringValueForXQuery("//c", text); }},
        {"Error in stringValueListForXQuery - //c",
         [&] { return !parser.stringValueListForXQuery("//c", values, &count); }},
        {"Error in getNodeListForXQuery for query - //c", [&] { return !parser.getNodeListForXQuery("//c", &count); }},
        {"Error in getNodeAtIndexFromNodeList", [&] { return !parser.getNodeAtIndexFromNodeList(list, 0); }},
        {"Error in getNodeAtIndexFromNodeList", [&] { return !parser.getNodeValueAtIndexFromNodeList(list, 0, text); }},
        {"Error in getNodeXMLString", [&] { return !parser.getNodeXMLString(created, text); }},
        {"Error invalid access in getNodeXMLStringOfNode", [&] { return !parser.getXMLStringOfNode(created, text); }},
        {"Error in getNodeFirstChildString", [&] { return !parser.getNodeFirstChildString(created, text); }},
        {"Error in getMapOfNode", [&] { return !parser.getNodeTag(created, text); }},
        {"Error in getMapOfNode", [&] { return parser.getMapOfNode(created).empty(); }},
        {"Error in getMapFromNode", [&] { return parser.getMapFromNode(created).empty(); }},
        {"Error in getMapFromNode", [&] { return parser.getAttrsMapOfNode(created).empty(); }},
    };
    for (const auto& c : cases) {
        logger.lines.clear();
        EXPECT_TRUE(c.refused()) << c.message;
        EXPECT_TRUE(logged(logger, 20, "XML Not initialized")) << c.message;
        EXPECT_TRUE(logged(logger, 20, c.message)) << c.message;
    }
    EXPECT_TRUE(values.empty());
    EXPECT_TRUE(parser.isInvalidAccess());
    EXPECT_FALSE(parser.setValueForXQuery("//c", "x"));
    EXPECT_TRUE(logged(logger, 40, "setValueForXQuery...XMLParser not initialized"));
    EXPECT_FALSE(parser.writeXMLToFilePathInUTF8("/tmp/never-written.xml", true));
}

TEST(XMLParser1, FailuresOfALoadedParserAreLogged) {
    RecordingLogger logger;
    XMLParser1 parser(&logger);
    load(parser, "<a><b/></a>");
    std::string text;
    std::vector<std::string> values;
    int count = 0;
    const struct {
        int level;
        const char* message;
        std::function<bool()> refused;
    } cases[] = {
        {20, "Node count < 0 in nodeExistsXQuery for query - //x", [&] { return !parser.nodeExistsXQuery("//x"); }},
        {20, "Node count < 0 in getNodeForXQuery for query - //x", [&] { return !parser.getNodeForXQuery("//x"); }},
        {20, "Node count < 0 in stringValueForXQuery for query - //x",
         [&] { return !parser.stringValueForXQuery("//x", text); }},
        {40, "Node count < 0 in getNodeForXQuery for query - //x[. or got error invalid expression",
         [&] { return !parser.stringValueListForXQuery("//x[", values, &count); }},
        {20, "Node Not found in getNodeListForXQuery for query - //x[ - err( invalid expression )",
         [&] { return !parser.getNodeListForXQuery("//x[", &count); }},
        {20, "Error in getNodeAtIndexFromNodeList, ZQNodeList is NULL",
         [&] { return !parser.getNodeAtIndexFromNodeList(nullptr, 0); }},
        {20, "Error in getNodeAtIndexFromNodeList, invalid index - 1 ",
         [&] { return !parser.getNodeValueAtIndexFromNodeList(parser.getNodeListForXQuery("//b", &count), 1, text); }},
        {20, "Error in getNodeXMLString, node is null", [&] { return !parser.getNodeXMLString(nullptr, text); }},
        {20, "Error in getNodeXMLString, current node is null",
         [&] { return !parser.getNodeXMLString(parser.getNodeForXQuery("//b"), text); }},
        {20, "Error in getNodeFirstChildString, node is null!",
         [&] { return !parser.getNodeFirstChildString(nullptr, text); }},
        {20, "Error in getNodeFirstChildString, curNode is null!",
         [&] { return !parser.getNodeFirstChildString(parser.getNodeForXQuery("//b"), text); }},
        {20, "getMapFromNode ... node is null", [&] { return parser.getAttrsMapOfNode(nullptr).empty(); }},
        {20, "Error in createNodeWithNameAndValue, node is null!",
         [&] { return !parser.addChildToNode("n", "v", nullptr); }},
        {20, "Error in addChildToNode, newNode or node is null!",
         [&] { return !parser.addChildToNode(nullptr, nullptr); }},
        {20, "Error in addAttributeToNode, node is null!",
         [&] { return !parser.addAttributeToNode(nullptr, "k", "v"); }},
        {20, "Error in deleteNode, node is null!", [&] { return parser.deleteNode(nullptr); }},
        {40, "setValueForXQuery...invalid arguments", [&] { return !parser.setValueForXQuery("", "v"); }},
        {40, "setValueForXQuery...no node for XQuery", [&] { return !parser.setValueForXQuery("//x", "v"); }},
    };
    for (const auto& c : cases) {
        logger.lines.clear();
        EXPECT_TRUE(c.refused()) << c.message;
        EXPECT_TRUE(logged(logger, c.level, c.message)) << c.message;
        EXPECT_FALSE(logged(logger, 20, "XML Not initialized")) << c.message;
    }
}
