// The script bridge of live views, both ways: what a page's calls on window.JSObject make of it at
// the host, and what a page's messageFromNative receives from the host.
#include <glib/gstdio.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "htmlview/engine/gtk/DirectView.h"
#include "htmlview/engine/gtk/LiveViewFixture.h"

namespace zivo::test {
namespace {

class ScriptBridge : public LiveViewFixture {
protected:
    // A message for the page of "view-1", with nothing in it but its name.
    std::string sendToPage(const char* name) {
        MessageFields message = fromOwner(name, "<p/>");
        message.targetInstanceID = "view-1";
        return host.send(message).reply;
    }
};

std::vector<RecordedMessage> messagesFromPage(const StandInHost& host, const std::string& name) {
    return host.messagesNamed(name);
}

// The host can ask, while it handles a relayed message, which view and which page origin sent it; the
// library's own notifications have no such sender. The identity "RegisterApplet" states is the
// library's alone.
TEST_F(ScriptBridge, PageMessagesReachTheHost) {
    server.addPage("/page", page("<script>send('Hello', '<p>x</p>');"
                                 "send('RegisterApplet', '<r><name>n</name><uiEngineAppletID>forged</uiEngineAppletID>"
                                 "<x><uiEngineAppletVersion>9</uiEngineAppletVersion></x></r>');"
                                 "send('ACTION_DOM_READY', '');</script>"));
    ASSERT_EQ(createView("view-1", server.url("/page")), "Success");
    ASSERT_TRUE(GtkTestWindow::runUntil([&] { return !host.messagesNamed("RegisterApplet").empty(); }));

    const std::vector<RecordedMessage> hello = messagesFromPage(host, "Hello");
    ASSERT_EQ(hello.size(), 1u);
    EXPECT_EQ(hello[0].fields.targetType, "Applet");
    EXPECT_EQ(hello[0].fields.targetID, "Owner");
    EXPECT_EQ(hello[0].fields.xmlData, "<p>x</p>");
    EXPECT_EQ(hello[0].senderInstanceID, "view-1");
    EXPECT_EQ(hello[0].senderOrigin, server.origin());
    ASSERT_TRUE(waitForLoad(server.url("/page")));
    for (const RecordedMessage& notification : host.messagesNamed(kViewEvent)) {
        EXPECT_FALSE(notification.senderInstanceID.has_value());
    }
    EXPECT_EQ(host.logsWithText("The page of view \"view-1\" wrote uiEngineAppletID, uiEngineAppletVersion into its "
                                "RegisterApplet message: removed, the library states them")
                  .size(),
              1u);

    const std::vector<RecordedMessage> registered = messagesFromPage(host, "RegisterApplet");
    ASSERT_EQ(registered.size(), 1u);
    EXPECT_EQ(registered[0].fields.xmlData,
              "<?xml version=\"1.0\"?><r><name>n</name><x/><instanceID>view-1</instanceID><uiEngineAppletID>ZIVO"
              "</uiEngineAppletID><uiEngineAppletVersion>2.0</uiEngineAppletVersion><uiEngineAppletInstanceID>zi-1"
              "</uiEngineAppletInstanceID></r>");
    EXPECT_EQ(registered[0].fields.isAsync, 0);
    EXPECT_TRUE(host.messagesNamed("ACTION_DOM_READY").empty());
}

// JavaScript strings may hold lone surrogates, which no UTF-8 text can; the engine's own conversion
// ends the text at the first one. Each arrives as U+FFFD with everything after it, in every part of
// a call, also when a part ends with a high surrogate and the next begins with a low one: joined,
// the two would read as one character and the parts' lengths would no longer fit.
TEST_F(ScriptBridge, LoneSurrogatesArriveAsReplacementCharactersWithTheRestOfTheText) {
    server.addPage("/page", page("<script>"
                                 "send('Lone\\uD800Name', '<p>a\\uDC00b\\uD83D\\uDE00c\\uDBFF</p>');"
                                 "JSObject.logInfo('log \\uDFFF end');"
                                 "console.log('console \\uD800 end');"
                                 "JSObject['odd\\uD800']('\\uDC00first');"
                                 "JSObject.logInfo('text\\uD800', '\\uDC00second');"
                                 "JSObject.logInfo('\\u4E00 \\uD83D\\uDE00 whole');"
                                 "JSObject.logInfo('calls done');</script>"));
    ASSERT_EQ(createView("view-1", server.url("/page")), "Success");
    ASSERT_TRUE(waitForPageLog("calls done"));

    const std::vector<RecordedMessage> sent = messagesFromPage(host, "Lone\xEF\xBF\xBDName");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].fields.xmlData,
              "<p>a\xEF\xBF\xBD"
              "b\xF0\x9F\x98\x80"
              "c\xEF\xBF\xBD</p>");
    EXPECT_EQ(host.logsWithText("log \xEF\xBF\xBD end").size(), 1u);
    const std::vector<RecordedLog> console = host.logsWithFormat("%s %s");
    ASSERT_EQ(console.size(), 1u);
    EXPECT_TRUE(console[0].text.ends_with(": console \xEF\xBF\xBD end")) << console[0].text;
    EXPECT_EQ(host.logsWithText("The page called JSObject.odd\xEF\xBF\xBD, a method the bridge does not know: it did "
                                "nothing")
                  .size(),
              1u);
    EXPECT_EQ(host.logsWithText("text\xEF\xBF\xBD").size(), 1u);
    EXPECT_EQ(host.logsWithText("\xE4\xB8\x80 \xF0\x9F\x98\x80 whole").size(), 1u);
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
    const std::vector<RecordedLog> logs = host.logsWithFormat("%s");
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
    // Each unknown name is one warning, however often the page calls it.
    for (const char* name : {"mesageFromHtml", "logwarn"}) {
        const std::string warning =
            std::string("The page called JSObject.") + name + ", a method the bridge does not know: it did nothing";
        EXPECT_EQ(host.logsWithText(warning).size(), 1u) << name;
    }
}

