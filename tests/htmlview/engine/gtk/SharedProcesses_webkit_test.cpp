// The views of one owner share a web process; views of other owners, and views in another network
// session, have their own. Whatever the sharing, each view keeps its own bridge, its notifications
// and its outbox, and the end of a shared process reaches every view it served.
#include <signal.h>

#include <chrono>
#include <set>
#include <string>
#include <vector>

#include "htmlview/engine/gtk/DirectView.h"
#include "htmlview/engine/gtk/LiveViewFixture.h"
#include "htmlview/engine/gtk/WebProcesses.h"

namespace zivo::test {
namespace {

using namespace std::chrono_literals;

constexpr const char* kOtherOwner = "Other";

// The page logs every message it receives as "<its path> got <the message's JSON>" and answers
// with an "Echo" of its path through the bridge.
const char* const kEchoingReceiver =
    "<script>function messageFromNative(name, json) {"
    "  JSObject.logInfo(location.pathname + ' got ' + json);"
    "  send('Echo', '<from>' + location.pathname + '</from>');"
    "}</script>";

class SharedProcesses : public LiveViewFixture {
protected:
    void SetUp() override {
        markWebProcesses();
        LiveViewFixture::SetUp();
        for (const char* path : {"/one", "/two", "/three"}) {
            server.addPage(path, page(std::string(kEchoingReceiver) + path));
        }
    }

    // Made and loaded, so that the next view is made beside a page that committed.
    void openView(const std::string& instanceID, const std::string& path, const std::string& owner = kOwnerID) {
        ASSERT_EQ(createView(instanceID, server.url(path), "", owner), "Success");
        ASSERT_TRUE(waitForLoad(server.url(path))) << instanceID;
    }

    std::string sendNote(const std::string& instanceID, const std::string& text, const std::string& owner = kOwnerID) {
        MessageFields message = fromOwner("Note", "<note>" + text + "</note>", owner);
        message.targetInstanceID = instanceID;
        return host.send(message).reply;
    }

    bool pageGot(const std::string& path, const std::string& note) const {
        for (const RecordedLog& line : pageLogs()) {
            const bool fromPath = line.text.rfind(path + " got ", 0) == 0;
            if (fromPath && line.text.find("\"note\":\"" + note + "\"") != std::string::npos) return true;
        }
        return false;
    }

    bool echoedFrom(const std::string& path) const {
        for (const RecordedMessage& echo : host.messagesNamed("Echo")) {
            if (echo.fields.xmlData.value_or("").find("<from>" + path + "</from>") != std::string::npos) return true;
        }
        return false;
    }

