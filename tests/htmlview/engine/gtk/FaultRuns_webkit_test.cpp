// Live views under load that goes wrong: a page that floods the bridge while the host sends, a view
// deleted from another thread while messages to it are in flight, the library finalised while views
// load and messages wait for them, a server that goes away in the middle of its answer. Nothing crashes or hangs,
// nothing is lost before the end and nothing arrives after it.
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "htmlview/engine/gtk/LiveViewFixture.h"

namespace zivo::test {
namespace {

using FaultRuns = LiveViewFixture;
using namespace std::chrono_literals;

// Each page call is handed to the host at once on the main thread, so a flood is bounded by the
// page's own loop: every call arrives, in order, and the host's messages still reach the page.
TEST_F(FaultRuns, APageFloodingTheBridgeWhileTheHostSendsLosesNothing) {
    constexpr int kFlood = 100000;
    constexpr int kFromHost = 1000;
    server.addPage("/page", page("<script>"
                                 "var expected = 0, broken = '';"
                                 "function messageFromNative(name, json) {"
                                 "  var n = Number(JSON.parse(json).command.requestID);"
                                 "  if (n !== expected) broken = broken || ('message ' + expected + ' was ' + n);"
                                 "  if (++expected === " +
                                 std::to_string(kFromHost) +
                                 ") JSObject.logInfo(broken || 'host in order');"
                                 "}"
                                 "function flood() {"
                                 "  for (var i = 0; i < " +
                                 std::to_string(kFlood) +
                                 "; ++i) send('Flood', '<n>' + i + '</n>');"
                                 "  JSObject.logInfo('flooded');"
                                 "}"
                                 "</script>"));
    ASSERT_EQ(createView("view-1", server.url("/page")), "Success");
    ASSERT_TRUE(waitForLoad(server.url("/page")));
    WebKitWebView* view = window->firstWebView();
    ASSERT_NE(view, nullptr);

    host.reset();
    webkit_web_view_evaluate_javascript(view, "flood()", -1, nullptr, nullptr, nullptr, nullptr, nullptr);
    for (int i = 0; i < kFromHost; ++i) {
        MessageFields message = fromOwner("Seq", "<f>x</f>");
        message.targetInstanceID = "view-1";
        message.requestID = std::to_string(i);
        ASSERT_EQ(host.send(message).reply, "Success");
    }
    ASSERT_TRUE(waitForPageLog("flooded"));
    ASSERT_TRUE(waitForPageLog("host in order")) << (pageLogs().empty() ? "" : pageLogs().back().text);
    ASSERT_TRUE(GtkTestWindow::runUntil([&] { return host.messagesNamed("Flood").size() >= size_t(kFlood); }));
    const std::vector<RecordedMessage> flood = host.messagesNamed("Flood");
    ASSERT_EQ(flood.size(), size_t(kFlood));
    for (int i = 0; i < kFlood; ++i) {
        ASSERT_EQ(flood[size_t(i)].fields.xmlData, "<n>" + std::to_string(i) + "</n>") << i;
    }
}

TEST_F(FaultRuns, DeleteViewFromAnotherThreadWhileMessagesAreInFlight) {
    constexpr int kMessages = 3000;
    server.addPage("/page", page("<script>"
                                 "function messageFromNative(name, json) {"
                                 "  send('Echo', '<n>' + JSON.parse(json).command.requestID + '</n>');"
                                 "}"
                                 "</script>"));
    ASSERT_EQ(createView("view-1", server.url("/page")), "Success");
    ASSERT_TRUE(waitForLoad(server.url("/page")));
    host.reset();

    std::atomic<int> sent{0};
    std::atomic<bool> deleted{false};
    std::atomic<int> wrongReplies{0};
    std::atomic<int> acceptedAfterDelete{0};
    std::atomic<int> finished{0};
    std::string deleteReply;
    std::thread sender([&] {
        for (int i = 0; i < kMessages; ++i) {
            const bool after = deleted.load();
            MessageFields message = fromOwner("Seq", "<f>x</f>");
            message.targetInstanceID = "view-1";
            message.requestID = std::to_string(i);
            const std::string reply = host.send(message).reply;
            if (reply != "Success" && reply != "View_Does_Not_Exist") ++wrongReplies;
            if (after && reply == "Success") ++acceptedAfterDelete;
            ++sent;
        }
        ++finished;
    });
    std::thread deleter([&] {
        while (sent.load() < kMessages / 3) std::this_thread::yield();
        deleteReply = viewCommand("DeleteView", "view-1");
        deleted = true;
        ++finished;
    });
    const bool done = GtkTestWindow::runUntil([&] { return finished.load() == 2; });
    sender.join();
    deleter.join();
    ASSERT_TRUE(done);
    EXPECT_EQ(deleteReply, "Success");
    EXPECT_EQ(wrongReplies.load(), 0);
    EXPECT_EQ(acceptedAfterDelete.load(), 0);
    EXPECT_TRUE(window->webViews().empty());

    // What the page answered before its view went has arrived; nothing comes after.
    GtkTestWindow::runFor(500ms);
    const size_t echoes = host.messagesNamed("Echo").size();
    EXPECT_LE(echoes, size_t(kMessages));
    GtkTestWindow::runFor(500ms);
    EXPECT_EQ(host.messagesNamed("Echo").size(), echoes);
    EXPECT_EQ(viewCommand("ShowView", "view-1"), "View_Does_Not_Exist");
}

// Messages for pages still loading wait in their views' outboxes, some accepted from another thread;
// finalize drops them with one line for each view, nothing of the pages arrives afterwards, and the
// library starts again in the same process.
TEST_F(FaultRuns, FinalizeWhileViewsLoadAndMessagesWaitForThem) {
    constexpr int kFromMainThread = 3;
    constexpr int kFromAnotherThread = 40;
    const std::string views[] = {"view-1", "view-2"};
    const std::string script =
        "<script>function messageFromNative(name, json) {"
        "  JSObject.logInfo('got ' + JSON.stringify(JSON.parse(json).command.xmlData));"
        "}"
        "send('Loaded', '');</script>";
    for (const std::string& view : views) {
        server.addHeldPage("/" + view, page(script));
        ASSERT_EQ(createView(view, server.url("/" + view)), "Success");
    }
    ASSERT_TRUE(GtkTestWindow::runUntil(
        [&] { return !server.requestsFor("/view-1").empty() && !server.requestsFor("/view-2").empty(); }));
    const auto sendTo = [&](const std::string& view, int n) {
        MessageFields message = fromOwner("Waiting", "<n>" + std::to_string(n) + "</n>");
        message.targetInstanceID = view;
        return host.send(message).reply;
    };
    for (const std::string& view : views) {
        for (int i = 0; i < kFromMainThread; ++i) ASSERT_EQ(sendTo(view, i), "Success");
    }
    std::atomic<int> accepted{0};
    std::atomic<bool> finished{false};
    std::thread sender([&] {
        for (int i = 0; i < kFromAnotherThread; ++i) {
            for (const std::string& view : views) accepted += sendTo(view, i) == "Success" ? 1 : 0;
        }
        finished = true;
    });
    const bool done = GtkTestWindow::runUntil([&] { return finished.load(); });
    sender.join();
    ASSERT_TRUE(done);
    ASSERT_EQ(accepted.load(), 2 * kFromAnotherThread);

    host.reset();
    ASSERT_TRUE(host.finalize(""));
    EXPECT_TRUE(window->webViews().empty());
    const std::vector<RecordedLog> dropped =
        host.logsWithText(std::to_string(kFromMainThread + kFromAnotherThread) +
                          " message(s) waiting for the page were dropped: the library was finalised");
    ASSERT_EQ(dropped.size(), 2u);
    EXPECT_EQ(dropped[0].level, 40);
    EXPECT_EQ(dropped[1].level, 40);
    // The pages are answered now: nothing of them reaches the host.
    server.releaseHeldPages();
    GtkTestWindow::runFor(1500ms);
    EXPECT_TRUE(host.messagesNamed("Loaded").empty());
    EXPECT_TRUE(pageLogs().empty());

    ASSERT_TRUE(initializeLibrary());
    server.addPage("/again", page(script));
    ASSERT_EQ(createView("view-1", server.url("/again")), "Success");
    ASSERT_EQ(sendTo("view-1", 7), "Success");
    EXPECT_TRUE(waitForPageLog("got {\"n\":\"7\"}")) << (pageLogs().empty() ? "" : pageLogs().back().text);
    EXPECT_EQ(host.messagesNamed("Loaded").size(), 1u);
}

TEST_F(FaultRuns, AServerVanishingMidResponseEndsTheLoadAndTheViewLoadsTheNextPage) {
    server.addPage("/next", page("next"));
    std::string vanishedUrl;
    {
        TestHttpServer vanishing;
        vanishing.addSlowPage("/slow", 60000);
        vanishedUrl = vanishing.url("/slow");
        ASSERT_EQ(createView("view-1", vanishedUrl), "Success");
        ASSERT_TRUE(GtkTestWindow::runUntil([&] { return !vanishing.requestsFor("/slow").empty(); }));
    }
    // The connection is gone with the server: the load ends, as a failure, and only once.
    ASSERT_TRUE(GtkTestWindow::runUntil([&] { return !notifications().empty(); }));
    GtkTestWindow::runFor(300ms);
    const std::vector<Notification> ended = notifications();
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_NE(ended[0].status, "success");

    ASSERT_EQ(viewCommand("ChangeURL", "view-1", "<initURL>" + server.url("/next") + "</initURL>"), "Success");
    EXPECT_TRUE(waitForLoad(server.url("/next")));
}

}  // namespace
}  // namespace zivo::test