TEST_F(ScriptBridge, UnknownMethodsAreWarnedAboutOncePerNameAndPage) {
    server.addPage("/page", page("<script>JSObject.nope(); JSObject.nope(); JSObject.other();"
                                 "JSObject.logInfo('calls done');</script>"));
    ASSERT_EQ(createView("view-1", server.url("/page")), "Success");
    ASSERT_TRUE(waitForPageLog("calls done"));
    ASSERT_EQ(viewCommand("ChangeURL", "view-1", "<initURL>" + server.url("/page") + "</initURL>"), "Success");
    ASSERT_TRUE(GtkTestWindow::runUntil([&] { return host.logsWithText("calls done").size() == 2; }));
    const auto warnings = [&](const char* name) {
        return host.logsWithText(std::string("The page called JSObject.") + name +
                                 ", a method the bridge does not know: it did nothing");
    };
    EXPECT_EQ(warnings("nope").size(), 2u);  // once on each of the two pages
    EXPECT_EQ(warnings("other").size(), 2u);
    ASSERT_FALSE(warnings("nope").empty());
    EXPECT_EQ(warnings("nope")[0].level, 40);
}

TEST_F(ScriptBridge, MalformedMessageCallsAreWarnedAboutWithTheViewAndWhatIsRelayed) {
    const struct {
        const char* call;
        const char* reason;
    } cases[] = {
        {"JSObject.messageFromHtml()", "no arguments (a name and a <command/> document are expected)"},
        {"JSObject.messageFromHtml('x')", "one argument (a name and a <command/> document are expected)"},
        {"JSObject.messageFromHtml(1, '<command><message>M</message></command>')",
         "the first argument is not a string"},
        {"JSObject.messageFromHtml('x', 42)", "the second argument is not a string"},
        {"JSObject.messageFromHtml('x', '')", "the second argument is empty"},
        {"JSObject.messageFromHtml('x', 'not xml <')", "the second argument is not XML"},
        {"JSObject.messageFromHtml('x', '<message>M</message>')", "the second argument has no <command> element"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        const size_t before = host.messages().size() - host.messagesNamed(kViewEvent).size();
        const size_t calledBefore = host.logsWithText("called").size();
        server.addPage("/page", page(std::string("<script>") + c.call + "; JSObject.logInfo('called');</script>"));
        ASSERT_EQ(createView("view-1", server.url("/page")), "Success");
        ASSERT_TRUE(GtkTestWindow::runUntil([&] { return host.logsWithText("called").size() > calledBefore; }));
        const std::string warning =
            std::string(
                "The page of view \"view-1\" made a messageFromHtml call that is not a well-formed "
                "<command/> call: ") +
            c.reason + "; " +
            (c.reason == cases[2].reason
                 ? "the host gets the fields it has (target type \"Invalid\", message \"M\")"
                 : "the host gets a message with target type \"Invalid\" and every other field empty");
        const std::vector<RecordedLog> found = host.logsWithText(warning);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].level, 40);
        EXPECT_EQ(found[0].component, "JS");
        // Relayed as before: one message, as the document makes it.
        ASSERT_EQ(host.messages().size() - host.messagesNamed(kViewEvent).size(), before + 1);
        std::vector<RecordedMessage> relayed;
        for (const RecordedMessage& m : host.messages()) {
            if (m.fields.message.value_or("") != kViewEvent) relayed.push_back(m);
        }
        EXPECT_EQ(relayed.back().fields.message.value_or(""), c.reason == cases[2].reason ? "M" : "");
        EXPECT_EQ(relayed.back().fields.targetType.value_or(""), "Invalid");
        ASSERT_EQ(viewCommand("DeleteView", "view-1"), "Success");
    }
}

