/*
 * Runs MakeXml10Safe over a table of texts, each marked as XML or plain text, and checks both the
 * text it leaves behind and the value it returns.
 */
#include "htmlview/applet/Xml10Text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using zivo::applet::MakeXml10Safe;

// A std::string, so that + joins it to the literals around it. Written inline, "\xBFb" would be
// read as one overlong escape, because b is a hex digit.
const std::string kFFFD = "\xEF\xBF\xBD";

TEST(Xml10Text, CharactersXml10RefusesBecomeTheReplacementCharacter) {
    struct Case {
        const char* name;
        std::string in;
        bool isXml;
        std::string out;
    };
    const Case cases[] = {
        {"plain text stays", "<a>Grüße 🙂 \t\r\n</a>", true, "<a>Grüße 🙂 \t\r\n</a>"},
        {"raw escape and ctrl-c", "a\x1b[Ab\x03", false, "a" + kFFFD + "[Ab" + kFFFD},
        {"U+FFFE and U+FFFF", "x\xEF\xBF\xBEy\xEF\xBF\xBFz", false, "x" + kFFFD + "y" + kFFFD + "z"},
        {"U+FFFD itself stays", "\xEF\xBF\xBD", true, "\xEF\xBF\xBD"},
        {"references to controls", "<a>&#27;[A&#x3;&#X1;</a>", true, "<a>" + kFFFD + "[A" + kFFFD + kFFFD + "</a>"},
        {"references that stay", "&#9;&#xA;&#13;&#65;&#x1F600;&amp;#27;", true,
         "&#9;&#xA;&#13;&#65;&#x1F600;&amp;#27;"},
        {"surrogates, FFFE and beyond", "&#xD800;&#xFFFE;&#65535;&#x110000;&#99999999999999999999;", true,
         kFFFD + kFFFD + kFFFD + kFFFD + kFFFD},
        {"not a reference", "&#;&#x;&#12&#x1b", true, "&#;&#x;&#12&#x1b"},
        {"references in plain text are text", "&#27;", false, "&#27;"},
        {"the nul character", std::string("a\0b", 3), false, "a" + kFFFD + "b"},
    };
    for (const Case& c : cases) {
        std::string text = c.in;
        // The text is edited in place and the result tells whether it changed, so "&#27;" gives
        // false as plain text, while "a\0b" gives true.
        EXPECT_EQ(MakeXml10Safe(text, c.isXml), c.in != c.out) << c.name;
        EXPECT_EQ(text, c.out) << c.name;
    }
}

}  // namespace
