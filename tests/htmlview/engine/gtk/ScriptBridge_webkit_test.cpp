// The script bridge of live views, both ways: what a page's calls on window.JSObject make of it at
// the host, and what a page's messageFromNative receives from the host.
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "htmlview/engine/gtk/LiveViewFixture.h"

namespace zivo::test {
namespace {

using ScriptBridge = LiveViewFixture;

std::vector<RecordedMessage> messagesFromPage(const StandInHost& host, const std::string& name) {
    return host.messagesNamed(name);
}

TEST_F(ScriptBridge, PageMessagesReachTheHost) {
    server.addPage("/page", page("<script>send('Hello', '<p>x</p>');"
                                 "send('RegisterApplet', '<r><name>n</name></r>');"
                                 "send('ACTION_DOM_READY', '');</script>"));
    ASSERT_EQ(createView("view-1", server.url("/page")), "Success");
    ASSERT_TRUE(GtkTestWindow::runUntil([&] { return !host.messagesNamed("RegisterApplet").empty(); }));

    const std::vector<RecordedMessage> hello = messagesFromPage(host, "Hello");
    ASSERT_EQ(hello.size(), 1u);
    EXPECT_EQ(hello[0].fields.targetType, "Applet");
    EXPECT_EQ(hello[0].fields.targetID, "Owner");
    EXPECT_EQ(hello[0].fields.xmlData, "<p>x</p>");

    const std::vector<RecordedMessage> registered = messagesFromPage(host, "RegisterApplet");
    ASSERT_EQ(registered.size(), 1u);
    EXPECT_EQ(registered[0].fields.xmlData,
              "<?xml version=\"1.0\"?><r><name>n</name><instanceID>view-1</instanceID><uiEngineAppletID>ZIVO"
              "</uiEngineAppletID><uiEngineAppletVersion>2.0</uiEngineAppletVersion><uiEngineAppletInstanceID>zi-1"
              "</uiEngineAppletInstanceID></r>");
    EXPECT_EQ(registered[0].fields.isAsync, 0);
    EXPECT_TRUE(host.messagesNamed("ACTION_DOM_READY").empty());
}

TEST_F(ScriptBridge, LogMethodsLogAtTheirLevelsAndOtherNamesDoNothing) {
    server.addPage("/page", page("<script>"
                                 "var answers = [JSObject.logError('e'), JSObject.logWarn('w'), JSObject.logInfo('i'),"
                                 "  JSObject.logDebug('d'), JSObject.logTrace('t'),"
                                 "  JSObject.mesageFromHtml('x', '<command><message>Misspelt</message></command>'),"
                                 "  JSObject.logwarn('lower'), JSObject.messageFromHtml(), JSObject.logInfo(42)];"
                                 "JSObject.logInfo(answers.every(function (a) { return a === null; }) ? 'all null' :"
                                 "  'not null');"
                                 "</script>"));
    ASSERT_EQ(createView("view-1", server.url("/page")), "Success");
    ASSERT_TRUE(waitForPageLog("all null"));

    struct Expected {
        const char* text;
        int level;
    };
    const Expected expected[] = {{"e", 50}, {"w", 40}, {"i", 30}, {"d", 20}, {"t", 10}, {"", 30}, {"all null", 30}};
    const std::vector<RecordedLog> logs = pageLogs();
    ASSERT_EQ(logs.size(), std::size(expected));
    for (size_t i = 0; i < logs.size(); ++i) {
        EXPECT_EQ(logs[i].text, expected[i].text);
        EXPECT_EQ(logs[i].level, expected[i].level) << expected[i].text;
        EXPECT_EQ(logs[i].module, "ZIVO");
        EXPECT_EQ(logs[i].format, "%s");
        EXPECT_EQ(logs[i].reserved1, "");
        EXPECT_EQ(logs[i].reserved2, "");
    }
    EXPECT_TRUE(host.messagesNamed("Misspelt").empty());
    EXPECT_TRUE(host.logsWithText("lower").empty());
}

TEST_F(ScriptBridge, OnlyFramesOfThePagesOriginMayUseIt) {
    TestHttpServer other;  // another port: another origin
    server.addPage("/child", page("<script>JSObject.logInfo('same-origin child');"
                                  "parent.JSObject.logInfo('same-origin child via parent');</script>"));
    other.addPage("/child", page("<script>"
                                 "try { JSObject.logInfo('cross-origin child'); } catch (e) {}"
                                 "try { JSObject.messageFromHtml('', '<command><message>FromCrossOrigin</message>"
                                 "</command>'); } catch (e) {}"
                                 "try { window.__zivoBridgeSend('logInfo', 'cross-origin sender'); } catch (e) {}"
                                 "try { parent.JSObject.logInfo('cross-origin via parent'); } catch (e) {}"
                                 "try { top.JSObject.logInfo('cross-origin via top'); } catch (e) {}"
                                 "</script>"));
    server.addPage("/page", page("<iframe src='/child'></iframe><iframe src='" + other.url("/child") + "'></iframe>"
                                 "<script>addEventListener('load', function () { JSObject.logInfo('top done'); });"
                                 "</script>"));
    ASSERT_EQ(createView("view-1", server.url("/page")), "Success");
    ASSERT_TRUE(waitForPageLog("top done"));
    ASSERT_EQ(other.requestsFor("/child").size(), 1u);

    std::vector<std::string> texts;
    for (const RecordedLog& log : pageLogs()) texts.push_back(log.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"same-origin child", "same-origin child via parent", "top done"}));
    EXPECT_TRUE(host.messagesNamed("FromCrossOrigin").empty());
    // The cross-origin frame still counts as a frame that loaded.
    EXPECT_TRUE(loaded(other.url("/child")));
}