// A page whose function for the host's messages is missing (or misspelt) loses them: the host log
// says so at the first, and how many when the page goes.
TEST_F(ScriptBridge, APageWithoutTheFunctionForTheHostsMessagesIsNamed) {
    server.addPage("/deaf", page("<script>function messageFromNativ(name, json) {}</script>"));
    server.addPage("/next", page("p"));
    ASSERT_EQ(createView("view-1", server.url("/deaf")), "Success");
    ASSERT_TRUE(waitForLoad(server.url("/deaf")));
    const std::string first = "bridge (view \"view-1\") " + server.url("/deaf") +
                              ": the page has no function messageFromNative: a message of the host was not taken (if "
                              "more follow, their number is said when the page goes)";
    for (int i = 0; i < 3; ++i) {
        MessageFields note = fromOwner("Note", "<n/>");
        note.targetInstanceID = "view-1";
        ASSERT_EQ(host.send(note).reply, "Success");
    }
    ASSERT_TRUE(GtkTestWindow::runUntil([&] { return !host.logsWithText(first).empty(); }));
    ASSERT_EQ(viewCommand("ChangeURL", "view-1", "<initURL>" + server.url("/next") + "</initURL>"), "Success");
    const std::string count = "bridge (view \"view-1\") " + server.url("/deaf") +
                              ": the page did not take 3 messages of the host in all: it had no function "
                              "messageFromNative";
    ASSERT_TRUE(GtkTestWindow::runUntil([&] { return !host.logsWithText(count).empty(); }));
    EXPECT_EQ(host.logsWithText(first).size(), 1u);
    EXPECT_EQ(host.logsWithText(count)[0].level, 40);
}

