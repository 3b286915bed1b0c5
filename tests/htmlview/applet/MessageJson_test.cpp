// The JSON made straight from a message must be the long way's text: the message's <command/> form
// converted by xml2json. A table of the payloads and fields where the two could part.
#include "htmlview/applet/MessageJson.h"

#include <gtest/gtest.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "frame/MessageObject.h"
#include "htmlview/applet/JsonText.h"
#include "htmlview/applet/Xml2Json.h"

namespace {

std::string deep(int levels) {
    std::string xml;
    for (int i = 0; i < levels; ++i) xml += "<a>";
    for (int i = 0; i < levels; ++i) xml += "</a>";
    return xml;
}

TEST(MessageJson, MatchesTheCommandFormConvertedByXml2Json) {
    std::string manyAttributes = "<r";
    for (int i = 0; i < 12; ++i) manyAttributes += " a" + std::to_string(i) + "='" + std::to_string(i) + "'";
    const std::string payloads[] = {
        "",
        "   ",
        " text with spaces ",
        "plain & <not xml>",
        "<a/><b/>",
        "<r/>",
        "<r x='1'/>",
        "<r x='1'>t</r>",
        "<r>t</r>",
        "<r><b>1</b><b>2</b><c/><b>3</b></r>",
        "<r>a<!--c-->b</r>",
        "<r>&#32;<b/>&#32;</r>",
        "<r> <![CDATA[ ]]> </r>",
        "<r><![CDATA[x]]>y</r>",
        "<r><![CDATA[]]></r>",
        "<r><![CDATA[a]]]]><![CDATA[>b]]></r>",
        "<r><![CDATA[]]>]]></r>",
        "<r a='&#9;&#10;&lt;'>&#1;\x7f\"\\</r>",
        "<?xml version='1.0'?><!-- before --><r><?pi data?>x</r><!-- after -->",
        "<r>\xff\xfe invalid</r>",
        "<r a='1' a='2'/>",
        manyAttributes + "/>",
        manyAttributes + " a3='dup'/>",
        "<r><\xc3\xa9l\xc3\xa9ment>\xc3\xa9t\xc3\xa9</\xc3\xa9l\xc3\xa9ment></r>",
        "<r><b/>text<b/>more</r>",
        "<r><a>1</a><b>x > y</b><c.d-e_f/></r>",
        "<r>\n  <a>1</a>\n  <b/>\n</r>",
        "<r>\t\xc3\xa9t\xc3\xa9 \"q\" \\ \x01\x1f</r>",
        "<r><a>1</a>tail</r>",
        "<r>t<a/>u</r>",
        "<r><a><b>1</b></a><b><a/></b></r>",
        "<r><a1/><a2/><a3/><a4/><a5/><a6/><a7/><a8/><a9/><a10/><a11/><a12/><a13/><a14/><a15/><a16/><a17/></r>",
        "<r><a>1</a><b>2</b></r >",
        "<r>text</r>trailing",
        " <r/>",
        deep(254),
        deep(255),
        deep(300),
    };
    const std::string fields[] = {"", "  ", "a<b>&c", std::string("cut\0here", 8), "\t\n", "\xe2\x80\xa8 \x01"};
    for (const std::string& payload : payloads) {
        for (const std::string& field : fields) {
            SCOPED_TRACE(payload.substr(0, 80) + " / " + field);
            MessageObject message;
            message.xmlData = payload;
            message.targetType = "Applet";
            message.message = field;
            message.requestID = field;
            message.isAsync = true;
            std::string direct, longWay;
            const bool made = MessageToPageJson(message, direct);
            ASSERT_EQ(made, xml2jsonNoThrow(message.ConvertToXMLString(true), longWay));
            if (made) {
                EXPECT_EQ(direct, longWay);
            }
        }
    }
}

TEST(JsonText, EscapesEveryByteAsRapidJsonDoes) {
    std::string every;
    for (int c = 0; c < 256; ++c) every += char(c);
    // Long enough for the wide scan, with the special bytes at every place within a block.
    const std::string texts[] = {every, every + every + "tail", std::string(40, 'x') + "\"" + std::string(17, 'y'), ""};
    for (const std::string& text : texts) {
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        writer.String(text.data(), rapidjson::SizeType(text.size()));
        std::string ours;
        zivo::applet::AppendJsonString(ours, text);
        EXPECT_EQ(ours, std::string(buffer.GetString(), buffer.GetSize()));
    }
}

}  // namespace
