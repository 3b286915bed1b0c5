// A handler that throws must not take the host down: the entry point answers "" and logs once at 50.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "frame/AppletMessageManager.h"
#include "frame/EntryPoints.h"

namespace {

struct LogLine {
    int level;
    std::string component;
    std::string text;
};
std::vector<LogLine> gLines;

void recordLog(int level, const char*, const char* component, const char*, const char*, const char* format, ...) {
    char buffer[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    gLines.push_back({level, component, buffer});
}

class Thrower : public AppletMessageManager {
public:
    AppletMessageOutput logicError(const std::string&) { throw std::logic_error("broken handler"); }
    AppletMessageOutput outOfMemory(const std::string&) { throw std::bad_alloc(); }
    AppletMessageOutput notAnException(const std::string&) { throw 42; }
};

}  // namespace

TEST(HandlerFailure, ThrowingHandlersGiveTheEmptyReplyAndOneErrorLine) {
    InitializationStructure init{};
    init.logMessageFn = recordLog;
    ASSERT_TRUE(initialize("<CommandLineArguments/>", &init));

    using Payload = AppletMessageOutput (AppletMessageManager::*)(const std::string&);
    Thrower owner;
    AppletMessageManager::mFunctionMapper.registerFunction("LogicError", static_cast<Payload>(&Thrower::logicError),
                                                           &owner);
    AppletMessageManager::mFunctionMapper.registerFunction("OutOfMemory", static_cast<Payload>(&Thrower::outOfMemory),
                                                           &owner);
    AppletMessageManager::mFunctionMapper.registerFunction("NotAnException",
                                                           static_cast<Payload>(&Thrower::notAnException), &owner);

    for (const char* name : {"LogicError", "OutOfMemory", "NotAnException"}) {
        gLines.clear();
        MessageStruct record{};
        record.version = 3;
        record.targetType = record.targetID = record.targetVersion = record.targetInstanceID = "";
        record.sourceID = record.sourceVersion = record.sourceInstanceID = record.xmlData = record.requestID = "";
        record.message = name;
        FreeFn slot = reinterpret_cast<FreeFn>(1);
        EXPECT_STREQ(processMessage(&record, &slot), "") << name;
        EXPECT_EQ(slot, nullptr) << name;
        ASSERT_EQ(gLines.size(), 1u) << name;
        EXPECT_EQ(gLines[0].level, 50);
        EXPECT_NE(gLines[0].text.find(name), std::string::npos) << gLines[0].text;
    }
    AppletMessageManager::mFunctionMapper.clear();
    init.logMessageFn = nullptr;
    initialize("<CommandLineArguments/>", &init);
}