TEST_F(ScriptBridge, TheConsoleReachesTheHostLogAtItsLevels) {
    server.addPage("/page", page("<script>\n"
                                 "console.error('e', 1);\n"
                                 "console.warn('w', {a: 2});\n"
                                 "console.info('i');\n"
                                 "console.log('l');\n"
                                 "console.debug('d');\n"
                                 "Promise.reject(new Error('rejected'));\n"
                                 "setTimeout(function () { throw new Error('thrown'); }, 0);\n"
                                 "try { JSObject['zivo:console']('error', 'x: forged'); } catch (e) {}\n"
                                 "setTimeout(function () { JSObject.logInfo('console done'); }, 50);\n"
                                 "</script>"));
    ASSERT_EQ(createView("view-1", server.url("/page")), "Success");
    ASSERT_TRUE(waitForPageLog("console done"));
    const std::string url = server.url("/page");
    const struct {
        const char* start;
        const char* end;
        int level;
    } expected[] = {
        {"console.error ", ": e 1", 50},
        {"console.warn ", ": w {\"a\":2}", 40},
        {"console.info ", ": i", 30},
        {"console.log ", ": l", 20},
        {"console.debug ", ": d", 10},
        {"unhandled rejection ", ": Error: rejected", 50},
        {"uncaught exception ", "Error: thrown", 50},
    };
    const std::vector<RecordedLog> lines = host.logsWithFormat("%s %s");
    for (const auto& e : expected) {
        SCOPED_TRACE(e.start);
        bool found = false;
        for (const RecordedLog& line : lines) {
            if (line.text.rfind(e.start, 0) != 0) continue;
            found = true;
            EXPECT_EQ(line.level, e.level);
            EXPECT_EQ(line.component, "JS");
            EXPECT_NE(line.text.find(url + ":"), std::string::npos) << line.text;
            EXPECT_EQ(line.text.substr(line.text.size() - std::string(e.end).size()), e.end) << line.text;
        }
        EXPECT_TRUE(found);
    }
    // The console of a page cannot be reached through the bridge object.
    for (const RecordedLog& line : lines) EXPECT_EQ(line.text.find("forged"), std::string::npos);
}

