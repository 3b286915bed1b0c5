/*
 * Checks that AppendNode produces byte for byte what pugixml's own raw printing produces.
 * byPugixml supplies the expected text and byRawWriter the text under test, while
 * expectSameAsPugixml compares them at each node of a tree. The inputs are parsed documents, trees
 * built in code around single byte values, and nodes without a name.
 */
#include "utils/xml/XmlRawWriterInternal.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// parse_fragment admits text at the top level, which the case with text around <a/> needs in order
// to load.
constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_fragment;

std::string byPugixml(pugi::xml_node node) {
    std::string text;
    zivo::utils::xml::raw_writer::StringWriter writer(text);
    node.print(writer, "", pugi::format_raw, pugi::encoding_auto);
    return text;
}

// Starts from a non-empty string to prove that AppendNode appends. If it cleared the string first,
// substr(5) would cut five bytes off its output and the comparison would fail.
std::string byRawWriter(pugi::xml_node node) {
    std::string text = "kept:";
    zivo::utils::xml::raw_writer::AppendNode(node, text);
    return text.substr(5);
}

// Every node of the document, the document itself included, must come out as pugixml writes it.
void expectSameAsPugixml(const pugi::xml_document& document) {
    // Walks in document order without recursion: down to the first child, otherwise up to the
    // nearest node with a next sibling. For <a><b/></a> it visits the document, a and b, then
    // climbs to the document, whose parent is null, and stops.
    for (pugi::xml_node node = document; node;) {
        EXPECT_EQ(byRawWriter(node), byPugixml(node)) << byPugixml(document);
        if (node.first_child()) {
            node = node.first_child();
            continue;
        }
        while (node && !node.next_sibling()) node = node.parent();
        if (node) node = node.next_sibling();
    }
}

}  // namespace

TEST(XmlRawWriter, WritesParsedDocumentsAsPugixmlDoes) {
    const struct {
        const char* text;
        // Comments, processing instructions, declarations, doctypes and whitespace-only text are
        // dropped by default, so those cases must ask for them. parse_embed_pcdata stores an
        // element's first text in the element itself instead of in a child node.
        unsigned extraOptions;
    } cases[] = {
        {"<p>plain</p>", 0},
        {"<list><item id=\"1\">a &amp; b &lt; c &gt; d</item><item/><item a='x\"y' b=\"it's\"/></list>", 0},
        {"<a>line\r\nnext\ttab &#1;&#31;&#127; \xc3\xa9 \xff</a>", 0},
        {"<a x=\"&#9;&#10;&#13;&#1;&lt;&gt;&amp;&quot;'\">t</a>", 0},
        {"<a><![CDATA[raw ]]]]><![CDATA[> <x>]]></a>", 0},
        {"text<a/>more<b>x</b>", 0},
        {"<a><!--note--><?pi data?><b/></a>", pugi::parse_comments | pugi::parse_pi},
        {"<?xml version=\"1.0\"?><!DOCTYPE a><a/>", pugi::parse_declaration | pugi::parse_doctype},
        {"<a>embedded<b/></a>", pugi::parse_embed_pcdata},
        {"<a><b>&#0;</b><c x=\"1\"/></a>", pugi::parse_embed_pcdata},
        {"<a>  <b>  </b>  </a>", pugi::parse_ws_pcdata},
        {"<deep><deep><deep><deep>x</deep></deep></deep></deep>", 0},
    };
    for (const auto& c : cases) {
        pugi::xml_document document;
        ASSERT_TRUE(document.load_string(c.text, kParseOptions | c.extraOptions)) << c.text;
        expectSameAsPugixml(document);
    }
}

// Every byte in element text and in attribute values, each alone and within runs longer than the
// 16 bytes scanned at once.
TEST(XmlRawWriter, EscapesEveryByteAsPugixmlDoes) {
    // Starts at 1 because set_value takes a C string, which a zero byte would end.
    for (int byte = 1; byte < 256; ++byte) {
        const std::string alone(1, char(byte));
        // 40 bytes, with the tested byte at offsets 21 and 39: once inside a full block of 16,
        // once in the shorter tail.
        const std::string inRun = std::string(21, 'a') + char(byte) + std::string(17, 'b') + char(byte);
        for (const std::string& value : {alone, inRun}) {
            pugi::xml_document document;
            pugi::xml_node element = document.append_child("e");
            element.append_attribute("v").set_value(value.c_str());
            element.append_child(pugi::node_pcdata).set_value(value.c_str());
            EXPECT_EQ(byRawWriter(element), byPugixml(element)) << "byte " << byte;
        }
    }
}

// An element appended by type alone has no name and the text node no value, so the tree is built
// by hand. For a null node nothing may be added, leaving just the prefix that byRawWriter strips.
TEST(XmlRawWriter, UnnamedNodesAndNullNodes) {
    pugi::xml_document document;
    pugi::xml_node element = document.append_child(pugi::node_element);
    element.append_attribute("");
    element.append_child(pugi::node_element).append_child(pugi::node_pcdata);
    expectSameAsPugixml(document);
    EXPECT_EQ(byRawWriter(pugi::xml_node()), "");
}
