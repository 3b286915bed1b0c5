#include "htmlview/applet/Xml2Json.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using zivo::applet::kXml2JsonMaxDepth;
using zivo::applet::traverse_node;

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
    {"<a:b-c.d_e f:g-h.i_j='1'/>", R"({"a:b-c.d_e":{"@f:g-h.i_j":"1"}})"},
    {"<_\xC3\xA9\xC2\xB7\xE4\xB8\xAD\xCC\x80/>", "{\"_\xC3\xA9\xC2\xB7\xE4\xB8\xAD\xCC\x80\":null}"},
    {"", "{}"},
    {" \n\t ", "{}"},
};

TEST(Xml2JsonConversion, GivesTheDocumentedText) {
    for (const ConversionCase& c : kConversions) {
        EXPECT_EQ(xml2json(c.xml), c.json) << "input: " << c.xml;
    }
}

// Bytes that are not UTF-8 reach the page as a browser decodes them: one U+FFFD for each maximal
// subpart of an ill-formed sequence, the bytes after it read afresh.
TEST(Xml2JsonConversion, InvalidUtf8BecomesReplacementCharacters) {
    const std::string r = "\xEF\xBF\xBD";
    const ConversionCase cases[] = {
        {"<r>a\xFF"
         "b</r>",
         "a\xEF\xBF\xBD"
         "b"},
        {"<r>\x80\xBF</r>", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"<r>\xC0\xAF\xC1\xBF</r>", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // overlong
        {"<r>\xE0\x80\x80</r>", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},                  // overlong
        {"<r>\xED\xA0\x80</r>", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},                  // surrogate
        {"<r>\xF4\x90\x80\x80</r>", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // above U+10FFFF
        {"<r>\xE2\x82</r>", "\xEF\xBF\xBD"},                                              // cut short
        {"<r>\xF0\x9F\x98</r>", "\xEF\xBF\xBD"},
        {"<r>\xE2\x82"
         "x</r>",
         "\xEF\xBF\xBD"
         "x"},
        {"<r>\xE2\xE2\x82\xAC</r>", "\xEF\xBF\xBD\xE2\x82\xAC"},
        {"<r>a\xF1\x80\x80\xE1\x80\xC2"
         "b\x80"
         "c\x80\xBF"
         "d</r>",
         "a\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"
         "b\xEF\xBF\xBD"
         "c\xEF\xBF\xBD\xEF\xBF\xBD"
         "d"},
        {"<r>\xF5\xF8\xFE</r>", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"<r>0123456789abcdef\xC3(0123456789abcdef</r>", "0123456789abcdef\xEF\xBF\xBD(0123456789abcdef"},
        {"<r>\xC2\x80\xDF\xBF\xE0\xA0\x80\xED\x9F\xBF\xEE\x80\x80\xF0\x90\x80\x80\xF4\x8F\xBF\xBF</r>",
         "\xC2\x80\xDF\xBF\xE0\xA0\x80\xED\x9F\xBF\xEE\x80\x80\xF0\x90\x80\x80\xF4\x8F\xBF\xBF"},  // all valid
    };
    for (const ConversionCase& c : cases) {
        EXPECT_EQ(xml2json(c.xml), std::string("{\"r\":\"") + c.json + "\"}") << "input: " << c.xml;
    }
    EXPECT_EQ(xml2json("<r a='\xFE'><![CDATA[\xC3]]></r>"), "{\"r\":{\"@a\":\"" + r + "\",\"#text\":\"" + r + "\"}}");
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
        {"<a/><b/>", "more than one root element", 5},
        {"<a>x</a><a>y</a>", "more than one root element", 9},
        {"<r a='1'><@a>x</@a></r>", "element name is not an XML name", 10},
        {"<#text/>", "element name is not an XML name", 1},
        {"<r><1a/></r>", "element name is not an XML name", 4},
        {"<a&b/>", "element name is not an XML name", 1},
        {"<r><a\xFF/></r>", "element name is not an XML name", 4},
        {"<r><\xC3\x97/></r>", "element name is not an XML name", 4},  // U+00D7 is no name character
        {"<r a\"b='1'/>", "attribute name is not an XML name", 3},
        {"<r a='1' #='2'/>", "attribute name is not an XML name", 9},
        {"<r a='1' b='2' a='3'/>", "attribute given twice", 15},
        {"<r a='1'a='2'/>", "attribute given twice", 8},
        {"<r><e a='1' b='2' c='3' d='4' e='5' f='6' g='7' h='8' i='9' j='0' c='x'/></r>", "attribute given twice", 66},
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

TEST(Xml2JsonErrors, TraverseNodeRefusesANameThatIsNotAnXmlName) {
    char text[] = "<r><a/></r>";
    rapidxml::xml_document<> document;
    document.parse<0>(text);
    rapidxml::xml_node<>* element = document.first_node();
    rapidjson::MemoryPoolAllocator<> allocator;
    rapidjson::Value value;
    EXPECT_TRUE(traverse_node(element, value, allocator));
    element->first_node()->name("@a");
    EXPECT_FALSE(traverse_node(element, value, allocator));
}

}  // namespace
