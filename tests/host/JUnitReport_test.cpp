// The JUnit report is read by CI systems' strict XML parsers: whatever the library, a page or the
// trace put into a step's failure, the report must stay well-formed and read back as written.
#include "JUnitReport.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <string>

namespace zivo::host {
namespace {

// The text is a std::string, not a C string, because one case holds a NUL byte that a C string
// would end at. The attribute flag goes to xmlEscaped unchanged, since quotes, tabs and line feeds
// are escaped in attributes but left alone in text.
struct EscapeCase {
    const char* what;
    std::string text;
    bool attribute;
    std::string escaped;
};

// Three rules meet in the table. Line feeds and tabs become references in attributes, because a
// parser turns literal ones there into spaces; a carriage return becomes &#13; in both places,
// since a parser folds it into a line feed. Characters XML 1.0 forbids are dropped, though 0x7f is
// allowed and stays. Bytes that are no valid UTF-8 become U+FFFD one by one, so the two bytes of a
// cut-off E2 82 give two replacements and the three of the surrogate ED A0 80 give three.
TEST(JUnitReport, TextBecomesCharacterDataXmlAllows) {
    const EscapeCase cases[] = {
        {"markup", "<a href=\"x\">&</a>", false, "&lt;a href=\"x\"&gt;&amp;&lt;/a&gt;"},
        {"markup in an attribute", "<a href=\"x\">", true, "&lt;a href=&quot;x&quot;&gt;"},
        {"the end of a CDATA section", "]]>", false, "]]&gt;"},
        {"line breaks and tabs in text", "a\n\tb", false, "a\n\tb"},
        {"line breaks and tabs in an attribute", "a\n\tb\rc", true, "a&#10;&#9;b&#13;c"},
        {"a carriage return in text", "a\r\nb", false, "a&#13;\nb"},
        {"control characters",
         std::string("a\x01"
                     "b\x1b[0m\x7f",
                     8) +
             std::string(1, '\0') + "c",
         false,
         "ab[0m\x7f"
         "c"},
        {"UTF-8 of two, three and four bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", false,
         "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
        {"a byte that starts nothing",
         "a\xFF"
         "b",
         false,
         "a\xEF\xBF\xBD"
         "b"},
        {"a sequence cut short", "a\xE2\x82", false, "a\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"an overlong form", "\xC0\xAF", false, "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"an encoded surrogate", "\xED\xA0\x80", false, "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", false, "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"the non-characters U+FFFE and U+FFFF",
         "a\xEF\xBF\xBE\xEF\xBF\xBF"
         "b",
         false, "ab"},
    };
    for (const EscapeCase& c : cases) EXPECT_EQ(xmlEscaped(c.text, c.attribute), c.escaped) << c.what;
}

// Builds a scenario with one passed, one failed and one skipped step. The hostile text goes into
// the failure's message, its details and its log, so it meets both the attribute and the text
// escaping, while the path and the step names carry markup of their own.
ScenarioRecord failedStepScenario(const std::string& hostile) {
    ScenarioRecord record;
    record.path = "pages/a&b.scenario.xml";
    record.fault = ScenarioRecord::Fault::Run;
    // Differs on purpose from the 2.0125 seconds the steps add up to, so the expected total of
    // 2.500 can only come from this field.
    record.seconds = 2.5;
    CaseRecord passed{"step 1 (line 2, <createView>)", CaseRecord::Outcome::Passed, 0.0125, "", "", {"[ 0.1] ok"}};
    CaseRecord failed{"step 2 (line 3, <waitForMessage>)",
                      CaseRecord::Outcome::Failed,
                      2,
                      "nothing matched\nexpected: \"Ready\"\narrived: " + hostile,
                      "FAILED step 2 (line 3, <waitForMessage>): nothing matched\n  arrived: " + hostile,
                      {"[ 0.2] step 2 waits", "[ 2.2] arrived: " + hostile}};
    // A skipped step has its reason but no details and no log lines, which is why its testcase
    // must come without a system-out.
    CaseRecord skipped{"step 3 (line 4, <deleteView>)", CaseRecord::Outcome::Skipped, 0, "not run", "", {}};
    record.cases = {passed, failed, skipped};
    record.trace = {"[ 0.0] zivo-host: initialize"};
    return record;
}

TEST(JUnitReport, AReportReadsBackAsWritten) {
    // The two control characters vanish in the cleaned form and the lone FF becomes EF BF BD. The
    // valid two-byte character right after it must survive, so decoding has to resume at the very
    // next byte.
    const std::string hostile = std::string("<x a='1'>\x02\x1b]]>&\xFF") + "\xC3\xA9</x>";
    const std::string cleaned = std::string("<x a='1'>]]>&\xEF\xBF\xBD") + "\xC3\xA9</x>";
    // The second record stands for a scenario that failed before any step: it must still show up
    // as a suite with one failed case.
    const std::vector<ScenarioRecord> records{
        failedStepScenario(hostile),
        failedScenario("broken.scenario.xml", ScenarioRecord::Fault::Input, "scenario file", "line 1: not XML"),
    };
    pugi::xml_document document;
    const std::string report = junitReport("zivo-host run", records);
    // With these flags the parser turns literal line breaks in attributes into spaces, so the
    // message compared below keeps its lines only if they were written as references. The check is
    // fatal because after a failed load the lookups would just yield empty values.
    ASSERT_TRUE(document.load_string(report.c_str(), pugi::parse_default | pugi::parse_eol)) << report;

    const pugi::xml_node root = document.child("testsuites");
    EXPECT_STREQ(root.attribute("name").value(), "zivo-host run");
    // Three steps plus the one case of the unreadable file make 4 tests; the failed step and that
    // file make 2 failures.
    EXPECT_STREQ(root.attribute("tests").value(), "4");
    EXPECT_STREQ(root.attribute("failures").value(), "2");
    EXPECT_STREQ(root.attribute("skipped").value(), "1");
    EXPECT_STREQ(root.attribute("time").value(), "2.500");

    const pugi::xml_node suite = root.child("testsuite");
    EXPECT_STREQ(suite.attribute("name").value(), "pages/a&b.scenario.xml");
    EXPECT_STREQ(suite.attribute("tests").value(), "3");
    EXPECT_STREQ(suite.attribute("failures").value(), "1");
    EXPECT_STREQ(suite.attribute("skipped").value(), "1");
    // Each trace line ends in a line feed, the last one too.
    EXPECT_EQ(std::string(suite.child("system-out").text().get()), "[ 0.0] zivo-host: initialize\n");

    const pugi::xml_node first = suite.child("testcase");
    EXPECT_STREQ(first.attribute("name").value(), "step 1 (line 2, <createView>)");
    EXPECT_STREQ(first.attribute("classname").value(), "pages/a&b.scenario.xml");
    // Times are written with three decimals, so 0.0125 is rounded to 0.013.
    EXPECT_STREQ(first.attribute("time").value(), "0.013");
    EXPECT_FALSE(first.child("failure"));
    EXPECT_FALSE(first.child("skipped"));

    const pugi::xml_node second = first.next_sibling("testcase");
    const pugi::xml_node failure = second.child("failure");
    ASSERT_TRUE(failure);
    // The attribute must give back its line feeds and quotes exactly, with only the hostile part
    // changed to its cleaned form.
    EXPECT_EQ(std::string(failure.attribute("message").value()),
              "nothing matched\nexpected: \"Ready\"\narrived: " + cleaned);
    EXPECT_EQ(std::string(failure.text().get()),
              "FAILED step 2 (line 3, <waitForMessage>): nothing matched\n  arrived: " + cleaned);
    EXPECT_EQ(std::string(second.child("system-out").text().get()),
              "[ 0.2] step 2 waits\n[ 2.2] arrived: " + cleaned + "\n");

    const pugi::xml_node third = second.next_sibling("testcase");
    EXPECT_STREQ(third.child("skipped").attribute("message").value(), "not run");
    EXPECT_FALSE(third.child("system-out"));

    const pugi::xml_node broken = suite.next_sibling("testsuite");
    EXPECT_STREQ(broken.attribute("tests").value(), "1");
    EXPECT_STREQ(broken.child("testcase").attribute("name").value(), "scenario file");
    EXPECT_STREQ(broken.child("testcase").child("failure").attribute("message").value(), "line 1: not XML");
}

}  // namespace
}  // namespace zivo::host
