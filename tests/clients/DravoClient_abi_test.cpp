// The command-center client through the exported class of the built libzivo.so, with the stand-in
// host as command center.
#include "clients/DravoClient.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "frame/ExternalGatewayBase.h"
#include "support/StandInHost.h"

namespace zivo::test {
namespace {

// Logs are looked up by the unexpanded format, so the lookup finds the entry whatever status was
// logged. The expanded text is compared separately.
constexpr const char* kStatusFormat = "Inside isBravInstallerRunning. Running status: %s";

class DravoClientAbi : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(host.loaded()) << host.loadError();
        ASSERT_TRUE(host.initialize());  // delivers the log function
        // Drops what the host recorded during initialization, so that the tests count only their
        // own messages. The log function stays in place, which the installer test relies on.
        host.reset();
        const InitializationStructure record = StandInHost::callbackRecord();
        gateway.registerHost(&record);
    }

    // A fatal assertion is not possible in a function that returns a value, so a wrong count is
    // reported and an empty message is returned in place of reading past the end.
    RecordedMessage onlyMessage() const {
        const std::vector<RecordedMessage> sent = host.messages();
        EXPECT_EQ(sent.size(), 1u);
        return sent.empty() ? RecordedMessage{} : sent.front();
    }

    // The instance id is a parameter because the installer query sends an empty one, while the
    // other requests send the client's own.
    void expectSource(const MessageFields& fields, const char* instanceID) const {
        EXPECT_EQ(fields.targetType, "Dravo");
        EXPECT_EQ(fields.sourceID, "Caller");
        EXPECT_EQ(fields.sourceVersion, "2.1");
        EXPECT_EQ(fields.sourceInstanceID, instanceID);
    }

    StandInHost host;
    ExternalGatewayBase gateway;
    // This has to stay below the gateway, whose address it takes, because members are constructed
    // in the order of declaration. The client exists before SetUp registers the host, so it must
    // look for the callback when it sends and not when it is built.
    DravoClient client{&gateway, DravoClientInfo{"Caller", "2.1", "caller-1"}};
};