TEST_F(ScriptBridge, MessageFromNativeGetsTheNameAndTheMessageAsJson) {
    server.addPage("/page", page("<script>function messageFromNative(name, json) {"
                                 "  JSObject.logInfo(typeof name + ':' + name + '|' + json); }</script>"));
    ASSERT_EQ(createView("view-1", server.url("/page")), "Success");
    ASSERT_TRUE(waitForLoad(server.url("/page")));

    MessageFields message = fromOwner("Hello", "<p a=\"1\">t</p>");
    message.targetInstanceID = "view-1";
    ASSERT_EQ(host.send(message).reply, "Success");
    const std::string expected =
        "string:MessageFromNative|{\"command\":{\"requestID\":null,\"targetType\":\"Applet\",\"targetID\":\"ZIVO\","
        "\"targetVersion\":null,\"targetInstanceID\":\"view-1\",\"sourceID\":\"Owner\",\"sourceVersion\":\"3.1\","
        "\"sourceInstanceID\":\"owner-7\",\"message\":\"Hello\",\"isAsync\":\"false\",\"enableLog\":\"true\","
        "\"mainThread\":\"false\",\"isMsgExternal\":\"false\",\"isInterProcessMsg\":\"false\","
        "\"isInterCoreMsg\":\"false\",\"xmlData\":{\"p\":{\"#text\":\"t\",\"@a\":\"1\"}}}}";
    ASSERT_TRUE(waitForPageLog(expected)) << (pageLogs().empty() ? "" : pageLogs().back().text);
}

