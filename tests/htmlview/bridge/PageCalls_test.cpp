// The bridge's method table: which method names send a message, log or do nothing.
#include "htmlview/bridge/PageCalls.h"

#include <gtest/gtest.h>

namespace zivo::bridge {
namespace {

using Action = BridgeMethod::Action;

// The configured message method is compared before the log names, so with "logWarn" configured a
// call to logWarn sends a message instead of logging. The name messageFromHtml has no meaning of
// its own: when "send" is configured, it is ignored.
TEST(PageCalls, MethodNamesCompareCaseSensitivelyMessageMethodFirst) {
    const struct {
        const char* method;
        const char* messageMethod;
        Action action;
        // Stays 0 unless the action is Log; the log levels rise in tens from 10 for logTrace to 50
        // for logError.
        int level;
    } rows[] = {
        {"messageFromHtml", "messageFromHtml", Action::SendMessage, 0},
        {"send", "send", Action::SendMessage, 0},
        {"logWarn", "logWarn", Action::SendMessage, 0},
        {"messageFromHtml", "send", Action::Ignore, 0},
        {"logError", "messageFromHtml", Action::Log, 50},
        {"logWarn", "messageFromHtml", Action::Log, 40},
        {"logInfo", "messageFromHtml", Action::Log, 30},
        {"logDebug", "messageFromHtml", Action::Log, 20},
        {"logTrace", "messageFromHtml", Action::Log, 10},
        {"logwarn", "messageFromHtml", Action::Ignore, 0},
        {"MessageFromHtml", "messageFromHtml", Action::Ignore, 0},
        {"", "messageFromHtml", Action::Ignore, 0},
    };
    for (const auto& r : rows) {
        const BridgeMethod resolved = ResolveBridgeMethod(r.method, r.messageMethod);
        EXPECT_EQ(resolved.action, r.action) << r.method;
        EXPECT_EQ(resolved.logLevel, r.level) << r.method;
    }
}

}  // namespace
}  // namespace zivo::bridge