    // The -2001 notifications, as "<view> to <owner>".
    std::set<std::string> processEndings() const {
        std::set<std::string> found;
        for (const Notification& n : notificationsWithStatus("error")) {
            if (n.errorCode == "-2001") found.insert(n.browserInstanceID + " to " + n.owner);
        }
        return found;
    }
};

TEST_F(SharedProcesses, ViewsOfOneOwnerShareAWebProcessAndViewsOfAnotherOwnerDoNot) {
    openView("view-1", "/one");
    openView("view-2", "/two");
    EXPECT_EQ(webProcesses().size(), 1u) << "two views of one owner";
    const std::vector<WebKitWebView*> views = window->webViews();
    ASSERT_EQ(views.size(), 2u);
    EXPECT_EQ(toolkit::sessionOf(views[0]), toolkit::sessionOf(views[1]));

    openView("view-3", "/three", kOtherOwner);
    EXPECT_EQ(webProcesses().size(), 2u) << "and one view of another owner";
}

TEST_F(SharedProcesses, TheEndOfASharedProcessReachesEveryViewItServedAndEachComesBack) {
    openView("view-1", "/one");
    openView("view-2", "/two");
    const std::vector<pid_t> shared = webProcesses();
    ASSERT_EQ(shared.size(), 1u);
    openView("view-3", "/three", kOtherOwner);
    ASSERT_EQ(webProcesses().size(), 2u);
    host.reset();

    ASSERT_EQ(kill(shared[0], SIGKILL), 0);
    const std::set<std::string> expected = {"view-1 to Owner", "view-2 to Owner"};
    ASSERT_TRUE(GtkTestWindow::runUntil([&] { return processEndings() == expected; }));
    EXPECT_EQ(sendNote("view-1", "for one"), "Success");
    EXPECT_EQ(sendNote("view-2", "for two"), "Success");
    // The other owner's view kept its process and its page.
    EXPECT_EQ(sendNote("view-3", "for three", kOtherOwner), "Success");
    ASSERT_TRUE(GtkTestWindow::runUntil([&] { return echoedFrom("/three"); }));
    EXPECT_EQ(processEndings(), expected);
    EXPECT_TRUE(pageLogs().size() == 1 && pageGot("/three", "for three"));

    // Each view comes back on its next load, with the message that waited for it.
    ASSERT_EQ(viewCommand("ChangeURL", "view-1", "<initURL>" + server.url("/one") + "</initURL>"), "Success");
    ASSERT_EQ(viewCommand("ChangeURL", "view-2", "<initURL>" + server.url("/two") + "</initURL>"), "Success");
    ASSERT_TRUE(GtkTestWindow::runUntil([&] { return pageGot("/one", "for one") && pageGot("/two", "for two"); }));
    // Read once the processes have settled: right after a relaunch the engine may still hold a
    // process it is letting go of (seen twice in sanitizer runs on a loaded machine).
    EXPECT_TRUE(GtkTestWindow::runUntil([&] { return webProcesses().size() == 2u; }))
        << "the two views of one owner share their new process: " << webProcesses().size() << " processes";
}

TEST_F(SharedProcesses, DeletingOneOfTwoRelatedViewsKeepsTheOtherWorking) {
    openView("view-1", "/one");
    openView("view-2", "/two");
    ASSERT_EQ(viewCommand("DeleteView", "view-1"), "Success");
    host.reset();

    ASSERT_EQ(sendNote("view-2", "after the delete"), "Success");
    ASSERT_TRUE(GtkTestWindow::runUntil([&] { return pageGot("/two", "after the delete") && echoedFrom("/two"); }));
    ASSERT_EQ(viewCommand("ChangeURL", "view-2", "<initURL>" + server.url("/three") + "</initURL>"), "Success");
    ASSERT_TRUE(waitForLoad(server.url("/three")));
    EXPECT_EQ(notifications().back().browserInstanceID, "view-2");

    // A new view of the owner joins the process of the one that is left.
    openView("view-4", "/one");
    EXPECT_EQ(webProcesses().size(), 1u);
    ASSERT_EQ(sendNote("view-4", "to the newcomer"), "Success");
    EXPECT_TRUE(GtkTestWindow::runUntil([&] { return pageGot("/one", "to the newcomer"); }));
}

// Views of one owner in two network sessions, made directly: the second reads the cookies the
// first one's page set.
struct SessionCase {
    const char* name;
    bool secondIsPrivate;
    size_t processes;
    bool cookieShared;
};

class SessionsOfOneOwner : public SharedProcesses, public ::testing::WithParamInterface<SessionCase> {};

TEST_P(SessionsOfOneOwner, ShareAProcessAndCookiesOnlyInOneSession) {
    const SessionCase& c = GetParam();
    const std::string cookie = "shared" + std::to_string(getpid()) + "=yes";
    server.addPage("/set", "<html><body><script>document.cookie = '" + cookie + "; path=/';</script></body></html>");
    server.addPage("/read", "<html><body>read</body></html>");
    DirectView first, second;
    NorvUtils::UIUtils::HtmlViewInitData data = first.initData(window->container(), server.url("/set"));
    data.ownerID = kOwnerID;
    ASSERT_TRUE(first.view().createHtmlView(data));
    ASSERT_TRUE(GtkTestWindow::runUntil([&] { return first.loaded(server.url("/set")); }));
    ASSERT_EQ(first.view().executeScript("document.cookie", 0), cookie) << "the page set its cookie";

    data = second.initData(window->container(), server.url("/read"));
    data.ownerID = kOwnerID;
    data.enablePrivateBrowsing = c.secondIsPrivate;
    ASSERT_TRUE(second.view().createHtmlView(data));
    ASSERT_TRUE(GtkTestWindow::runUntil([&] { return second.loaded(server.url("/read")); }));
    EXPECT_EQ(webProcesses().size(), c.processes);
    const std::string seen = second.view().executeScript("document.cookie", 0);
    EXPECT_EQ(seen.find(cookie) != std::string::npos, c.cookieShared) << seen;
}

INSTANTIATE_TEST_SUITE_P(Sessions, SessionsOfOneOwner,
                         ::testing::Values(SessionCase{"BothPrivate", true, 1, true},
                                           SessionCase{"PrivateAndNotPrivate", false, 2, false}),
                         [](const ::testing::TestParamInfo<SessionCase>& info) { return info.param.name; });

}  // namespace
}  // namespace zivo::test