TEST_F(DravoClientAbi, RelaysGoToTheirEndpointsWithoutWaitingForAnAnswer) {
    struct Case {
        const char* what;
        std::function<bool()> relay;
        const char* targetID;
        const char* targetVersion;
        const char* targetInstanceID;
    };
    // Only the raw relay takes a version and an instance from its caller. The named ones set a
    // fixed target id and leave both empty.
    const std::vector<Case> cases = {
        {"raw", [&] { return client.sendMessageToDravo("m", "<d/>", "X", "3", "x-1"); }, "X", "3", "x-1"},
        {"Tessel", [&] { return client.sendMessageToTessel("m", "<d/>"); }, "TESL", "", ""},
        {"Quillo", [&] { return client.sendMessageToQuillo("m", "<d/>"); }, "QUIL", "", ""},
        {"VEL process", [&] { return client.sendMessageToVELProcess("m", "<d/>"); }, "VELP", "", ""},
        {"broadcast", [&] { return client.sendBroadcastMessage("m", "<d/>"); }, "Broadcast", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host.reset();
        // A relay reports that the message went out, so even the answer "0" has to give true.
        host.setReply("m", "0");  // not looked at
        EXPECT_TRUE(c.relay());
        const RecordedMessage sent = onlyMessage();
        expectSource(sent.fields, "caller-1");
        EXPECT_EQ(sent.fields.message, "m");
        EXPECT_EQ(sent.fields.xmlData, "<d/>");
        EXPECT_EQ(sent.fields.targetID, c.targetID);
        EXPECT_EQ(sent.fields.targetVersion, c.targetVersion);
        EXPECT_EQ(sent.fields.targetInstanceID, c.targetInstanceID);
        EXPECT_EQ(sent.fields.isAsync, 1);
    }
    host.reset();
    // An empty message name is refused before the host is reached, in the raw relay and in a named
    // one alike.
    EXPECT_FALSE(client.sendMessageToDravo("", "<d/>", "X", "", ""));
    EXPECT_FALSE(client.sendMessageToTessel("", "<d/>"));
    EXPECT_TRUE(host.messages().empty());
}

TEST_F(DravoClientAbi, LaunchSendsItsDocumentAndCountsOnlyOne) {
    struct Case {
        const char* what;
        bool focus;
        const char* cmdLine;
        bool async;
        std::optional<std::string> reply;
        bool result;
        // Null where the case is about the result alone and the document is not compared.
        const char* payload;
    };
    // A launch that waits succeeds only on "1", so "0" and no answer both give false. An
    // asynchronous one returns true in both of those cases. The second case also shows the
    // escaping: "-a &b" goes out as "-a &amp;b".
    const std::vector<Case> cases = {
        {"launched", true, "", false, "1", true,
         "<?xml version=\"1.0\"?><xmlData><specifier>S</specifier><focus>1</focus><cmdLine></cmdLine></xmlData>"},
        {"refused", false, "-a &b", false, "0", false,
         "<?xml version=\"1.0\"?><xmlData><specifier>S</specifier><focus>0</focus><cmdLine>-a &amp;b</cmdLine>"
         "</xmlData>"},
        {"no answer", true, "", false, std::nullopt, false, nullptr},
        {"async, any answer", true, "", true, "0", true, nullptr},
        {"async, no answer", true, "", true, std::nullopt, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host.reset();
        if (c.reply) host.setReply("launchAppEx", *c.reply);
        EXPECT_EQ(client.launchAppEx("S", c.focus, c.cmdLine, c.async), c.result);
        const RecordedMessage sent = onlyMessage();
        expectSource(sent.fields, "caller-1");
        EXPECT_EQ(sent.fields.message, "launchAppEx");
        EXPECT_EQ(sent.fields.targetID, "");
        EXPECT_EQ(sent.fields.isAsync, c.async ? 1 : 0);
        if (c.payload) {
            EXPECT_EQ(sent.fields.xmlData, c.payload);
        }
    }
}

TEST_F(DravoClientAbi, QueriesReadTheirReplies) {
    struct Case {
        const char* reply;
        bool running;  // and installed
        int32_t processID;
    };
    // One reply is read in three ways. The yes-or-no queries accept only "1", so "true" and "317"
    // give false. The process id skips leading blanks and stops at the first character that is no
    // digit, so " 42x" gives 42 and "true" gives 0.
    for (const Case& c : {Case{"1", true, 1}, Case{"true", false, 0}, Case{"317", false, 317}, Case{"", false, 0},
                          Case{" 42x", false, 42}}) {
        SCOPED_TRACE(c.reply);
        host.reset();
        // All four queries get the same text, so the differences between their results come from
        // how each one reads it.
        for (const char* name : {"isAppRunningEx", "isAppInstalledEx", "getProcessIdEx", "getAppPathEx"}) {
            host.setReply(name, c.reply);
        }
        EXPECT_EQ(client.isAppRunningEx("org.example.App"), c.running);
        EXPECT_EQ(client.isAppInstalledEx("org.example.App"), c.running);
        EXPECT_EQ(client.getProcessIdEx("org.example.App"), c.processID);
        // The path is the reply itself, with blanks and trailing characters kept.
        EXPECT_EQ(client.getAppPathEx("org.example.App"), c.reply);
        const std::vector<RecordedMessage> sent = host.messages();
        ASSERT_EQ(sent.size(), 4u);
        for (const RecordedMessage& m : sent) {
            expectSource(m.fields, "caller-1");
            EXPECT_EQ(m.fields.xmlData, "org.example.App");
            EXPECT_EQ(m.fields.targetID, "");
            EXPECT_EQ(m.fields.isAsync, 0);
        }
    }
    host.reset();
    EXPECT_FALSE(client.isAppRunningEx(""));
    EXPECT_FALSE(client.isAppInstalledEx(""));
    EXPECT_EQ(client.getProcessIdEx(""), 0);
    EXPECT_EQ(client.getAppPathEx(""), "");
    // The empty name is checked first: an asynchronous launch would otherwise return true whatever
    // the host answered.
    EXPECT_FALSE(client.launchAppEx("", true, "", true));
    EXPECT_TRUE(host.messages().empty());
}

TEST_F(DravoClientAbi, InstallerStatusIsAskedOfItsEndpointAndLogged) {
    // The status is returned as text, not as a bool, and an empty reply counts as "false".
    for (const auto& [reply, status] : {std::pair{"1", "true"}, std::pair{"0", "false"}, std::pair{"", "false"}}) {
        SCOPED_TRACE(reply);
        host.reset();
        host.setReply("isEndPointAvailable", reply);
        EXPECT_EQ(client.isBravInstallerRunning(), status);
        const RecordedMessage sent = onlyMessage();
        // This query leaves the source instance empty, although the client was built with
        // caller-1.
        expectSource(sent.fields, "");
        EXPECT_EQ(sent.fields.message, "isEndPointAvailable");
        EXPECT_EQ(sent.fields.xmlData, "<?xml version=\"1.0\"?><xmlData><appID>ZARN</appID></xmlData>");
        EXPECT_EQ(sent.fields.targetID, "");
        EXPECT_EQ(sent.fields.targetVersion, "");
        EXPECT_EQ(sent.fields.targetInstanceID, "");
        EXPECT_EQ(sent.fields.isAsync, 0);
        const std::vector<RecordedLog> logs = host.logsWithFormat(kStatusFormat);
        // The reset in each pass clears the logs as well, so one entry means one log line per
        // query.
        ASSERT_EQ(logs.size(), 1u);
        EXPECT_EQ(logs[0].level, 30);
        EXPECT_EQ(logs[0].module, "ZIVO");
        EXPECT_EQ(logs[0].component, "DravoClient");
        EXPECT_EQ(logs[0].text, std::string("Inside isBravInstallerRunning. Running status: ") + status);
    }
}

TEST_F(DravoClientAbi, WithoutTransportNothingClaimsSuccess) {
    ExternalGatewayBase silent;  // a host that gave no send callback
    for (ExternalGatewayBase* noTransport : {static_cast<ExternalGatewayBase*>(nullptr), &silent}) {
        SCOPED_TRACE(noTransport ? "no send callback" : "no gateway");
        host.reset();
        // A separate client is needed, because the one in the fixture is tied to the registered
        // gateway.
        DravoClient cut(noTransport, DravoClientInfo{"Caller", "2.1", "caller-1"});
        EXPECT_FALSE(cut.sendMessageToDravo("m", "d", "X", "", ""));
        EXPECT_FALSE(cut.sendBroadcastMessage("m", "d"));
        // Being asynchronous does not make this a success: the launch must have been handed to a
        // transport before the answer stops mattering.
        EXPECT_FALSE(cut.launchAppEx("S", true, "", true));
        EXPECT_FALSE(cut.launchAppEx("S", true, "", false));
        EXPECT_FALSE(cut.isAppRunningEx("S"));
        EXPECT_EQ(cut.getProcessIdEx("S"), 0);
        EXPECT_EQ(cut.getAppPathEx("S"), "");
        EXPECT_EQ(cut.isBravInstallerRunning(), "false");
        EXPECT_TRUE(host.messages().empty());
    }
}

}  // namespace
}  // namespace zivo::test
