// Live views under load that goes wrong: a page that floods the bridge while the host sends, a view
// deleted from another thread while messages to it are in flight, a server that goes away in the
// middle of its answer. Nothing crashes or hangs, nothing is lost before the end and nothing
// arrives after it.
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
