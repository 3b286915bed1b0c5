#include "utils/xml/XmlName.h"

#include <gtest/gtest.h>

#include <string>

#include "utils/xml/XMLParser2.h"

TEST(IsXmlName, NamesAndNonNames) {
    struct Case {
        std::string text;
        bool name;
    };
    const Case cases[] = {
        {"a", true},
        {"_a", true},
        {":a", true},
        {"a-b.c_d:e9", true},
        {"ünï", true},
        {"日本", true},
        {"a\xC2\xB7"
         "b",
         true},  // middle dot: a name character, not a start
        {"\xC2\xB7"
         "a",
         false},
        {"_\xC3\xA9\xC2\xB7\xE4\xB8\xAD\xCC\x80", true},  // a combining mark continues a name
        {"\xCC\x80"
         "a",
         false},                      // but cannot start one
        {"\xF0\x90\x80\x80", true},   // U+10000
        {"\xF3\xB0\x80\x80", false},  // U+F0000, beyond the name ranges
        {"\xC3\x97", false},          // U+00D7, no name character at all
        {"a\xC3\x97", false},
        {"", false},
        {"a b", false},
        {"1x", false},
        {"-a", false},
        {".a", false},
        {"a<b", false},
        {"a&b", false},
        {"a\"b", false},
        {"a/b", false},
        {"@a", false},
        {"#text", false},
        {std::string("a\0b", 3), false},
        {"a\xC3", false},              // truncated sequence
        {"a\xFF", false},              // never a UTF-8 byte
        {"a\xF4\x90\x80\x80", false},  // above U+10FFFF
        {"\xC0\xA1", false},           // overlong encoding
        {"a\xED\xA0\x80", false},      // surrogate
        {"\xEF\xBF\xBE", false},       // U+FFFE
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(NorvUtils::IsXmlName(c.text), c.name);
        if (c.name) {
            NorvUtils::XMLParser2 parser;
            EXPECT_TRUE(parser.initWithXMLString("<" + c.text + ">v</" + c.text + ">"));
        }
    }
}
