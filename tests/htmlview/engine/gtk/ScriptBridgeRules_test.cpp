// The new-window rule and the Origin rule of the web process extension.
#include <gtest/gtest.h>

#include "htmlview/engine/gtk/NewWindowPolicy.h"
#include "htmlview/engine/webext/OriginRules.h"

namespace zivo::engine::gtk {
namespace {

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
}  // namespace zivo::engine::gtk
