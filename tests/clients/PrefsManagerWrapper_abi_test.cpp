// The preferences client and the local configuration it reads, through the exported class of the
// built libzivo.so with the stand-in host as preferences service.
#include "clients/PrefsManagerWrapper.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "frame/ExternalGatewayBase.h"
#include "support/StandInHost.h"
#include "utils/files/FileUtilsTestSupport.h"

namespace zivo::test {
namespace {

// Stands in front of each request document, so the payloads in the cases leave it out.
constexpr const char* kDeclaration = "<?xml version=\"1.0\"?>";
// The summary after a failed read, which has no configs element at all.
constexpr const char* kEmptySummary = "<?xml version=\"1.0\"?><data/>";

// The calling applet, the service and the application ID have different values, so a field filled
// from the wrong source shows up in the comparison. The flag sets what the client reports as
// encrypted in its requests.
PrefsManagerClientInfo clientInfo(bool encrypted) {
    PrefsManagerClientInfo info;
    info.appletId = "Caller";
    info.appletVersion = "2.1";
    info.appletInstanceId = "caller-1";
    info.serviceId = "PrefsService";
    info.serviceVersion = "1.0";
    info.appID = "A";
    info.encrypted = encrypted;
    return info;
}

// The wrapper is built with a pointer to the gateway before SetUp registers the host callbacks
// there. It must therefore find the transport when a call is made, not when it is constructed. The
// gateway is declared first so that it outlives the wrapper.
class PrefsManagerAbi : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(host.loaded()) << host.loadError();
        const InitializationStructure record = StandInHost::callbackRecord();
        gateway.registerHost(&record);
    }

    // The one message the call sent; fails the test when there was not exactly one.
    RecordedMessage onlyMessage() const {
        const std::vector<RecordedMessage> sent = host.messages();
        // A non-fatal check, because a fatal one cannot be used in a function that returns a
        // value. With no message, the default record is returned and the caller's comparisons fail
        // without reading an empty vector.
        EXPECT_EQ(sent.size(), 1u);
        return sent.empty() ? RecordedMessage{} : sent.front();
    }

    // The client looks for the path in the output element below data. The path is inserted
    // unescaped, so it must not contain XML special characters.
    void answerPathWith(const std::string& path) {
        host.setReply("GetLocalConfigXmlPath", "<data><output>" + path + "</output></data>");
    }

    StandInHost host;
    ExternalGatewayBase gateway;
    PrefsManagerWrapper prefs{&gateway, clientInfo(false)};
};

