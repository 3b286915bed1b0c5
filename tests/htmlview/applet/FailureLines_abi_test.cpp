// Every "Failure" the view handlers answer comes with one warning that names the message and the
// reason, so a host can tell what to mend.
#include <string>
#include <vector>

#include "htmlview/applet/ViewFixture.h"

namespace zivo::test {
namespace {

using FailureLines = ViewFixture;

// Keeps the order and takes everything from level 40 up, so an additional, more severe line would
// also upset the counts the tests expect.
std::vector<RecordedLog> warnings(const std::vector<RecordedLog>& logs) {
    std::vector<RecordedLog> found;
    for (const RecordedLog& log : logs) {
        if (log.level >= 40) found.push_back(log);
    }
    return found;
}

// Each answer is tied to exactly one line, compared in full, so neither a second warning nor a
// changed wording goes unnoticed.
TEST_F(FailureLines, EveryFailureSaysWhichMessageAndWhy) {
    struct Case {
        const char* message;
        std::string payload;
        const char* reason;
    };
    // A payload either is broken XML or lacks one thing the message needs, with the other required
    // elements present, so the reason is unambiguous. An <initURL> that is empty is treated like a
    // missing one for CreateView.
    const std::vector<Case> cases = {
        {"CreateView", "<data>", "its payload is not XML"},
        {"CreateView", "<data><parentViewPtr>0x1</parentViewPtr><initURL>u</initURL></data>", "it has no <instanceID>"},
        {"CreateView", "<data><instanceID>a</instanceID><initURL>u</initURL></data>", "it has no <parentViewPtr>"},
        {"CreateView", "<data><instanceID>a</instanceID><parentViewPtr>0x1</parentViewPtr></data>",
         "it has no <initURL>, or an empty one"},
        {"ChangeURL", "not xml", "its payload is not XML"},
        {"ChangeURL", "<data><instanceID>a</instanceID></data>", "it has no <initURL>"},
        {"ShowView", "<data/>", "it has no <instanceID>"},
        {"HideView", "<data", "its payload is not XML"},
        {"DeleteView", "<data/>", "it has no <instanceID>"},
        {"SetProxyCredentials", "<data><password>p</password></data>", "it has no <user>"},
        {"SetProxyCredentials", "<data><user>u</user></data>",
         "it has no <password> (the user name is replaced all the same)"},
        {"UserContextData", "<x", "its payload is not XML"},
        // A name no handler knows, for no view: a misspelt command.
        {"CreateVeiw", viewPayload("a"),
         "no handler has this name, and it names no view to forward it to (its targetInstanceID is empty)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.message) + ": " + c.payload);
        // Starts the recorded lines afresh; otherwise the warnings of earlier cases would be
        // counted too.
        host.reset();
        EXPECT_EQ(command(c.message, c.payload), "Failure");
        const std::vector<RecordedLog> lines = warnings(host.logs());
        // Fatal, because the checks below index the first line.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].level, 40);
        EXPECT_EQ(lines[0].component, "ProcessMessageManager");
        EXPECT_EQ(lines[0].text, "\"" + std::string(c.message) + "\" failed: " + c.reason);
    }
}

// A missing callback name is no failure: the view is created and the answer is Success, with the
// warning as the only sign.
TEST_F(FailureLines, AViewWithoutACallbackNameIsMadeWithAWarning) {
    EXPECT_EQ(command("CreateView",
                      "<data><instanceID>quiet</instanceID><parentViewPtr>0x1</parentViewPtr>"
                      "<initURL>http://start.test/</initURL></data>"),
              "Success");
    const std::vector<RecordedLog> lines = warnings(host.logs());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text,
              "\"CreateView\" of view \"quiet\" has no <callbackMessageName>: its notifications carry an empty "
              "message name");

    // The counter-check: a view made by the fixture's usual payload gives no warning at all.
    host.reset();
    EXPECT_EQ(createView("named"), "Success");
    EXPECT_TRUE(warnings(host.logs()).empty());
}

// Hexadecimal with 0x and decimal are both read, 0x1234 and 4660 being the same number. Letters, a
// 0x without hex digits and an empty element each get a warning, but the view is still created.
TEST_F(FailureLines, AParentThatIsNoNumberIsNamed) {
    const struct {
        const char* parent;
        bool named;
    } cases[] = {{"not-a-pointer", true}, {"0xZZ", true}, {"", true}, {"0x1234", false}, {"4660", false}};
    int n = 0;
    for (const auto& c : cases) {
        host.reset();
        // A new ID per case, p0, p1 and so on, so that no case meets a view created by an earlier
        // one.
        const std::string id = "p" + std::to_string(n++);
        // The callback name is given so that its own warning does not add to the count.
        EXPECT_EQ(command("CreateView", "<data><instanceID>" + id + "</instanceID><parentViewPtr>" + c.parent +
                                            "</parentViewPtr><initURL>http://start.test/</initURL>"
                                            "<callbackMessageName>E</callbackMessageName></data>"),
                  "Success");
        const std::vector<RecordedLog> lines = warnings(host.logs());
        ASSERT_EQ(lines.size(), c.named ? 1u : 0u) << c.parent;
        if (c.named) {
            EXPECT_EQ(lines[0].text,
                      "\"CreateView\" of view \"" + id + "\": <parentViewPtr> \"" + c.parent + "\" is not a number");
        }
    }
}

}  // namespace
}  // namespace zivo::test
