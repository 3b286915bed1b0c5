// Navigations away from a page that loaded, and views whose page is not there to take a message:
// every way a navigation starts reports its failure once, as the failing page's error, and
// messages wait for the page they are meant for.
#include <signal.h>

#include <chrono>
#include <string>
#include <vector>

#include "htmlview/engine/gtk/LiveViewFixture.h"
#include "htmlview/engine/gtk/WebProcesses.h"

namespace zivo::test {
namespace {

using namespace std::chrono_literals;

// The page logs every message it receives, as "got " followed by the message's JSON.
const char* const kLoggingReceiver =
    "<script>function messageFromNative(name, json) { JSObject.logInfo('got ' + json); }</script>";

class Navigations : public LiveViewFixture {
protected:
    // The load notifications that arrived after the first `skip` ones.
    std::vector<Notification> notificationsAfter(size_t skip) const {
        std::vector<Notification> all = notifications();
        return all.size() > skip ? std::vector<Notification>(all.begin() + long(skip), all.end())
                                 : std::vector<Notification>{};
    }

    std::string sendNote(const std::string& text) {
        MessageFields message = fromOwner("Note", "<note>" + text + "</note>");
        message.targetInstanceID = "view-1";
        return host.send(message).reply;
    }

    // The notes the page logged, in the order it received them.
    std::vector<std::string> receivedNotes() const {
        std::vector<std::string> notes;
        for (const RecordedLog& line : pageLogs()) {
            const size_t start = line.text.find("\"note\":\"");
            if (line.text.rfind("got ", 0) != 0 || start == std::string::npos) continue;
            notes.push_back(line.text.substr(start + 8, line.text.find('"', start + 8) - start - 8));
        }
        return notes;
    }
};

std::string refusedUrl() { return "http://127.0.0.1:" + std::to_string(TestHttpServer::closedPort()) + "/gone"; }

TEST_F(Navigations, AFailedNavigationAfterALoadedPageIsOneErrorOfTheFailingUrl) {
    TestHttpServer tls(TestHttpServer::Scheme::Https);
    const std::string refused = refusedUrl();
    const std::string blocked = "http://127.0.0.1:1/";  // a port the engine refuses to connect to
    server.addPage("/start", page("start"));
    server.addRedirect("/hop-1", "/hop-2");
    server.addRedirect("/hop-2", refused);
    server.addPage("/missing-page", page("not here"), 404);
    const std::string onLoad = "<script>addEventListener('load', () => setTimeout(go, 50));</script>";
    server.addPage("/link", page("<a id='l' href='" + refused + "'>away</a>" + onLoad +
                                 "<script>function go() { document.getElementById('l').click(); }</script>"));
    server.addPage("/script", page(onLoad + "<script>function go() { location.href = '" + refused + "'; }</script>"));
    server.addPage("/form", page("<form id='f' method='post' action='" + refused +
                                 "'><input name='a' value='1'>"
                                 "</form>" +
                                 onLoad + "<script>function go() { f.submit(); }</script>"));

    const struct {
        const char* label;
        std::string startPath;  // the page loaded first
        std::string changeTo;   // a ChangeURL after it loaded, "" when the page navigates itself
        std::string failingUrl;
        std::string code;
        std::string type;
    } cases[] = {
        {"ChangeURL to a closed port", "/start", refused, refused, "-1004", "proxyError"},
        {"ChangeURL to a port the engine refuses", "/start", blocked, blocked, "-1004", "proxyError"},
        {"a redirect chain ending at a closed port", "/start", server.url("/hop-1"), refused, "-1004", "proxyError"},
        {"ChangeURL to a page the server does not have", "/start", server.url("/missing-page"),
         server.url("/missing-page"), "404", "networkError"},
        {"ChangeURL to a certificate nobody trusts", "/start", tls.url("/secure"), tls.url("/secure"), "-1200",
         "networkError"},
        {"a link the page follows", "/link", "", refused, "-1004", "proxyError"},
        {"a script's location change", "/script", "", refused, "-1004", "proxyError"},
        {"a form post", "/form", "", refused, "-1004", "proxyError"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        host.reset();
        const std::string start = server.url(c.startPath);
        ASSERT_EQ(createView("view-1", start), "Success");
        ASSERT_TRUE(waitForLoad(start));
        const size_t before = notifications().size();
        if (!c.changeTo.empty()) {
            ASSERT_EQ(viewCommand("ChangeURL", "view-1", "<initURL>" + c.changeTo + "</initURL>"), "Success");
        }
        ASSERT_TRUE(GtkTestWindow::runUntil([&] { return !notificationsAfter(before).empty(); }));
        GtkTestWindow::runFor(300ms);  // for anything reported twice or late

        const std::vector<Notification> after = notificationsAfter(before);
        ASSERT_FALSE(after.empty());
        EXPECT_EQ(after[0].status, "error");
        EXPECT_EQ(after[0].errorCode, c.code);
        EXPECT_EQ(after[0].errorType, c.type);
        EXPECT_EQ(after[0].errorURL, c.failingUrl);
        for (size_t i = 1; i < after.size(); ++i) {
            // Only a page that the server did send may complete (its error page is a page).
            EXPECT_TRUE(after[i].status == "success" && after[i].urlLoaded == c.failingUrl && c.code == "404")
                << after[i].status << " " << after[i].errorCode << " " << after[i].urlLoaded << after[i].errorURL;
        }
        EXPECT_EQ(viewCommand("DeleteView", "view-1"), "Success");
    }
}

TEST_F(Navigations, URLsAskedForOneAfterAnotherEndInTheLastOneLoadedAndNoOtherReportedLoaded) {
    // Asked for in one turn of the main loop, and, for a slow first page, while it is under way.
    const struct {
        const char* row;
        std::vector<std::string> paths;
        bool firstIsSlow;
    } rows[] = {
        {"create, change", {"/a", "/b"}, false},
        {"create, change, change", {"/a", "/b", "/c"}, false},
        {"a slow page, then another", {"/slow", "/b"}, true},
    };
    server.addHeldPage("/slow", page("slow"));
    for (const char* path : {"/a", "/b", "/c"}) {
        server.addPage(
            path, page(std::string(kLoggingReceiver) + "<script>JSObject.logInfo('parsed " + path + "');</script>"));
    }
    for (const auto& r : rows) {
        host.reset();
        ASSERT_EQ(createView("view-1", server.url(r.paths[0])), "Success") << r.row;
        if (r.firstIsSlow) {
            ASSERT_TRUE(GtkTestWindow::runUntil([&] { return !server.requestsFor(r.paths[0]).empty(); })) << r.row;
        }
        for (size_t i = 1; i < r.paths.size(); ++i) {
            ASSERT_EQ(viewCommand("ChangeURL", "view-1", "<initURL>" + server.url(r.paths[i]) + "</initURL>"),
                      "Success")
                << r.row;
        }
        EXPECT_EQ(sendNote("for the last page"), "Success") << r.row;
        const std::string last = r.paths.back();
        ASSERT_TRUE(waitForLoad(server.url(last))) << r.row;
        ASSERT_TRUE(GtkTestWindow::runUntil([&] { return !receivedNotes().empty(); })) << r.row;
        EXPECT_EQ(receivedNotes(), (std::vector<std::string>{"for the last page"})) << r.row;
        EXPECT_TRUE(pageLogged("parsed " + last)) << r.row;
        // Each earlier URL was overtaken: at most a cancelled load's warning, never loaded, no error.
        for (const Notification& n : notifications()) {
            if (n.status == "success") {
                EXPECT_EQ(n.urlLoaded, server.url(last)) << r.row;
            }
            EXPECT_NE(n.status, "error") << r.row << ": " << n.errorURL;
            if (n.status == "warning") {
                EXPECT_EQ(n.errorCode, "-999") << r.row;
            }
        }
        EXPECT_EQ(notificationsWithStatus("success").size(), 1u) << r.row;
        ASSERT_EQ(viewCommand("DeleteView", "view-1"), "Success") << r.row;
    }
}

TEST_F(Navigations, MessagesSentBeforeTheFirstLoadArriveAfterIt) {
    server.addSlowPage("/slow", 400, page(std::string(kLoggingReceiver) + "slow"));
    ASSERT_EQ(createView("view-1", server.url("/slow")), "Success");
    for (const char* note : {"one", "two", "three"}) EXPECT_EQ(sendNote(note), "Success");
    ASSERT_TRUE(waitForLoad(server.url("/slow")));
    ASSERT_TRUE(GtkTestWindow::runUntil([&] { return receivedNotes().size() == 3; }));
    EXPECT_EQ(receivedNotes(), (std::vector<std::string>{"one", "two", "three"}));
}

TEST_F(Navigations, AMessageForANextPageThatCommittedWaitsUntilItHasLoaded) {
    server.addPage("/first", page(std::string(kLoggingReceiver) + "first"));
    server.addHeldPage("/slow.png", "not an image", 200, "image/png");
    server.addPage("/second", page(std::string(kLoggingReceiver) + "<script>JSObject.logInfo('second parsed');</script>"
                                                                   "<img src='/slow.png'>"));
    ASSERT_EQ(createView("view-1", server.url("/first")), "Success");
    ASSERT_TRUE(waitForLoad(server.url("/first")));
    ASSERT_EQ(viewCommand("ChangeURL", "view-1", "<initURL>" + server.url("/second") + "</initURL>"), "Success");
    ASSERT_TRUE(waitForPageLog("second parsed"));
    EXPECT_FALSE(loaded(server.url("/second")));
    EXPECT_EQ(sendNote("for the second page"), "Success");
    server.releaseHeldPages();
    ASSERT_TRUE(waitForLoad(server.url("/second")));
    ASSERT_TRUE(GtkTestWindow::runUntil([&] { return !receivedNotes().empty(); }));
    EXPECT_EQ(receivedNotes(), (std::vector<std::string>{"for the second page"}));
}

TEST_F(Navigations, AViewWhoseWebProcessIsKilledReportsItAndKeepsMessagesForItsNextPage) {
    markWebProcesses();
    const std::string url = server.url("/page");
    server.addPage("/page", page(std::string(kLoggingReceiver) + "page"));
    ASSERT_EQ(createView("view-1", url), "Success");
    ASSERT_TRUE(waitForLoad(url));
    const std::vector<pid_t> processes = webProcesses();
    ASSERT_EQ(processes.size(), 1u) << "this process should have one web process";
    ASSERT_EQ(kill(processes[0], SIGKILL), 0);

    ASSERT_TRUE(GtkTestWindow::runUntil([&] { return !notificationsWithStatus("error").empty(); }));
    const Notification ended = notificationsWithStatus("error")[0];
    EXPECT_EQ(ended.errorCode, "-2001");
    EXPECT_EQ(ended.errorType, "");
    EXPECT_EQ(ended.errorURL, url);
    ASSERT_EQ(host.messagesNamed(kViewEvent).size(), 2u);
    EXPECT_EQ(host.messagesNamed(kViewEvent)[1].fields.xmlData.value_or("").find("<errorType>"), std::string::npos);

    EXPECT_EQ(sendNote("after the crash"), "Success");
    GtkTestWindow::runFor(300ms);
    EXPECT_TRUE(receivedNotes().empty());
    host.reset();
    ASSERT_EQ(viewCommand("ChangeURL", "view-1", "<initURL>" + url + "</initURL>"), "Success");
    ASSERT_TRUE(waitForLoad(url));
    ASSERT_TRUE(GtkTestWindow::runUntil([&] { return !receivedNotes().empty(); }));
    EXPECT_EQ(receivedNotes(), (std::vector<std::string>{"after the crash"}));
}

}  // namespace
}  // namespace zivo::test
