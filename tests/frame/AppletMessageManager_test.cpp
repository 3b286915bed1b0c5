// The manager's dispatch, start-up and routing, against a recording send callback in this process.
#include "frame/AppletMessageManager.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <vector>

#include "frame/CoreHelper.h"
#include "frame/EntryPoints.h"

namespace {

struct Recorder {
    std::vector<MessageObject> sent;
    std::map<std::string, std::string> replies;
    int freeCalls = 0;
    const void* freedPointer = nullptr;
    const void* lastReply = nullptr;
    bool replyIntactWhenFreed = false;
};
Recorder* gRecorder = nullptr;

bool recordFree(const void* block) {
    ++gRecorder->freeCalls;
    gRecorder->freedPointer = block;
    gRecorder->replyIntactWhenFreed = std::strcmp(static_cast<const char*>(block), "copied?") == 0;
    std::free(const_cast<void*>(block));
    return true;
}

const char* recordSend(const MessageStruct* record, FreeFn* freeSlot) {
    gRecorder->sent.emplace_back(record);
    EXPECT_EQ(*freeSlot, nullptr);
    auto it = gRecorder->replies.find(record->message);
    if (it == gRecorder->replies.end()) return nullptr;
    char* reply = strdup(it->second.c_str());
    *freeSlot = recordFree;
    gRecorder->lastReply = reply;
    return reply;
}

class TestManager : public AppletMessageManager {
public:
    AppletMessageOutput echo(const std::string& payload) { return AppletMessageOutput("payload:" + payload); }
    AppletMessageOutput whole(const MessageObject& message) { return AppletMessageOutput("whole:" + message.sourceID); }
    AppletMessageOutput fails(const std::string&) { throw std::runtime_error("handler failed"); }
    std::string tag = "self";
};

class ManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        gRecorder = &recorder;
        InitializationStructure init{};
        init.sendMessageFn = recordSend;
        manager.initialize(
            "<CommandLineArguments><appletID>A</appletID><appletVersion>1.0</appletVersion>"
            "<appletInstanceID>I</appletInstanceID><appletDIR>/x/A</appletDIR>"
            "<isHighDPI>1</isHighDPI></CommandLineArguments>",
            &init);
    }
    void TearDown() override { gRecorder = nullptr; }

    Recorder recorder;
    TestManager manager;
};

}  // namespace

TEST_F(ManagerTest, InitializeReadsTheCommandLine) {
    EXPECT_EQ(manager.mAppletID, "A");
    EXPECT_EQ(manager.mAppletVersion, "1.0");
    EXPECT_EQ(manager.mAppletInstanceID, "I");
    EXPECT_EQ(manager.mAppletDIR, "/x/A");
    EXPECT_TRUE(manager.mIsHighDPI);

    TestManager other;
    InitializationStructure init{};
    EXPECT_TRUE(other.initialize("<CommandLineArguments><isHighDPI>true</isHighDPI></CommandLineArguments>", &init));
    EXPECT_FALSE(other.mIsHighDPI);
    EXPECT_TRUE(other.initialize("not xml", &init));
    EXPECT_EQ(other.mAppletID, "");
}

TEST_F(ManagerTest, DispatchPrefersThePayloadTable) {
    using Payload = AppletMessageOutput (AppletMessageManager::*)(const std::string&);
    using Whole = AppletMessageOutput (AppletMessageManager::*)(const MessageObject&);
    AppletMessageManager::mFunctionMapper.registerFunction("Both", static_cast<Payload>(&TestManager::echo));
    AppletMessageManager::mFunctionMessageObjectMapper.registerFunction("Both",
                                                                        static_cast<Whole>(&TestManager::whole));
    AppletMessageManager::mFunctionMessageObjectMapper.registerFunction("Whole",
                                                                        static_cast<Whole>(&TestManager::whole));
    TestManager owner;
    AppletMessageManager::mFunctionMapper.registerFunction("Owned", static_cast<Payload>(&TestManager::echo), &owner);

    MessageObject message;
    message.sourceID = "src";
    struct Case {
        const char* name;
        bool handled;
        const char* output;
    };
    const Case cases[] = {{"Both", true, "payload:p"},
                          {"Whole", true, "whole:src"},
                          {"Owned", true, "payload:p"},
                          {"Nobody", false, "untouched"}};
    for (const Case& c : cases) {
        AppletMessageOutput output{std::string("untouched")};
        EXPECT_EQ(manager.processMessage(c.name, "p", output, message), c.handled) << c.name;
        EXPECT_EQ(output.GetOutputStr(), c.output) << c.name;
    }
    AppletMessageManager::mFunctionMapper.clear();
    AppletMessageManager::mFunctionMessageObjectMapper.clear();
}

