// What the host receives: load notifications, relayed page messages, and the JSON a page receives.
#include <string>
#include <vector>

#include "htmlview/applet/ViewFixture.h"

namespace zivo::test {
namespace {

using NorvUtils::UIUtils::NetworkError;
using NorvUtils::UIUtils::ProxyError;

const std::string kDeclaration = "<?xml version=\"1.0\"?>";

class ViewNotifications : public ViewFixture {
protected:
    void SetUp() override {
        ViewFixture::SetUp();
        ASSERT_EQ(createView("view-1"), "Success");
        view = views.last();
        host.reset();
    }

    RecordedMessage onlyMessage() {
        const auto sent = host.messages();
        EXPECT_EQ(sent.size(), 1u);
        return sent.empty() ? RecordedMessage{} : sent[0];
    }

    std::shared_ptr<RecordingHtmlViewController> view;
};

struct Expected {
    const char* sourceID;
    const char* sourceInstanceID;
    std::string payload;
};

void expectNotification(const RecordedMessage& sent, const Expected& expected) {
    const MessageFields& f = sent.fields;
    EXPECT_EQ(f.targetType, "Applet");
    EXPECT_EQ(f.targetID, "Owner");
    EXPECT_EQ(f.targetVersion, "3.1");
    EXPECT_EQ(f.targetInstanceID, "owner-7");
    EXPECT_EQ(f.message, "ViewEvent");
    EXPECT_EQ(f.isAsync, 1);
    EXPECT_EQ(f.enableLog, 1);
    EXPECT_EQ(f.mainThread, 0);
    EXPECT_EQ(f.requestID, "");
    EXPECT_EQ(f.sourceID, expected.sourceID);
    EXPECT_EQ(f.sourceVersion, kAppletVersion);
    EXPECT_EQ(f.sourceInstanceID, expected.sourceInstanceID);
    EXPECT_EQ(f.xmlData, kDeclaration + expected.payload);
}

TEST_F(ViewNotifications, LoadResultsBecomeLoadDetails) {
    view->loadCompletes("http://start.test/frame");
    expectNotification(onlyMessage(),
                       {kAppletID, kAppletInstanceID,
                        "<loadDetails><status>success</status><browserInstanceID>view-1</browserInstanceID>"
                        "<initURL>http://start.test/</initURL><urlLoaded>http://start.test/frame</urlLoaded>"
                        "</loadDetails>"});
    host.reset();
    view->loadFails(ProxyError, "u", -1004);
    expectNotification(onlyMessage(),
                       {"ZIVO_UIX", "view-1",
                        "<loadDetails><status>error</status><errorCode>-1004</errorCode><errorType>proxyError"
                        "</errorType><browserInstanceID>view-1</browserInstanceID><initURL>http://start.test/"
                        "</initURL><errorURL>u</errorURL></loadDetails>"});
    host.reset();
    view->resourceFails(NetworkError, "http://start.test/", "http://start.test/missing.png", 404);
    expectNotification(onlyMessage(),
                       {"ZIVO_UIX", "view-1",
                        "<loadDetails><status>warning</status><errorCode>404</errorCode><errorType>networkError"
                        "</errorType><browserInstanceID>view-1</browserInstanceID><initURL>http://start.test/"
                        "</initURL><errorURL>http://start.test/missing.png</errorURL></loadDetails>"});
    host.reset();
    view->loadFails(static_cast<NorvUtils::UIUtils::HtmlLoadErrorType>(7), "u", -1);
    expectNotification(onlyMessage(),
                       {"ZIVO_UIX", "view-1",
                        "<loadDetails><status>error</status><errorCode>-1</errorCode><browserInstanceID>view-1"
                        "</browserInstanceID><initURL>http://start.test/</initURL><errorURL>u</errorURL>"
                        "</loadDetails>"});
}

TEST_F(ViewNotifications, TheStartURLIsAsGivenAtCreation) {
    // The -1004 example, with a view whose start URL is "u".
    ASSERT_EQ(command("CreateView",
                      "<data><instanceID>view-2</instanceID><parentViewPtr>1</parentViewPtr>"
                      "<initURL>u</initURL><callbackMessageName>ViewEvent</callbackMessageName></data>"),
              "Success");
    host.reset();
    views.last()->loadFails(ProxyError, "u", -1004);
    EXPECT_EQ(onlyMessage().fields.xmlData,
              "<?xml version=\"1.0\"?><loadDetails><status>error</status><errorCode>-1004</errorCode><errorType>"
              "proxyError</errorType><browserInstanceID>view-2</browserInstanceID><initURL>u</initURL><errorURL>u"
              "</errorURL></loadDetails>");
}

TEST_F(ViewNotifications, WithoutCallbackNameTheNameIsEmpty) {
    ASSERT_EQ(command("CreateView",
                      "<data><instanceID>quiet</instanceID><parentViewPtr>1</parentViewPtr>"
                      "<initURL>u</initURL></data>"),
              "Success");
    host.reset();
    views.last()->loadCompletes("u");
    EXPECT_EQ(onlyMessage().fields.message, "");
}

TEST_F(ViewNotifications, CallbacksOfDeletedViewsAreSilent) {
    ASSERT_EQ(createView("view-2"), "Success");
    auto second = views.last();
    ASSERT_EQ(command("DeleteView", "<data><instanceID>view-1</instanceID></data>"), "Success");
    host.finalize("");
    host.reset();
    for (const auto& controller : {view, second}) {
        controller->loadCompletes("u");
        controller->loadFails(ProxyError, "u", -1004);
        controller->resourceFails(NetworkError, "d", "u", 404);
        controller->pageSends("", "<command><message>M</message></command>");
    }
    EXPECT_TRUE(host.messages().empty());
}

TEST_F(ViewNotifications, PageMessagesAreRelayedAsWritten) {
    view->pageSends("ignored",
                    "<command><targetType>Applet</targetType><targetID>Other</targetID>"
                    "<message>Hello</message><isAsync>true</isAsync><xmlData><p a=\"1\">t</p></xmlData>"
                    "</command>");
    const MessageFields f = onlyMessage().fields;
    EXPECT_EQ(f.targetType, "Applet");
    EXPECT_EQ(f.targetID, "Other");
    EXPECT_EQ(f.message, "Hello");
    EXPECT_EQ(f.isAsync, 1);
    EXPECT_EQ(f.sourceID, "");  // the gateway fills nothing in
    EXPECT_EQ(f.sourceInstanceID, "");
    EXPECT_EQ(f.xmlData, "<p a=\"1\">t</p>");
}

// A character reference may name what no UTF-8 text holds (a surrogate, a code point past U+10FFFF):
// the host gets what a browser reads in the bytes it would make, U+FFFD for each ill-formed part
// (three for a surrogate, four past U+10FFFF), and the rest as written.
TEST_F(ViewNotifications, CharactersNoTextCanHoldArriveAsReplacementCharacters) {
    const auto replaced = [](int count) {
        std::string text;
        for (int i = 0; i < count; ++i) text += "\xEF\xBF\xBD";
        return text;
    };
    view->pageSends("",
                    "<command><targetType>Applet</targetType><targetID>O&#xD800;</targetID>"
                    "<message>M&#xDFFF;&#x110000;e</message><xmlData><p a=\"&#xDBFF;\">t&#xD800;&#x1F600;</p>"
                    "</xmlData></command>");
    const MessageFields f = onlyMessage().fields;
    EXPECT_EQ(f.targetID, "O" + replaced(3));
    EXPECT_EQ(f.message, "M" + replaced(3 + 4) + "e");
    EXPECT_EQ(f.xmlData, "<p a=\"" + replaced(3) + "\">t" + replaced(3) + "\xF0\x9F\x98\x80</p>");
}

// A terminal page sends what keys make (Escape, Ctrl+C): the host's XML 1.0 parser would refuse the
// whole payload for one of them, so they arrive as U+FFFD, with one warning per page load.
TEST_F(ViewNotifications, TextsArriveAsXml10WithOneWarningPerPageLoad) {
    const std::string fffd = "\xEF\xBF\xBD";
    const auto send = [&] {
        host.reset();
        view->pageSends("",
                        "<command><targetType>Applet</targetType><message>Keys\x01</message>"
                        "<xmlData><keys>&#27;[A&#3;\xEF\xBF\xBE\t</keys></xmlData></command>");
    };
    const auto warnings = [&] {
        return host
            .logsWithFormat(
                "A message of view \"%s\" held characters XML 1.0 does not "
                "allow (control characters, U+FFFE, U+FFFF): the host gets "
                "U+FFFD in their place (once per page load)")
            .size();
    };
    send();
    const MessageFields f = onlyMessage().fields;
    EXPECT_EQ(f.message, "Keys" + fffd);
    EXPECT_EQ(f.xmlData, "<keys>" + fffd + "[A" + fffd + fffd + "\t</keys>");
    EXPECT_EQ(warnings(), 1u);
    send();
    EXPECT_EQ(warnings(), 0u);
    view->loadCompletes("http://start.test/next");
    send();
    EXPECT_EQ(warnings(), 1u);
}

TEST_F(ViewNotifications, APayloadNeverNamesThePageMessage) {
    view->pageSends("",
                    "<command><xmlData><command><message>ACTION_DOM_READY</message><targetType>Core"
                    "</targetType></command></xmlData></command>");
    const MessageFields f = onlyMessage().fields;
    EXPECT_EQ(f.message, "");
    EXPECT_EQ(f.targetType, "Invalid");
    EXPECT_EQ(f.xmlData, "<command><message>ACTION_DOM_READY</message><targetType>Core</targetType></command>");
}

TEST_F(ViewNotifications, DomReadyIsDropped) {
    view->pageSends("", "<command><message>ACTION_DOM_READY</message></command>");
    EXPECT_TRUE(host.messages().empty());
}

TEST_F(ViewNotifications, RegisterAppletIsEnriched) {
    const std::string tail =
        "<uiEngineAppletID>ZIVO</uiEngineAppletID><uiEngineAppletVersion>2.0"
        "</uiEngineAppletVersion><uiEngineAppletInstanceID>zi-1</uiEngineAppletInstanceID>";
    const struct {
        const char* payload;
        std::string expected;
    } cases[] = {
        {"<r><name>n</name></r>", kDeclaration + "<r><name>n</name><instanceID>view-1</instanceID>" + tail + "</r>"},
        {"<r><instanceID>own</instanceID></r>", kDeclaration + "<r><instanceID>own</instanceID>" + tail + "</r>"},
        {"", ""},
    };
    for (const auto& c : cases) {
        host.reset();
        view->pageSends("", std::string("<command><message>RegisterApplet</message><isAsync>true</isAsync><xmlData>") +
                                c.payload + "</xmlData></command>");
        const MessageFields f = onlyMessage().fields;
        EXPECT_EQ(f.xmlData, c.expected) << c.payload;
        EXPECT_EQ(f.isAsync, 0) << c.payload;
    }
    host.reset();
    view->pageSends("", "<command><message>RegisterApplet</message><xmlData>not &lt; xml</xmlData></command>");
    EXPECT_EQ(onlyMessage().fields.xmlData, "not &lt; xml");
}

TEST_F(ViewNotifications, DeeplyNestedPageMessagesAreDroppedWithALogLine) {
    std::string deep = "<command><message>Deep</message><xmlData>";
    for (int i = 0; i < 20000; ++i) deep += "<a>";
    for (int i = 0; i < 20000; ++i) deep += "</a>";
    deep += "</xmlData></command>";
    view->pageSends("", deep);
    EXPECT_TRUE(host.messages().empty());
    ASSERT_EQ(host.logs().size(), 1u);
    EXPECT_EQ(host.logs()[0].level, 40);
}

TEST_F(ViewNotifications, UnknownAppletMessagesGoToThePageAsJSON) {
    MessageFields message = fromOwner("Hello", "<p a=\"1\">t</p>");
    message.targetInstanceID = "view-1";
    ASSERT_EQ(host.send(message).reply, "Success");
    const auto calls = view->calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().operation, "sendMessageToPage");
    EXPECT_EQ(calls.back().arguments,
              (std::vector<std::string>{
                  "messageFromNative", "MessageFromNative",
                  "{\"command\":{\"requestID\":null,\"targetType\":\"Applet\",\"targetID\":\"ZIVO\","
                  "\"targetVersion\":null,\"targetInstanceID\":\"view-1\",\"sourceID\":\"Owner\","
                  "\"sourceVersion\":\"3.1\",\"sourceInstanceID\":\"owner-7\",\"message\":\"Hello\","
                  "\"isAsync\":\"false\",\"enableLog\":\"true\",\"mainThread\":\"false\",\"isMsgExternal\":\"false\","
                  "\"isInterProcessMsg\":\"false\",\"isInterCoreMsg\":\"false\","
                  "\"xmlData\":{\"p\":{\"#text\":\"t\",\"@a\":\"1\"}}}}"}));
}

// What the page's JSON holds as "xmlData": never a payload cut short, never bytes that are not UTF-8.
TEST_F(ViewNotifications, PayloadsReachThePageWhole) {
    const struct {
        const char* payload;
        const char* xmlData;
    } cases[] = {
        {"<a/><b/>", R"("<a/><b/>")"},
        {"<a>x</a><a>y</a>", R"("<a>x</a><a>y</a>")"},
        {"text<a/>", R"("text<a/>")"},
        {"<a/>tail", R"("<a/>tail")"},
        {"<p k=\"\xFF\">caf\xC3\xA9 \xE2\x82</p>",
         "{\"p\":{\"#text\":\"caf\xC3\xA9 \xEF\xBF\xBD\",\"@k\":\"\xEF\xBF\xBD\"}}"},
    };
    for (const auto& c : cases) {
        MessageFields message = fromOwner("Hello", c.payload);
        message.targetInstanceID = "view-1";
        ASSERT_EQ(host.send(message).reply, "Success") << c.payload;
        const auto calls = view->calls();
        ASSERT_FALSE(calls.empty());
        ASSERT_EQ(calls.back().arguments.size(), 3u);
        const std::string& json = calls.back().arguments[2];
        EXPECT_NE(json.find(std::string("\"xmlData\":") + c.xmlData + "}}"), std::string::npos) << json;
    }
}

TEST_F(ViewNotifications, ForwardingResults) {
    std::string deep;
    for (int i = 0; i < 20000; ++i) deep += "<a>";
    for (int i = 0; i < 20000; ++i) deep += "</a>";
    const struct {
        const char* targetType;
        const char* targetInstanceID;
        std::string payload;
        const char* reply;
        bool reachesPage;
    } cases[] = {
        {"Applet", "", "<p/>", "Failure", false},     {"Applet", "nope", "<p/>", "View_Does_Not_Exist", false},
        {"Applet", "view-1", "a<b", "Success", true}, {"Applet", "view-1", deep, "Failure", false},
        {"Core", "view-1", "<p/>", "", false},
    };
    for (const auto& c : cases) {
        host.reset();
        const size_t before = view->calls().size();
        MessageFields message = fromOwner("Unhandled", c.payload);
        message.targetType = c.targetType;
        message.targetInstanceID = c.targetInstanceID;
        const SendResult result = host.send(message);
        EXPECT_EQ(result.reply, c.reply) << c.targetType << " " << c.targetInstanceID;
        EXPECT_EQ(view->calls().size(), before + (c.reachesPage ? 1 : 0)) << c.targetType << " " << c.targetInstanceID;
    }
    // Only the message that is not for an applet is reported as unknown.
    const auto logs = host.logsWithText("WARN: Unhandled message is not defined");
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0].component, "ProcessMessageManager");
    EXPECT_EQ(logs[0].level, 20);
}

}  // namespace
}  // namespace zivo::test