TEST_F(PrefsManagerAbi, EachRequestSendsItsDocumentToTheService) {
    // Encryption is a property of the client, not an argument of the calls, so a second wrapper is
    // needed to see the flag as true.
    PrefsManagerWrapper encrypted(&gateway, clientInfo(true));
    std::string value;
    struct Case {
        const char* what;
        std::function<void()> call;
        const char* name;
        std::string payload;
    };
    // The payloads are compared as whole strings, so the order of the elements counts. The global
    // element is written when the flag is true and left out when it is false. Both forms of save
    // send the same document, without the encrypted flag. Text that already looks escaped is
    // escaped again, so its ampersand becomes an entity a second time.
    const std::vector<Case> cases = {
        {"getValue", [&] { prefs.getValue("k", "d", value, false); }, "GetValue",
         "<wexaprefs><appID>A</appID><key>k</key><default>d</default><encrypted>false</encrypted></wexaprefs>"},
        {"getValue global", [&] { prefs.getValue("k", "d", value, true); }, "GetValue",
         "<wexaprefs><appID>A</appID><key>k</key><default>d</default><encrypted>false</encrypted>"
         "<global>true</global></wexaprefs>"},
        {"setValue encrypted", [&] { encrypted.setValue("k", "v", true, false); }, "SetValue",
         "<wexaprefs><appID>A</appID><key>k</key><value>v</value><encrypted>true</encrypted>"
         "<persist>true</persist></wexaprefs>"},
        {"setValue global", [&] { prefs.setValue("k", "v", false, true); }, "SetValue",
         "<wexaprefs><appID>A</appID><key>k</key><value>v</value><encrypted>false</encrypted>"
         "<persist>false</persist><global>true</global></wexaprefs>"},
        {"clearValue", [&] { prefs.clearValue("k", false); }, "ClearValue",
         "<wexaprefs><appID>A</appID><key>k</key><encrypted>false</encrypted></wexaprefs>"},
        {"clearPrefCache global", [&] { encrypted.clearPrefCache(true); }, "ClearPrefCache",
         "<wexaprefs><appID>A</appID><encrypted>true</encrypted><global>true</global></wexaprefs>"},
        {"save(true)", [&] { prefs.save(true); }, "Save", "<wexaprefs><appID>A</appID></wexaprefs>"},
        {"save(false)", [&] { prefs.save(false); }, "Save", "<wexaprefs><appID>A</appID></wexaprefs>"},
        {"getKOVAConfigXmlPath", [&] { prefs.getKOVAConfigXmlPath(value); }, "GetLocalConfigXmlPath",
         "<wexaprefs><appID>A</appID></wexaprefs>"},
        {"key and value escaped", [&] { prefs.setValue("a&b<c>", "<x/>&amp;", true, false); }, "SetValue",
         "<wexaprefs><appID>A</appID><key>a&amp;b&lt;c&gt;</key><value>&lt;x/&gt;&amp;amp;</value>"
         "<encrypted>false</encrypted><persist>true</persist></wexaprefs>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the previous case's message, since onlyMessage() accepts exactly one.
        host.reset();
        c.call();
        const RecordedMessage sent = onlyMessage();
        // The target fields come from the service part of the client information and the source
        // fields from the applet part. The target instance and the request ID stay empty, and the
        // message is sent synchronously.
        EXPECT_EQ(sent.fields.message, c.name);
        EXPECT_EQ(sent.fields.xmlData, kDeclaration + c.payload);
        EXPECT_EQ(sent.fields.targetType, "Applet");
        EXPECT_EQ(sent.fields.targetID, "PrefsService");
        EXPECT_EQ(sent.fields.targetVersion, "1.0");
        EXPECT_EQ(sent.fields.targetInstanceID, "");
        EXPECT_EQ(sent.fields.sourceID, "Caller");
        EXPECT_EQ(sent.fields.sourceVersion, "2.1");
        EXPECT_EQ(sent.fields.sourceInstanceID, "caller-1");
        EXPECT_EQ(sent.fields.requestID, "");
        EXPECT_EQ(sent.fields.isAsync, 0);
    }
}

TEST_F(PrefsManagerAbi, RepliesDecideTheResults) {
    struct Case {
        const char* name;
        std::optional<std::string> reply;  // nullopt: the host answers null
        bool success;                      // setValue, clearValue and save
    };
    // Setting, clearing and saving succeed on the exact reply "Success". A different case, a
    // trailing space, an empty reply or a null one all mean failure.
    const std::vector<Case> cases = {
        {"Success", "Success", true}, {"lower case", "success", false}, {"padded", "Success ", false},
        {"empty", "", false},         {"null", std::nullopt, false},    {"other", "Failure", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.reset();
        // All five messages get the same reply, so one case covers the strict calls and the
        // lenient ones together.
        for (const char* name : {"SetValue", "ClearValue", "Save", "GetValue", "ClearPrefCache"}) {
            if (c.reply) {
                host.setReply(name, *c.reply);
            } else {
                host.setNullReply(name);
            }
        }
        EXPECT_EQ(prefs.setValue("k", "v", true), c.success);
        EXPECT_EQ(prefs.clearValue("k"), c.success);
        EXPECT_EQ(prefs.save(), c.success);
        // These two calls do not judge the reply, so even "Failure" or null counts as success once
        // the message was sent.
        EXPECT_TRUE(prefs.clearPrefCache());
        std::string value = "before";
        EXPECT_TRUE(prefs.getValue("k", "d", value));
        // The reply itself becomes the value. A null reply yields an empty string, not the default
        // "d" and not the old content.
        EXPECT_EQ(value, c.reply.value_or(""));
    }
}

TEST_F(PrefsManagerAbi, WithoutTransportNothingClaimsSuccess) {
    ExternalGatewayBase silent;  // a host that gave no send callback
    // The cast is needed because the elements of a braced list in a range loop must share one
    // type, and a bare nullptr has another.
    for (ExternalGatewayBase* noTransport : {static_cast<ExternalGatewayBase*>(nullptr), &silent}) {
        SCOPED_TRACE(noTransport ? "no send callback" : "no gateway");
        host.reset();
        PrefsManagerWrapper cut(noTransport, clientInfo(false));
        std::string value = "untouched";
        std::string reply = "untouched";
        EXPECT_FALSE(cut.getValue("k", "d", value));
        EXPECT_FALSE(cut.getKOVAConfigXmlPath(reply));
        // The reading calls leave their output alone when they fail, so a caller keeps what it
        // had.
        EXPECT_EQ(value, "untouched");
        EXPECT_EQ(reply, "untouched");
        EXPECT_FALSE(cut.setValue("k", "v", true));
        EXPECT_FALSE(cut.clearValue("k"));
        EXPECT_FALSE(cut.clearPrefCache());
        EXPECT_FALSE(cut.save());
        // Unlike the calls above, the low-level send empties its reply on failure. It has to run
        // after the check that the reply was untouched.
        EXPECT_FALSE(cut.sendMessageFromClient("GetValue", "<x/>", reply));
        EXPECT_EQ(reply, "");
        // The failed read still sets the summary, so it never stays without a valid document.
        EXPECT_FALSE(cut.initLocalConfig());
        EXPECT_EQ(cut.localConfigSummaryXml, kEmptySummary);
        EXPECT_TRUE(host.messages().empty());
    }
}

TEST_F(PrefsManagerAbi, LocalConfigurationIsReadFromThePathTheServiceGives) {
    zivo::test::files::TempFolder folder;
    const std::string content =
        "<?xml version=\"1.0\"?>\n<root><WEXAConfig>\n"
        "  <config>\n"
        "    <namespace name=\"net\"><entry name=\"timeout\">30</entry><entry name=\"timeout\">60</entry>"
        "<entry name=\"proxy\">a&amp;b</entry><entry name=\"empty\"/></namespace>\n"
        "    <namespace name=\"ui\"><entry name=\"layout\"><a>1</a><b>2</b></entry></namespace>\n"
        "  </config>\n"
        "  <redirections><hostRedirections>"
        "<link><from>https://alpha</from><to>https://beta:8443</to></link>"
        "</hostRedirections></redirections>\n"
        "</WEXAConfig></root>\n";
    answerPathWith(folder.file("localconfig.xml", content));

    ASSERT_TRUE(prefs.initLocalConfig());
    const RecordedMessage sent = onlyMessage();
    EXPECT_EQ(sent.fields.message, "GetLocalConfigXmlPath");
    EXPECT_EQ(prefs.localConfigFileContent, content);
    EXPECT_EQ(prefs.localConfigSummaryXml,
              "<?xml "
              "version=\"1.0\"?><data><configs><net><timeout>30</timeout><timeout>60</timeout><proxy>a&amp;amp;b</"
              "proxy></net>"
              "<ui><layout>&lt;a&gt;1&lt;/a&gt;</layout></ui></configs><redirections><hostRedirections><link>"
              "<from>https://alpha</from><to>https://beta:8443</to></link></hostRedirections></redirections></data>");

    struct Lookup {
        const char* ns;
        const char* name;
        std::string expected;
    };
    for (const Lookup& l :
         {Lookup{"net", "timeout", "30"}, Lookup{"net", "proxy", "a&amp;b"}, Lookup{"ui", "layout", "<a>1</a>"},
          Lookup{"net", "empty", "x"}, Lookup{"net", "missing", "x"}, Lookup{"none", "timeout", "x"}}) {
        EXPECT_EQ(prefs.getNamespaceProperty(l.ns, l.name, "x"), l.expected) << l.ns << "/" << l.name;
    }
    EXPECT_EQ(prefs.getNamespaceProperty("none", "timeout", nullptr), "");
    EXPECT_EQ(prefs.getRedirectionUrl("https://alpha/p/q?z"), "https://beta:8443/p/q?z");
    EXPECT_EQ(prefs.getRedirectionUrl("https://alphabet/p"), "https://alphabet/p");
}

TEST_F(PrefsManagerAbi, ASecondReadOnlyAddsKeys) {
    zivo::test::files::TempFolder folder;
    const std::string first =
        "<WEXAConfig><config><namespace name=\"net\"><e name=\"timeout\">30</e></namespace></config>"
        "<redirections><hostRedirections><link><from>alpha</from><to>gamma</to></link></hostRedirections>"
        "</redirections></WEXAConfig>";
    const std::string path = folder.file("localconfig.xml", first);
    answerPathWith(path);
    ASSERT_TRUE(prefs.initLocalConfig());

    folder.file("localconfig.xml",
                "<WEXAConfig><config><namespace name=\"net\"><e name=\"timeout\">60</e><e name=\"retries\">3</e>"
                "</namespace></config><redirections><hostRedirections><link><from>alpha</from><to>delta</to>"
                "</link></hostRedirections></redirections></WEXAConfig>");
    ASSERT_TRUE(prefs.initLocalConfig());
    EXPECT_EQ(prefs.getNamespaceProperty("net", "timeout", "x"), "30");
    EXPECT_EQ(prefs.getNamespaceProperty("net", "retries", "x"), "3");
    EXPECT_EQ(prefs.getRedirectionUrl("https://alpha/alpha/"), "https://gamma/gamma/");
    EXPECT_EQ(prefs.localConfigFileContent, first);  // the content is kept from the first read
    EXPECT_NE(prefs.localConfigSummaryXml.find("<retries>3</retries>"), std::string::npos);  // the last read's summary
}

TEST_F(PrefsManagerAbi, EveryFailureLeavesTheEmptySummaryAndTheTables) {
    zivo::test::files::TempFolder folder;
    const std::string good =
        folder.file("good.xml",
                    "<WEXAConfig><config><namespace name=\"net\"><e name=\"timeout\">30</e></namespace></config>"
                    "</WEXAConfig>");
    const std::string malformed = folder.file("bad.xml", "<WEXAConfig><config>");
    const std::string oversized =
        folder.file("big.xml", "<WEXAConfig>" + std::string(17u << 20, ' ') + "</WEXAConfig>");
    answerPathWith(good);
    ASSERT_TRUE(prefs.initLocalConfig());
    const std::string keptContent = prefs.localConfigFileContent;

    struct Case {
        const char* what;
        std::optional<std::string> reply;  // nullopt: the host answers null
    };
    const std::vector<Case> cases = {
        {"no reply", std::nullopt},
        {"reply not XML", "/etc/zivo/localconfig.xml"},
        {"no output", "<data><path>" + good + "</path></data>"},
        {"empty output", "<data><output></output></data>"},
        {"missing file", "<data><output>" + folder.at("missing.xml") + "</output></data>"},
        {"a folder", "<data><output>" + folder.path() + "</output></data>"},
        {"malformed file", "<data><output>" + malformed + "</output></data>"},
        {"file over the size cap", "<data><output>" + oversized + "</output></data>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        prefs.localConfigSummaryXml = "stale";
        if (c.reply) {
            host.setReply("GetLocalConfigXmlPath", *c.reply);
        } else {
            host.setNullReply("GetLocalConfigXmlPath");
        }
        EXPECT_FALSE(prefs.initLocalConfig());
        EXPECT_EQ(prefs.localConfigSummaryXml, kEmptySummary);
        EXPECT_EQ(prefs.getNamespaceProperty("net", "timeout", "x"), "30");
        EXPECT_EQ(prefs.localConfigFileContent, keptContent);
    }
}

}  // namespace
}  // namespace zivo::test