TEST(AppletMessageOutput, HandsTextsToTheHost) {
    FreeFn slot = reinterpret_cast<FreeFn>(1);
    AppletMessageOutput owned{std::string("abc")};
    const char* block = owned.GetOutput(&slot);
    EXPECT_STREQ(block, "abc");
    EXPECT_NE(block, owned.mOutputStr.c_str());
    EXPECT_EQ(slot, &DeallocateMemoryFn);
    EXPECT_TRUE(slot(block));

    static const char borrowedText[] = "borrowed";
    AppletMessageOutput borrowed(borrowedText);
    EXPECT_EQ(borrowed.GetOutput(&slot), borrowedText);
    EXPECT_EQ(slot, nullptr);

    AppletMessageOutput empty;
    EXPECT_STREQ(empty.GetOutput(&slot), "");
    EXPECT_EQ(slot, nullptr);
    EXPECT_FALSE(empty.HasOutputData());
    EXPECT_FALSE(AppletMessageOutput("").HasOutputData());
    EXPECT_TRUE(borrowed.HasOutputData());
    EXPECT_TRUE(DeallocateMemoryFn(nullptr));
}

TEST_F(ManagerTest, SendFillsOnlyEmptySourceFields) {
    MessageObject message;
    message.sourceID = "S";
    manager.sendMessage(message);
    EXPECT_EQ(message.sourceID, "S");
    EXPECT_EQ(message.sourceVersion, "1.0");
    EXPECT_EQ(message.sourceInstanceID, "I");

    MessageObject raw;
    manager.mExternalGateway.sendMessage(raw);
    ASSERT_EQ(recorder.sent.size(), 2u);
    EXPECT_EQ(recorder.sent[1].sourceID, "");
    EXPECT_EQ(recorder.sent[1].sourceVersion, "");
}

TEST_F(ManagerTest, ReplyIsCopiedBeforeTheHostFreesIt) {
    recorder.replies["Q"] = "copied?";
    EXPECT_EQ(manager.sendSyncMessageToCore("Q", ""), "copied?");
    EXPECT_EQ(recorder.freeCalls, 1);
    EXPECT_EQ(recorder.freedPointer, recorder.lastReply);
    EXPECT_TRUE(recorder.replyIntactWhenFreed);
    EXPECT_EQ(manager.sendSyncMessageToCore("NoReply", ""), "");
    EXPECT_EQ(recorder.freeCalls, 1);
}

TEST_F(ManagerTest, RoutingSetsTargetAndFlags) {
    manager.sendSyncMessageToCore("a", "p");
    manager.sendAsyncMessageToCore("b", "");
    manager.sendSyncMessageToContainer("c", "");
    manager.sendAsyncMessageToContainer("d", "");
    manager.sendSyncMessageToProcessExe("e", "");
    manager.sendAsyncMessageToProcessExe("N", "", true);
    manager.sendSyncMessageToApplet("X", "9", "g", "");
    manager.sendAsyncMessageToApplet("Y", "8", "h", "");
    struct Expected {
        const char* targetType;
        const char* targetID;
        bool isAsync;
        bool mainThread;
    };
    const Expected expected[] = {{"Core", "", false, false},       {"Core", "", true, false},
                                 {"Container", "", false, false},  {"Container", "", true, false},
                                 {"ProcessExe", "", false, false}, {"ProcessExe", "", true, true},
                                 {"Applet", "X", false, false},    {"Applet", "Y", true, false}};
    ASSERT_EQ(recorder.sent.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const MessageObject& m = recorder.sent[i];
        EXPECT_EQ(m.targetType, expected[i].targetType) << i;
        EXPECT_EQ(m.targetID, expected[i].targetID) << i;
        EXPECT_EQ(m.isAsync, expected[i].isAsync) << i;
        EXPECT_EQ(m.mainThread, expected[i].mainThread) << i;
        EXPECT_TRUE(m.enableLog) << i;
        EXPECT_EQ(m.sourceID, "A") << i;
    }
    EXPECT_EQ(recorder.sent[0].xmlData, "p");
    EXPECT_EQ(recorder.sent[6].targetVersion, "9");
}

