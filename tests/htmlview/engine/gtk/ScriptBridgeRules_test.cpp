// The bridge's method table, the texts the library writes into user scripts, the new-window rule
// and the Origin rule of the web process extension.
#include <gtest/gtest.h>

#include "htmlview/engine/gtk/NewWindowPolicy.h"
#include "htmlview/engine/gtk/ScriptBridge.h"
#include "htmlview/engine/webext/OriginRules.h"

namespace NorvUtils::UIUtils {
namespace {

using Action = BridgeMethod::Action;

TEST(ScriptBridgeRules, MethodNamesCompareCaseSensitivelyMessageMethodFirst) {
    const struct {
        const char* method;
        const char* messageMethod;
        Action action;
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

TEST(ScriptBridgeRules, JavaScriptStringLiterals) {
    const struct {
        std::string text;
        const char* literal;
    } rows[] = {
        {"JSObject", "\"JSObject\""},
        {"a\"b\\c", "\"a\\\"b\\\\c\""},
        {"line\nbreak\t", "\"line\\u000abreak\\u0009\""},
        {"</script>", "\"</script>\""},
        {"\xe2\x80\xa8|\xe2\x80\xa9|\xc3\xa9", "\"\\u2028|\\u2029|\xc3\xa9\""},
        {std::string("nul\0", 4), "\"nul\\u0000\""},
    };
    for (const auto& r : rows) EXPECT_EQ(JavaScriptStringLiteral(r.text), r.literal) << r.literal;
}

TEST(ScriptBridgeRules, OnlyWebAndMailAddressesGoToTheDesktop) {
    for (const char* url : {"http://a.test/", "https://a.test/x", "HTTPS://A.TEST/", "mailto:a@b.test"}) {
        EXPECT_TRUE(OpensWithSystemOpener(url)) << url;
    }
    for (const char* url : {"file:///etc/passwd", "ftp://a.test/", "javascript:alert(1)", "custom:x", "http", "",
                            "httpx://a.test/", "/relative"}) {
        EXPECT_FALSE(OpensWithSystemOpener(url)) << url;
    }
}

TEST(ScriptBridgeRules, OriginRule) {
    const struct {
        const char* current;
        const char* configured;
        std::optional<std::string> sent;
    } rows[] = {
        {nullptr, "https://app.test", "https://app.test"},
        {"file://", "https://app.test", "https://app.test"},
        {"null file:///x", "https://app.test", "https://app.test"},
        {"http://other.test", "https://app.test", std::nullopt},
        {"null", "https://app.test", std::nullopt},
        {nullptr, "", std::nullopt},
        {"file://", "", std::nullopt},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(zivo::webext::OriginToSend(r.current, r.configured), r.sent) << (r.current ? r.current : "(none)");
    }
}

}  // namespace
}  // namespace NorvUtils::UIUtils