// What the engine says of a page itself (a style and an image its content security policy refuses, a
// module script served under a type that is no script's, a script that is not there) reaches the host
// log, each once: in a private view, where the engine keeps most of it to itself, as the page sees it;
// in a persistent session in the engine's own words.
TEST_F(ScriptBridge, TheEnginesOwnConsoleMessagesReachTheHostLog) {
    server.addPage("/blob.bin", "document.title = 'ran';", 200, "application/octet-stream");
    server.addPage("/page",
                   "<!DOCTYPE html><html><head>"
                   "<meta http-equiv=\"Content-Security-Policy\" content=\"style-src 'none'; img-src 'none'\">"
                   "<style>body { color: red; }</style></head><body><img src=\"/pic.png\">"
                   "<script type=\"module\" src=\"/blob.bin\"></script><script src=\"/missing.js\"></script>"
                   "<script>addEventListener('load', function () {"
                   "  setTimeout(function () { JSObject.logInfo('engine done'); }, 50); });</script>"
                   "</body></html>");
    const std::string notUsed = "resource error " + server.url("/page") + ": the script ";
    const struct {
        bool privateSession;
        std::vector<std::string> starts;  // each begins one line, of level 50, exactly once
    } cases[] = {
        {true,
         {"security error " + server.url("/page") +
              ":1: Content Security Policy refused inline (directive "
              "\"style-src-elem\")",
          "security error " + server.url("/page") + ":0: Content Security Policy refused " + server.url("/pic.png") +
              " (directive \"img-src\")",
          notUsed + server.url("/blob.bin") + " was not used: the engine refused what the server sent",
          notUsed + server.url("/missing.js") + " was not used: it did not load or was blocked",
          "network error " + server.url("/missing.js") +
              ":0: Failed to load resource: the server responded with a "
              "status of 404"}},
        {false,
         {"security error " + server.url("/page") + ":1: Refused to apply a stylesheet",
          "security error :0: Refused to load " + server.url("/pic.png") +
              " because it does not appear in the img-src directive",
          notUsed + server.url("/blob.bin") + " was not used: the engine refused what the server sent",
          "network error " + server.url("/missing.js") + ":0: Failed to load resource"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.privateSession ? "private" : "persistent");
        const size_t before = host.logs().size();
        DirectView persistent;
        if (c.privateSession) {
            ASSERT_EQ(createView("view-1", server.url("/page")), "Success");
        } else {
            NorvUtils::UIUtils::HtmlViewInitData data = persistent.initData(window->container(), server.url("/page"));
            data.enablePrivateBrowsing = false;
            ASSERT_TRUE(persistent.view().createHtmlView(data));
        }
        const auto linesStarting = [&](const std::string& start) {
            std::vector<RecordedLog> found;
            const std::vector<RecordedLog> lines = host.logs();
            for (size_t i = before; i < lines.size(); ++i) {
                if (lines[i].text.rfind(start, 0) == 0) found.push_back(lines[i]);
            }
            return found;
        };
        const bool all = GtkTestWindow::runUntil([&] {
            if (linesStarting("engine done").empty()) return false;
            for (const std::string& start : c.starts) {
                if (linesStarting(start).empty()) return false;
            }
            return true;
        });
        for (const std::string& start : c.starts) {
            const std::vector<RecordedLog> found = linesStarting(start);
            ASSERT_EQ(found.size(), 1u) << start << (all ? "" : " (not all lines came)");
            EXPECT_EQ(found[0].level, 50);
            EXPECT_EQ(found[0].component, "JS");
        }
        if (c.privateSession) {
            ASSERT_EQ(viewCommand("DeleteView", "view-1"), "Success");
        }
    }
}

// The engine hides what and where of an uncaught error in a file: page ("Script error.", line 0); the
// line says so and how to see them.
TEST_F(ScriptBridge, AnUncaughtErrorOfAFilePageSaysWhyItsDetailsAreMissing) {
    GError* error = nullptr;
    gchar* folder = g_dir_make_tmp("zivo-file-page-XXXXXX", &error);
    ASSERT_NE(folder, nullptr);
    const std::string path = std::string(folder) + "/page.html";
    ASSERT_TRUE(g_file_set_contents(path.c_str(), "<script>null.x;</script>", -1, nullptr));
    ASSERT_EQ(createView("view-1", "file://" + path), "Success");
    const std::string expected = "uncaught exception file://" + path +
                                 ":0: Script error. (the engine withholds what and where for the errors of file: "
                                 "pages; served over http, for example by the page server of zivo-host run, the page "
                                 "shows them)";
    EXPECT_TRUE(GtkTestWindow::runUntil([&] { return !host.logsWithText(expected).empty(); }));
    ASSERT_EQ(viewCommand("DeleteView", "view-1"), "Success");
    g_unlink(path.c_str());
    g_rmdir(folder);
    g_free(folder);
}

TEST_F(ScriptBridge, ConsoleLinesAreBoundedPerSecond) {
    server.addPage("/page", page("<script>for (var i = 0; i < 500; ++i) console.log('flood ' + i);"
                                 "setTimeout(function () { console.log('after'); JSObject.logInfo('flood done'); },"
                                 " 1100);</script>"));
    ASSERT_EQ(createView("view-1", server.url("/page")), "Success");
    ASSERT_TRUE(waitForPageLog("flood done"));
    size_t flood = 0;
    for (const RecordedLog& line : host.logsWithFormat("%s %s")) {
        if (line.text.find(": flood ") != std::string::npos) ++flood;
    }
    EXPECT_EQ(flood, 100u);
    EXPECT_EQ(host.logsWithText("400 console lines of the page were not logged (at most 100 a second)").size(), 1u);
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
    server.addPage("/page", page("<iframe src='/child'></iframe><iframe src='" + other.url("/child") +
                                 "'></iframe>"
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

// A view whose bridge is for named origins relays only what pages of those origins send and delivers
// the host's messages only to them; each side says so once per page.
TEST_F(ScriptBridge, ABridgeForNamedOriginsServesOnlyThem) {
    TestHttpServer other;
    const std::string echo = page(
        "<script>function messageFromNative(name, json) { send('Echo', '<e/>'); }"
        "send('Hello', '<h/>'); send('Hello', '<h/>');</script>");
    server.addPage("/page", echo);
    other.addPage("/page", echo);
    ASSERT_EQ(createView("view-1", server.url("/page"),
                         "<bridgeOrigins> " + server.origin() + "/ HTTPS://App.Example:443 </bridgeOrigins>"),
              "Success");
    ASSERT_TRUE(GtkTestWindow::runUntil([&] { return host.messagesNamed("Hello").size() == 2; }));
    ASSERT_TRUE(waitForLoad(server.url("/page")));
    ASSERT_EQ(sendToPage("Ping"), "Success");
    ASSERT_TRUE(GtkTestWindow::runUntil([&] { return host.messagesNamed("Echo").size() == 1; }));

    ASSERT_EQ(viewCommand("ChangeURL", "view-1", "<initURL>" + other.url("/page") + "</initURL>"), "Success");
    ASSERT_TRUE(waitForLoad(other.url("/page")));
    ASSERT_EQ(sendToPage("Ping"), "Success");
    ASSERT_EQ(sendToPage("Ping"), "Success");
    const std::string notDelivered = "bridge (view \"view-1\") " + other.url("/page") + ": the page is of origin \"" +
                                     other.origin() +
                                     "\", which the view's bridge is not for: the host's messages are not delivered "
                                     "to it";
    ASSERT_TRUE(GtkTestWindow::runUntil([&] { return !host.logsWithText(notDelivered).empty(); }));
    EXPECT_EQ(host.logsWithText(notDelivered).size(), 1u);
    EXPECT_EQ(host.logsWithText("The page of view \"view-1\" is of origin \"" + other.origin() +
                                "\", which its bridge is not for (" + server.origin() +
                                " https://app.example): its messages are not relayed, nor the host's delivered (said "
                                "once per page load)")
                  .size(),
              1u);
    EXPECT_EQ(host.messagesNamed("Hello").size(), 2u);
    EXPECT_EQ(host.messagesNamed("Echo").size(), 1u);
}

TEST_F(ScriptBridge, ABridgeOriginListThatNamesNoOriginFailsCreateView) {
    for (const char* text : {"", "   ", "ftp://a.example", "https://a.example/path", "http://a.example:99999",
                             "https://a.example http://", "app.example"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(createView("view-1", server.url("/page"), std::string("<bridgeOrigins>") + text + "</bridgeOrigins>"),
                  "Failure");
        bool logged = false;
        for (const RecordedLog& line : host.logs()) {
            logged = logged || line.text.rfind("\"CreateView\" failed: its <bridgeOrigins> \"", 0) == 0;
        }
        EXPECT_TRUE(logged);
    }
    EXPECT_TRUE(window->webViews().empty());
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

// The page's function is looked up at each message and called as a method of window, whatever the
// page did to the functions that call others; a page without it gets nothing, and one that throws
// still gets the next message. A child frame's window does not change whose function is called.
TEST_F(ScriptBridge, MessageFromNativeIsLookedUpAtEachMessageAndCalledOnWindow) {
    server.addPage("/child", page("<script>function messageFromNative() { JSObject.logInfo('child got it'); }"
                                  "JSObject.logInfo('child loaded');</script>"));
    server.addPage("/page", page("<script>"
                                 "Reflect.apply = Function.prototype.apply = Function.prototype.call = function () {"
                                 "  throw new Error('replaced');"
                                 "};"
                                 "window.messageFromNative = 42;"
                                 "function define() {"
                                 "  window.messageFromNative = function (name, json) {"
                                 "    var message = JSON.parse(json).command.message;"
                                 "    JSObject.logInfo('got ' + message + ' ' + typeof name + ' ' + typeof json + ' ' +"
                                 "                     (this === window));"
                                 "    if (message === 'Throw') throw new Error('thrown');"
                                 "  };"
                                 "}"
                                 "</script><iframe src='/child'></iframe>"));
    ASSERT_EQ(createView("view-1", server.url("/page")), "Success");
    ASSERT_TRUE(waitForLoad(server.url("/page")));
    ASSERT_TRUE(waitForPageLog("child loaded"));

    ASSERT_EQ(sendToPage("Early"), "Success");
    WebKitWebView* view = window->firstWebView();
    ASSERT_NE(view, nullptr);
    webkit_web_view_evaluate_javascript(view, "define(); JSObject.logInfo('defined')", -1, nullptr, nullptr, nullptr,
                                        nullptr, nullptr);
    ASSERT_TRUE(waitForPageLog("defined"));
    ASSERT_EQ(sendToPage("Throw"), "Success");
    ASSERT_EQ(sendToPage("After"), "Success");
    ASSERT_TRUE(waitForPageLog("got After string string true"));

    std::vector<std::string> got;
    for (const RecordedLog& log : pageLogs()) {
        if (log.text.rfind("got ", 0) == 0 || log.text == "child got it") got.push_back(log.text);
    }
    EXPECT_EQ(got, (std::vector<std::string>{"got Throw string string true", "got After string string true"}));
}

// A page the view goes back to may come back from the engine's cache with its old window: the
// messages after that reach its function, not the function of the page it left (here of another
// origin, whose scripts may not even look at it).
TEST_F(ScriptBridge, MessagesReachThePageTheViewWentBackTo) {
    TestHttpServer other;  // another port: another origin
    const std::pair<TestHttpServer*, const char*> pages[] = {{&server, "a"}, {&other, "b"}};
    for (const auto& [site, name] : pages) {
        site->addPage("/page", page(std::string("<script>function messageFromNative(name, json) {"
                                                "  JSObject.logInfo('") +
                                    name + " got ' + JSON.parse(json).command.message); }</script>"));
    }
    ASSERT_EQ(createView("view-1", server.url("/page")), "Success");
    ASSERT_TRUE(waitForLoad(server.url("/page")));
    ASSERT_EQ(sendToPage("One"), "Success");
    ASSERT_TRUE(waitForPageLog("a got One"));
    ASSERT_EQ(viewCommand("ChangeURL", "view-1", "<initURL>" + other.url("/page") + "</initURL>"), "Success");
    ASSERT_TRUE(waitForLoad(other.url("/page")));
    ASSERT_EQ(sendToPage("Two"), "Success");
    ASSERT_TRUE(waitForPageLog("b got Two"));

    const size_t loadsBefore = notificationsWithStatus("success").size();
    webkit_web_view_evaluate_javascript(window->firstWebView(), "history.back()", -1, nullptr, nullptr, nullptr,
                                        nullptr, nullptr);
    ASSERT_TRUE(GtkTestWindow::runUntil([&] { return notificationsWithStatus("success").size() > loadsBefore; }));
    ASSERT_EQ(notificationsWithStatus("success").back().urlLoaded, server.url("/page"));
    ASSERT_EQ(sendToPage("Three"), "Success");
    ASSERT_TRUE(waitForPageLog("a got Three"));
    EXPECT_FALSE(pageLogged("b got Three"));
}

TEST_F(ScriptBridge, MessagesFromTwoThreadsOfMixedSizesKeepEachThreadsOrderBothWays) {
    constexpr int kPerThread = 5000;
    const int sizes[] = {16, 256, 4096, 65536};
    server.addPage(
        "/page", page("<script>"
                      "var expected = {a: 0, b: 0}, count = 0, broken = '';"
                      "function messageFromNative(name, json) {"
                      "  var command = JSON.parse(json).command, parts = command.requestID.split('-');"
                      "  var sizes = [16, 256, 4096, 65536], n = Number(parts[1]);"
                      "  if (n !== expected[parts[0]] || command.xmlData.f.length !== sizes[n % 4])"
                      "    broken = broken || ('thread ' + parts[0] + ': message ' + expected[parts[0]] + ' was ' + n);"
                      "  expected[parts[0]] = n + 1;"
                      "  if (++count === " +
                      std::to_string(2 * kPerThread) +
                      ") JSObject.logInfo(broken || 'all in order');"
                      "}"
                      "function sendAll() {"
                      "  var sizes = [16, 256, 4096, 65536];"
                      "  for (var i = 0; i < " +
                      std::to_string(2 * kPerThread) +
                      "; ++i)"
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
    server.addPage("/page", page("<script>"
                                 "var expected = 0, broken = '';"
                                 "function messageFromNative(name, json) {"
                                 "  var command = JSON.parse(json).command;"
                                 "  if (command.requestID !== String(expected) || command.xmlData.f !== '" +
                                 filler +
                                 "')"
                                 "    broken = broken || ('message ' + expected + ' was ' + command.requestID);"
                                 "  if (++expected === " +
                                 std::to_string(kCount) +
                                 ")"
                                 "    JSObject.logInfo(broken || 'all in order');"
                                 "}"
                                 "function sendAll() {"
                                 "  for (var i = 0; i < " +
                                 std::to_string(kCount) + "; ++i) send('Seq', '<d><n>' + i + '</n><f>" + filler +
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
