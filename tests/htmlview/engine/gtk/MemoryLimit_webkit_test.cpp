// The web processes' memory limit of initialize's command line: the engine ends a page that runs
// away, the view reports it as its own error and loads again on the next "ChangeURL".
#include <chrono>
#include <string>

#include "core/CommandLine.h"
#include "htmlview/engine/gtk/LiveViewFixture.h"

namespace zivo::test {
namespace {

using namespace std::chrono_literals;

std::string commandLineWith(const std::string& memoryLimit) {
    host::AppletIdentity identity;
    identity.appletID = kAppletID;
    identity.appletVersion = kAppletVersion;
    identity.appletInstanceID = kAppletInstanceID;
    identity.webProcessMemoryLimitMiB = memoryLimit;
    return host::buildCommandLine(identity);
}

// Keeps 8 MiB blocks, written so that they count in the process's footprint, a few milliseconds
// apart so that the engine's measurements run between them. No cap of the machine's own works here
// without root-level side effects (no user session manager, and address-space limits do not suit
// the engine's reservations), so the page stops growing at 1.5 GiB and holds what it has: on a busy
// machine it may get there before the engine's next measurement, which then ends it all the same; a
// limit that does not work leaves it there, fails the test and cannot starve the machine.
const char* const kRunawayPage =
    "<script>\n"
    "var kept = [];\n"
    "var allocated = 0;\n"
    "var chunk = 8 * 1024 * 1024;\n"
    "function grow() {\n"
    "  var block = new Uint8Array(chunk);\n"
    "  block.fill(kept.length % 251 + 1);\n"
    "  kept.push(block);\n"
    "  allocated += chunk;\n"
    "  if (allocated >= 1536 * 1024 * 1024) return;\n"
    "  setTimeout(grow, 5);\n"
    "}\n"
    "window.addEventListener('load', function () { setTimeout(grow, 0); });\n"
    "</script>runaway";

class MemoryLimit : public LiveViewFixture {
protected:
    bool reinitialize(const std::string& memoryLimit) {
        host.finalize("");
        const bool initialized = host.initialize(commandLineWith(memoryLimit));
        return initialized;
    }

    bool processEnded(const std::string& url) const {
        for (const Notification& n : notificationsWithStatus("error")) {
            if (n.errorCode == "-2001" && n.errorURL == url) return true;
        }
        return false;
    }
};

TEST_F(MemoryLimit, APageThatRunsAwayIsEndedAndTheViewLoadsAgain) {
    ASSERT_TRUE(reinitialize("300"));
    host.reset();
    server.addPage("/runaway", page(kRunawayPage));
    server.addPage("/after", page("after"));
    const std::string runaway = server.url("/runaway");
    ASSERT_EQ(createView("view-1", runaway), "Success");
    ASSERT_TRUE(waitForLoad(runaway));
    ASSERT_TRUE(GtkTestWindow::runUntil([&] { return processEnded(runaway); }));
    const std::vector<RecordedLog> logs = host.logsWithText(
        "The web process of a view ended (it exceeded its memory limit); the view stays empty until it loads a URL "
        "again");
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0].level, 40);

    EXPECT_EQ(viewCommand("ChangeURL", "view-1", "<initURL>" + server.url("/after") + "</initURL>"), "Success");
    EXPECT_TRUE(waitForLoad(server.url("/after")));
}

TEST_F(MemoryLimit, AValueThatIsNotALimitIsRefusedWithAWarning) {
    const struct {
        const char* value;
        const char* logged;
    } cases[] = {
        {"255", "The command line's webProcessMemoryLimitMiB \"255\" is refused (it is below 256 MiB)"},
        {"1 GiB", "The command line's webProcessMemoryLimitMiB \"1 GiB\" is refused (it is not a whole number of MiB)"},
    };
    for (const auto& c : cases) {
        host.reset();
        ASSERT_TRUE(reinitialize(c.value)) << c.value;
        std::vector<RecordedLog> logs;
        for (const RecordedLog& log : host.logs()) {
            if (log.text.rfind(c.logged, 0) == 0) logs.push_back(log);
        }
        ASSERT_EQ(logs.size(), 1u) << c.value;
        EXPECT_EQ(logs[0].level, 40) << c.value;
        // The rest names the default, which depends on the machine.
        EXPECT_EQ(logs[0].text.find(": web processes keep the default limit of ", std::string(c.logged).size()),
                  std::string(c.logged).size())
            << logs[0].text;
    }
    // Views still work with the default.
    server.addPage("/page", page("p"));
    ASSERT_EQ(createView("view-1", server.url("/page")), "Success");
    EXPECT_TRUE(waitForLoad(server.url("/page")));
}

}  // namespace
}  // namespace zivo::test