TEST_F(ManagerTest, ParentRelationIsAskedUntilItNamesAParent) {
    recorder.replies["GetAppletRelation"] = "<r><relative_version>2</relative_version></r>";
    manager.sendMessageToParent("N", "<x/>", true);
    manager.sendMessageToParent("N", "<x/>", true);
    recorder.replies["GetAppletRelation"] =
        "<r><relative_name>P</relative_name><relative_version>2</relative_version></r>";
    manager.sendMessageToParent("N", "<x/>", false);
    manager.sendMessageToParent("N", "", false);

    std::vector<std::string> names;
    for (const MessageObject& m : recorder.sent) names.push_back(m.message);
    EXPECT_EQ(names, (std::vector<std::string>{"GetAppletRelation", "N", "GetAppletRelation", "N", "GetAppletRelation",
                                               "N", "N"}));
    const MessageObject& last = recorder.sent.back();
    EXPECT_EQ(last.targetType, "Applet");
    EXPECT_EQ(last.targetID, "P");
    EXPECT_EQ(last.targetVersion, "2");
    EXPECT_EQ(recorder.sent[1].targetID, "");
    EXPECT_EQ(recorder.sent[1].targetVersion, "2");
    EXPECT_TRUE(recorder.sent[1].isAsync);
}

TEST_F(ManagerTest, LoadAndUnloadApplets) {
    struct Case {
        const char* reply;
        bool loaded;
        const char* instanceID;
    };
    const Case cases[] = {{"<reply><instanceID>7</instanceID></reply>", true, "7"},
                          {"", false, "before"},
                          {"<reply/>", false, "before"},
                          {"not xml", false, "before"}};
    for (const Case& c : cases) {
        recorder.replies["LoadApplet"] = c.reply;
        std::string instance = "before";
        EXPECT_EQ(manager.LoadApplet("X", "1.2", instance), c.loaded) << c.reply;
        EXPECT_EQ(instance, c.instanceID) << c.reply;
    }
    EXPECT_EQ(recorder.sent[0].xmlData,
              "<?xml version=\"1.0\"?><applet appletID=\"X\" appletVersion=\"1.2\" instanceID=\"before\"/>");
    EXPECT_EQ(recorder.sent[0].targetType, "Core");

    for (const auto& [reply, unloaded] :
         std::vector<std::pair<std::string, bool>>{{"true", true}, {"True", false}, {"true ", false}, {"", false}}) {
        recorder.replies["UnloadApplet"] = reply;
        EXPECT_EQ(manager.UnloadApplet("X", "1.2", "7"), unloaded) << reply;
    }
    EXPECT_EQ(CoreHelper().createLoadUnloadXMLData("X", "1.2"),
              "<?xml version=\"1.0\"?><applet appletID=\"X\" appletVersion=\"1.2\"/>");
}

TEST_F(ManagerTest, InstancesAreNeverCreatedByThisLibrary) {
    EXPECT_EQ(AppletMessageManager::getInstance("x", false), nullptr);
    EXPECT_EQ(AppletMessageManager::getInstance("x", true), nullptr);
    EXPECT_TRUE(AppletMessageManager::mInstances.empty());
    EXPECT_FALSE(AppletMessageManager::removeInstance("x"));
    EXPECT_FALSE(AppletMessageManager::removeInstance(static_cast<AppletMessageManager*>(nullptr)));
}

TEST_F(ManagerTest, ResourceDirPrefersTheUIBundle) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / "zivo_resource_dir_test" / "Foo";
    fs::remove_all(dir.parent_path());
    fs::create_directories(dir);
    manager.mAppletDIR = dir.string();
    EXPECT_EQ(manager.getResourceDir(), (dir / "resource").string());
    fs::create_directories(dir / "FooUI.bundle/Contents/Resources");
    EXPECT_EQ(manager.getResourceDir(), (dir / "FooUI.bundle/Contents/Resources").string());
    fs::remove_all(dir.parent_path());
}
