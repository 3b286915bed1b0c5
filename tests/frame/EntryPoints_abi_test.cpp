// The library's entry points seen from a host: dispatch of unknown names, the free-function
// protocol of replies and the rejection of incomplete records, through the exported C functions of
// the built libzivo.so.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/StandInHost.h"

namespace zivo::test {
namespace {

class EntryPointsAbi : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(host.loaded()) << host.loadError();
        ASSERT_TRUE(host.initialize());
        host.reset();  // the start-up log lines are not what these tests look at
    }

    StandInHost host;
};

void expectNotDefinedWarning(const std::vector<RecordedLog>& logs, const std::string& name) {
    ASSERT_EQ(logs.size(), 1u);
    const RecordedLog& log = logs.front();
    EXPECT_EQ(log.level, 20);
    EXPECT_EQ(log.module, "ZIVO");
    EXPECT_EQ(log.component, "ProcessMessageManager");
    EXPECT_EQ(log.reserved1, "");
    EXPECT_EQ(log.reserved2, "");
    EXPECT_EQ(log.text, "WARN: " + name + " message is not defined");
}

void expectEmptyReplyWithoutFree(const SendResult& result) {
    ASSERT_TRUE(result.delivered) << result.error;
    EXPECT_FALSE(result.replyWasNull);
    EXPECT_EQ(result.reply, "");
    EXPECT_FALSE(result.slotUntouched);
    EXPECT_EQ(result.freeFn, nullptr);
}

TEST_F(EntryPointsAbi, UnknownNameNotForAViewAnswersEmptyAndWarnsOnce) {
    // Only the exact target type "Applet" is forwarded to a page; "%s" in a name must reach the log
    // as text, not be taken for a conversion.
    struct Case {
        const char* name;
        const char* targetType;
    };
    const std::vector<Case> cases = {
        {"NoSuchMessage", ""}, {"NoSuchMessage", "Core"}, {"NoSuchMessage", "applet"},
        {"", "Container"},     {"100%sure", "Core"},      {"Näme with spaces", "ProcessExe"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " / " + c.targetType);
        host.reset();
        expectEmptyReplyWithoutFree(host.send(c.name, "<data/>", c.targetType));
        expectNotDefinedWarning(host.logs(), c.name);
        EXPECT_TRUE(host.messages().empty());
    }
}

TEST_F(EntryPointsAbi, UnknownNameForAnAppletWithoutViewComesBackAllocated) {
    struct Case {
        const char* instanceID;
        const char* reply;
    };
    for (const Case& c : {Case{"no-such-view", "View_Does_Not_Exist"}, Case{"", "Failure"}}) {
        SCOPED_TRACE(c.instanceID);
        host.reset();
        MessageFields message = makeMessage("NoSuchMessage", "<data/>", "Applet");
        message.targetInstanceID = c.instanceID;
        const SendResult result = host.send(message);
        ASSERT_TRUE(result.delivered) << result.error;
        EXPECT_EQ(result.reply, c.reply);
        EXPECT_EQ(result.freeFn, host.entryPoints().deallocateMemory);
        EXPECT_TRUE(result.freeCalled);
        EXPECT_TRUE(result.freeResult);
    }
}

TEST_F(EntryPointsAbi, OlderRecordVersionsAreReadOnlyAsFarAsTheyGo) {
    // Fields past the declared version hold values a careless reader would trip over.
    for (const int32_t version : {1, 2, 3}) {
        SCOPED_TRACE(version);
        host.reset();
        MessageFields message = makeMessage("NoSuchMessage");
        message.version = version;
        if (version < 2) message.requestID = std::nullopt;
        message.isMsgExternal = version < 2 ? 0xAB : 1;
        message.isInterProcessMsg = version < 3 ? 0xCD : 1;
        message.isInterCoreMsg = version < 3 ? 0xEF : 1;
        expectEmptyReplyWithoutFree(host.send(message));
        expectNotDefinedWarning(host.logs(), "NoSuchMessage");
    }
}

TEST_F(EntryPointsAbi, CommandDocumentReachesDispatchByName) {
    expectEmptyReplyWithoutFree(
        host.sendCommand("<command><targetType>Core</targetType><message>FromCommand</message>"
                         "<xmlData><a x=\"1\"><b>t</b></a></xmlData></command>"));
    expectNotDefinedWarning(host.logs(), "FromCommand");
}

TEST_F(EntryPointsAbi, RecordWithANullTextIsRejected) {
    struct Case {
        const char* field;
        host::OptionalText MessageFields::*member;
    };
    const std::vector<Case> cases = {
        {"targetType", &MessageFields::targetType},
        {"targetID", &MessageFields::targetID},
        {"targetVersion", &MessageFields::targetVersion},
        {"targetInstanceID", &MessageFields::targetInstanceID},
        {"sourceID", &MessageFields::sourceID},
        {"sourceVersion", &MessageFields::sourceVersion},
        {"sourceInstanceID", &MessageFields::sourceInstanceID},
        {"message", &MessageFields::message},
        {"xmlData", &MessageFields::xmlData},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        host.reset();
        MessageFields message = makeMessage("NoSuchMessage", "<data/>");
        message.*c.member = std::nullopt;
        const SendResult result = host.send(message);
        ASSERT_TRUE(result.delivered) << result.error;
        EXPECT_EQ(result.reply, "InvalidArguments");
        EXPECT_FALSE(result.slotUntouched);
        EXPECT_EQ(result.freeFn, nullptr);
        EXPECT_TRUE(host.logs().empty());
    }
}

TEST_F(EntryPointsAbi, NullRecordIsRejected) {
    FreeFn slot = &StandInHost::acceptFree;  // the library must overwrite it
    const char* reply = host.entryPoints().processMessage(nullptr, &slot);
    ASSERT_NE(reply, nullptr);
    EXPECT_STREQ(reply, "InvalidArguments");
    EXPECT_EQ(slot, nullptr);
    EXPECT_TRUE(host.logs().empty());
}

}  // namespace
}  // namespace zivo::test
