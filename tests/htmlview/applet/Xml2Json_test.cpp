#include "htmlview/applet/Xml2Json.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct ConversionCase {
    const char* xml;
    const char* json;
};

const ConversionCase kConversions[] = {
    {"<r/>", R"({"r":null})"},
    {"<r></r>", R"({"r":null})"},
    {"<r>   </r>", R"({"r":null})"},
    {"<r>x</r>", R"({"r":"x"})"},
    {"<r> x </r>", R"({"r":" x "})"},
    {"<r a='1'>x</r>", R"({"r":{"#text":"x","@a":"1"}})"},
    {"<r a='1'/>", R"({"r":{"@a":"1"}})"},
    {"<r a='1' b=\"2\"/>", R"({"r":{"@a":"1","@b":"2"}})"},
    {"<r><a>1</a><a>2</a><a>3</a></r>", R"({"r":{"a":["1","2","3"]}})"},
    {"<r><a>1</a><b>2</b><a>3</a><c>4</c></r>", R"({"r":{"b":"2","a":["1","3"],"c":"4"}})"},
    {"<r><a>1</a><b>2</b><c>3</c><a>4</a></r>", R"({"r":{"c":"3","b":"2","a":["1","4"]}})"},
    {"<r>x<b>y</b>z</r>", R"({"r":{"b":"y","#text":["x","z"]}})"},
    {"<r><![CDATA[x]]></r>", R"({"r":{"#text":"x"}})"},
    {"<r a='1'><![CDATA[<x>]]></r>", R"({"r":{"@a":"1","#text":"<x>"}})"},
    {"<r><n>5</n><t>true</t></r>", R"({"r":{"n":"5","t":"true"}})"},
    {"<r a='1'><a>2</a><a/></r>", R"({"r":{"@a":"1","a":["2",null]}})"},
    {"<r><a><b>1</b><b>2</b></a><a k='v'/></r>", R"({"r":{"a":[{"b":["1","2"]},{"@k":"v"}]}})"},
    {"<r>a&amp;b</r>", R"({"r":"a&b"})"},
    {"<r a='&lt;&#65;&quot;'/>", R"({"r":{"@a":"<A\""}})"},
    {"<r>say \"hi\"</r>", R"({"r":"say \"hi\""})"},
    {"<r>back\\slash\nline\ttab</r>", R"({"r":"back\\slash\nline\ttab"})"},
    {"<r>bell\x07</r>", R"({"r":"bell\u0007"})"},
    {"<r>caf\xC3\xA9</r>", "{\"r\":\"caf\xC3\xA9\"}"},
    {"<?xml version=\"1.0\"?><!-- note --><r/>", R"({"r":null})"},
    {"<!DOCTYPE r [<!ELEMENT r ANY>]><r><?pi data?><!-- c --></r>", R"({"r":null})"},
    {"<a>x</b>", R"({"a":"x"})"},
    {"", "{}"},
    {" \n\t ", "{}"},
};

TEST(Xml2JsonConversion, GivesTheDocumentedText) {
    for (const ConversionCase& c : kConversions) {
        EXPECT_EQ(xml2json(c.xml), c.json) << "input: " << c.xml;
    }
}

TEST(Xml2JsonConversion, CommandDocumentKeepsFieldsAndPayload) {
    const std::string command =
        "<?xml version=\"1.0\"?><command><targetType>Applet</targetType><message>Refresh</message>"
        "<isAsync>true</isAsync><xmlData><data><item id=\"1\">one</item><item id=\"2\">two</item></data>"
        "</xmlData></command>";
    EXPECT_EQ(xml2json(command),
              R"({"command":{"targetType":"Applet","message":"Refresh","isAsync":"true","xmlData":{"data":)"
              R"({"item":[{"#text":"one","@id":"1"},{"#text":"two","@id":"2"}]}}}})");
}

// Memory is reused between conversions and overflows to the heap for large documents; small and
// large ones in turn must not disturb each other.
TEST(Xml2JsonConversion, DocumentsOfVariousSizesInTurn) {
    for (int items : {3, 20000, 5, 20000, 2}) {
        std::string xml = "<list>";
        std::string json = R"({"list":{"item":[)";
        for (int i = 0; i < items; ++i) {
            const std::string n = std::to_string(i);
            xml += "<item id='" + n + "'><v>" + n + "</v></item>";
            json += (i ? "," : "") + std::string(R"({"@id":")") + n + R"(","v":")" + n + R"("})";
        }
        json += "]}}";
        EXPECT_EQ(xml2json(xml + "</list>"), json) << items << " items";
    }
}

struct MalformedCase {
    const char* xml;
    const char* message;
    std::size_t offset;
};

TEST(Xml2JsonErrors, MalformedTextRaisesWithMessageAndOffset) {
    const MalformedCase cases[] = {
        {"<r>", "unexpected end of data", 3},
        {"<r a=1/>", "expected ' or \"", 5},
        {"text", "expected <", 0},
        {"<r><!-- open", "unexpected end of data", 12},
        {"<r>&#xZZ;</r>", "expected ;", 6},
    };
    for (const MalformedCase& c : cases) {
        try {
            xml2json(c.xml);
            ADD_FAILURE() << "no error for: " << c.xml;
        } catch (const Xml2JsonError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
            EXPECT_EQ(e.offset(), c.offset) << c.xml;
        }
    }
}

TEST(Xml2JsonErrors, NoThrowFormReportsInsteadOfRaising) {
    std::string json = "untouched";
    std::string error;
    EXPECT_FALSE(xml2jsonNoThrow("<r><a></r", json, &error));
    EXPECT_EQ(json, "untouched");
    EXPECT_NE(error.find("offset"), std::string::npos) << error;

    EXPECT_FALSE(xml2jsonNoThrow("<r", json));
    EXPECT_TRUE(xml2jsonNoThrow("<r>x</r>", json, &error));
    EXPECT_EQ(json, R"({"r":"x"})");
}

std::string nested(int levels, const std::string& prefix = "", const std::string& suffix = "") {
    std::string xml = prefix;
    for (int i = 0; i < levels; ++i) xml += "<e>";
    for (int i = 0; i < levels; ++i) xml += "</e>";
    return xml + suffix;
}

TEST(Xml2JsonDepth, AcceptsTheLimitAndRefusesOneMore) {
    std::string json;
    ASSERT_TRUE(xml2jsonNoThrow(nested(kXml2JsonMaxDepth), json));
    EXPECT_EQ(json.substr(0, 10), R"({"e":{"e":)");

    try {
        xml2json(nested(kXml2JsonMaxDepth + 1));
        ADD_FAILURE() << "no error";
    } catch (const Xml2JsonError& e) {
        EXPECT_EQ(e.offset(), 3u * kXml2JsonMaxDepth);
        EXPECT_NE(std::string(e.what()).find("nested deeper"), std::string::npos);
    }
}

// None of these may reach the recursive parser at full depth.
TEST(Xml2JsonDepth, HundredThousandLevelsFailWithoutRecursing) {
    const int deep = 100000;
    const std::string documents[] = {
        nested(deep),
        nested(deep, "<a x='>' y=\"'\">", "</a>"),
        nested(deep, "<a\"b>", "\"</a\"b>"),  // a quote inside a name opens no attribute value
        nested(deep, "<r><!DOCTYPE [<!-- ]> -->]><?p <x> ?><!x>", "</r>"),
        nested(deep).substr(0, 3 * deep),  // unclosed
    };
    for (const std::string& xml : documents) {
        std::string json = "untouched";
        std::string error;
        EXPECT_FALSE(xml2jsonNoThrow(xml, json, &error)) << xml.substr(0, 40);
        EXPECT_NE(error.find("nested deeper"), std::string::npos) << error;
        EXPECT_EQ(json, "untouched");
    }
}

TEST(Xml2JsonDepth, MarkupThatOpensNoElementDoesNotCount) {
    std::string tags;
    for (int i = 0; i < 100000; ++i) tags += "<e>";
    const std::string inside[] = {
        "<r><![CDATA[" + tags + "]]></r>",
        "<r><!--" + tags + "--></r>",
        "<r a='" + tags + "'/>",
        "<r><?pi " + tags + "?></r>",
    };
    for (const std::string& xml : inside) {
        std::string json;
        std::string error;
        EXPECT_TRUE(xml2jsonNoThrow(xml, json, &error)) << error;
    }
}

TEST(Xml2JsonDepth, TraverseNodeRefusesADeepTree) {
    rapidxml::xml_document<> document;
    rapidxml::xml_node<>* parent = document.allocate_node(rapidxml::node_element, "e");
    rapidxml::xml_node<>* top = parent;
    for (int i = 1; i < kXml2JsonMaxDepth + 1; ++i) {
        rapidxml::xml_node<>* child = document.allocate_node(rapidxml::node_element, "e");
        parent->append_node(child);
        parent = child;
    }
    rapidjson::MemoryPoolAllocator<> allocator;
    rapidjson::Value value;
    EXPECT_FALSE(traverse_node(top, value, allocator));
    EXPECT_TRUE(traverse_node(top->first_node(), value, allocator));
}

}  // namespace