TEST_F(ScriptBridge, MessagesFromTwoThreadsOfMixedSizesKeepEachThreadsOrderBothWays) {
    constexpr int kPerThread = 5000;
    const int sizes[] = {16, 256, 4096, 65536};
    server.addPage(
        "/page",
        page("<script>"
             "var expected = {a: 0, b: 0}, count = 0, broken = '';"
             "function messageFromNative(name, json) {"
             "  var command = JSON.parse(json).command, parts = command.requestID.split('-');"
             "  var sizes = [16, 256, 4096, 65536], n = Number(parts[1]);"
             "  if (n !== expected[parts[0]] || command.xmlData.f.length !== sizes[n % 4])"
             "    broken = broken || ('thread ' + parts[0] + ': message ' + expected[parts[0]] + ' was ' + n);"
             "  expected[parts[0]] = n + 1;"
             "  if (++count === " + std::to_string(2 * kPerThread) + ") JSObject.logInfo(broken || 'all in order');"
             "}"
             "function sendAll() {"
             "  var sizes = [16, 256, 4096, 65536];"
             "  for (var i = 0; i < " + std::to_string(2 * kPerThread) + "; ++i)"
             "    send('Seq', '<d><n>' + i + '</n><f>' + 'g'.repeat(sizes[i % 4]) + '</f></d>');"
             "  JSObject.logInfo('sent');"
             "}"
             "</script>"));
    ASSERT_EQ(createView("view-1", server.url("/page")), "Success");
    ASSERT_TRUE(waitForLoad(server.url("/page")));

    std::atomic<int> refused{0};
    auto sender = [&](const char* thread) {
        for (int i = 0; i < kPerThread; ++i) {
            MessageFields message = fromOwner("Seq", "<f>" + std::string(size_t(sizes[i % 4]), 'f') + "</f>");
            message.targetInstanceID = "view-1";
            message.requestID = std::string(thread) + "-" + std::to_string(i);
            if (host.send(message).reply != "Success") ++refused;
        }
    };
    std::thread first(sender, "a"), second(sender, "b");
    ASSERT_TRUE(waitForPageLog("all in order")) << (pageLogs().empty() ? "" : pageLogs().back().text);
    first.join();
    second.join();
    EXPECT_EQ(refused.load(), 0);

    host.reset();
    WebKitWebView* view = window->firstWebView();
    ASSERT_NE(view, nullptr);
    webkit_web_view_evaluate_javascript(view, "sendAll()", -1, nullptr, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(waitForPageLog("sent"));
    ASSERT_TRUE(GtkTestWindow::runUntil([&] { return host.messagesNamed("Seq").size() == size_t(2 * kPerThread); }));
    const std::vector<RecordedMessage> received = host.messagesNamed("Seq");
    for (int i = 0; i < 2 * kPerThread; ++i) {
        ASSERT_EQ(received[size_t(i)].fields.xmlData,
                  "<d><n>" + std::to_string(i) + "</n><f>" + std::string(size_t(sizes[i % 4]), 'g') + "</f></d>")
            << i;
    }
}

TEST_F(ScriptBridge, TenThousandMessagesEachWayArriveCompleteAndInOrder) {
    constexpr int kCount = 10000;
    const std::string filler(100, 'f');
    server.addPage(
        "/page",
        page("<script>"
             "var expected = 0, broken = '';"
             "function messageFromNative(name, json) {"
             "  var command = JSON.parse(json).command;"
             "  if (command.requestID !== String(expected) || command.xmlData.f !== '" + filler + "')"
             "    broken = broken || ('message ' + expected + ' was ' + command.requestID);"
             "  if (++expected === " + std::to_string(kCount) + ")"
             "    JSObject.logInfo(broken || 'all in order');"
             "}"
             "function sendAll() {"
             "  for (var i = 0; i < " + std::to_string(kCount) + "; ++i) send('Seq', '<d><n>' + i + '</n><f>" + filler +
             "</f></d>');"
             "  JSObject.logInfo('sent');"
             "}"
             "</script>"));
    ASSERT_EQ(createView("view-1", server.url("/page")), "Success");
    ASSERT_TRUE(waitForLoad(server.url("/page")));

    for (int i = 0; i < kCount; ++i) {
        MessageFields message = fromOwner("Seq", "<f>" + filler + "</f>");
        message.targetInstanceID = "view-1";
        message.requestID = std::to_string(i);
        ASSERT_EQ(host.send(message).reply, "Success");
    }
    ASSERT_TRUE(waitForPageLog("all in order")) << (pageLogs().empty() ? "" : pageLogs().back().text);

    host.reset();
    WebKitWebView* view = window->firstWebView();
    ASSERT_NE(view, nullptr);
    webkit_web_view_evaluate_javascript(view, "sendAll()", -1, nullptr, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(waitForPageLog("sent"));
    const std::vector<RecordedMessage> received = host.messagesNamed("Seq");
    ASSERT_EQ(received.size(), size_t(kCount));
    for (int i = 0; i < kCount; ++i) {
        ASSERT_EQ(received[i].fields.xmlData, "<d><n>" + std::to_string(i) + "</n><f>" + filler + "</f></d>") << i;
    }
}

}  // namespace
}  // namespace zivo::test
