// Reading a local configuration document into the tables and the summary.
#include "clients/LocalConfigReaderInternal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "utils/xml/XMLParser2.h"

namespace zivo::clients {
namespace {

// The redirections text lands beside the config element, not inside it, so the second argument has
// to bring its own enclosing element, which links() supplies. Left at its default, the document
// has no redirections section.
std::string document(const std::string& config, const std::string& redirections = "") {
    return "<WEXAConfig><config>" + config + "</config>" + redirections + "</WEXAConfig>";
}

std::string links(const std::string& content) {
    return "<redirections><hostRedirections>" + content + "</hostRedirections></redirections>";
}

// Loads the text with a fresh parser, so a test can show that a summary is well-formed XML and not
// merely equal to an expected string.
bool parses(const std::string& text) {
    NorvUtils::XMLParser2 parser;
    return parser.initWithXMLString(text);
}

// The table and the summary treat the same input differently. The table merges the two net
// namespaces and keeps the first timeout, 30, while the summary lists 30, 60 and 90 in document
// order. The empty and blank entries appear in neither.
TEST(LocalConfigReader, EntriesKeepTheFirstValueAndSkipEmptyOnes) {
    ConfigTable configs;
    RedirectionTable redirections;
    std::string summary;
    ASSERT_TRUE(ReadLocalConfig(
        document(
            "<namespace name=\"net\">\n  <entry name=\"timeout\">30</entry>\n"
            "  <entry name=\"timeout\">60</entry>\n  <entry name=\"empty\"/><entry name=\"blank\"></entry>\n"
            "  <entry name=\"tree\"><a>1</a><b>2</b></entry><entry>unnamed</entry><!-- note -->\n"
            "  <entry name=\"q\">&lt;&amp;&gt;</entry></namespace>"
            "<namespace name=\"bare\">\n</namespace><namespace>text</namespace>"
            "<namespace name=\"net\"><entry name=\"timeout\">90</entry><entry name=\"extra\">1</entry></namespace>"),
        configs, redirections, summary));
    // The unnamed entry is stored under an empty key. An entry with child elements keeps the
    // markup of its first child, so b is dropped from tree. The bare namespace holds just a line
    // break and gets no row.
    const ConfigTable expected = {
        {"net", {{"timeout", "30"}, {"tree", "<a>1</a>"}, {"", "unnamed"}, {"q", "&lt;&amp;&gt;"}, {"extra", "1"}}},
        {"", {}},  // a text child makes a namespace, even without entries
    };
    EXPECT_EQ(configs, expected);
    // Values are escaped once more on their way into the summary, because the table text of q
    // still holds its entities. The unnamed entry and the unnamed namespace are missing here,
    // while bare shows up as an empty element.
    EXPECT_EQ(summary,
              "<?xml version=\"1.0\"?><data><configs><net><timeout>30</timeout><timeout>60</timeout>"
              "<tree>&lt;a&gt;1&lt;/a&gt;</tree><q>&amp;lt;&amp;amp;&amp;gt;</q></net><bare></bare>"
              "<net><timeout>90</timeout><extra>1</extra></net></configs></data>");
}

TEST(LocalConfigReader, LinksNeedBothEnds) {
    ConfigTable configs;
    RedirectionTable redirections;
    std::string summary;
    const std::string section = links(
        "<link><from>a</from><to>b</to></link><link><from>c</from></link><link><from/><to>d</to></link>"
        "<link><to>e</to><from>f</from></link><link><from>a</from><to>z</to></link>"
        "<link><from> g </from><to>h</to></link>");
    ASSERT_TRUE(ReadLocalConfig(document("", section), configs, redirections, summary));
    // The links from c and to d are dropped for lack of one end. The order of from and to inside a
    // link does not matter, the first target for a wins over z, and the spaces around g stay part
    // of the key.
    EXPECT_EQ(redirections, (RedirectionTable{{"a", "b"}, {"f", "e"}, {" g ", "h"}}));
    // The redirections section is copied as it stands, so even the links that the table rejected
    // appear in it.
    EXPECT_EQ(summary, "<?xml version=\"1.0\"?><data><configs></configs>" + section + "</data>");
}

TEST(LocalConfigReader, SummaryLeavesOutNamesThatAreNoElementNames) {
    ConfigTable configs;
    RedirectionTable redirections;
    std::string summary;
    ASSERT_TRUE(
        ReadLocalConfig(document("<namespace name=\"a b\"><e name=\"ok\">1</e></namespace>"
                                 "<namespace name=\"n\"><e name=\"1x\">1</e><e name=\"x&lt;y\">2</e><e name=\"\">3</e>"
                                 "<e name=\"caf\xc3\xa9-1.x_y:z\">4</e><e name=\"\xc3\x97\">5</e></namespace>"),
                        configs, redirections, summary));
    // Names that cannot be XML element names are still valid table keys, so lookups keep working
    // for them.
    EXPECT_EQ(configs["a b"]["ok"], "1");
    EXPECT_EQ(configs["n"]["1x"], "1");
    EXPECT_EQ(configs["n"]["\xc3\x97"], "5");
    // The namespace with a space in its name vanishes together with its entry. In n, a leading
    // digit, a less-than sign, an empty name and the multiplication sign are refused, while the
    // accented letter, hyphen, dot, underscore and colon pass.
    EXPECT_EQ(summary,
              "<?xml version=\"1.0\"?><data><configs><n><caf\xc3\xa9-1.x_y:z>4</caf\xc3\xa9-1.x_y:z></n>"
              "</configs></data>");
    EXPECT_TRUE(parses(summary));
}

TEST(LocalConfigReader, ASecondDocumentOnlyAddsKeys) {
    // Both tables start out filled, as after an earlier read. The keys already present keep 30 and
    // gamma against the new 60 and delta, and retries and beta are added.
    ConfigTable configs = {{"net", {{"timeout", "30"}}}};
    RedirectionTable redirections = {{"alpha", "gamma"}};
    std::string summary;
    ASSERT_TRUE(ReadLocalConfig(document("<namespace name=\"net\"><e name=\"timeout\">60</e><e name=\"retries\">3</e>"
                                         "</namespace>",
                                         links("<link><from>alpha</from><to>delta</to></link>"
                                               "<link><from>beta</from><to>b</to></link>")),
                                configs, redirections, summary));
    EXPECT_EQ(configs, (ConfigTable{{"net", {{"timeout", "30"}, {"retries", "3"}}}}));
    EXPECT_EQ(redirections, (RedirectionTable{{"alpha", "gamma"}, {"beta", "b"}}));
}

TEST(LocalConfigReader, TextThatIsNoDocumentChangesNothing) {
    // An empty text, plain text, unclosed elements and a mismatched end tag all have to fail in
    // the same way.
    for (const char* text : {"", "not xml", "<WEXAConfig><config>", "<a></b>"}) {
        SCOPED_TRACE(text);
        ConfigTable configs = {{"net", {{"timeout", "30"}}}};
        RedirectionTable redirections = {{"alpha", "gamma"}};
        // A leftover value shows that a failed read overwrites the summary instead of leaving it
        // alone.
        std::string summary = "stale";
        EXPECT_FALSE(ReadLocalConfig(text, configs, redirections, summary));
        EXPECT_EQ(summary, kEmptyLocalConfigSummary);
        EXPECT_EQ(configs.size(), 1u);
        EXPECT_EQ(redirections.size(), 1u);
    }
    ConfigTable configs;
    RedirectionTable redirections;
    std::string summary;
    // A well-formed document without the expected elements is a success with nothing in it, which
    // differs from a failed parse.
    EXPECT_TRUE(ReadLocalConfig("<other/>", configs, redirections, summary));
    EXPECT_EQ(summary, "<?xml version=\"1.0\"?><data><configs></configs></data>");
}

}  // namespace
}  // namespace zivo::clients
