// The origin lists of "CreateView": what is an origin, and the form it is compared in.
#include "htmlview/applet/BridgeOrigins.h"

#include <gtest/gtest.h>

namespace zivo::applet {
namespace {

TEST(BridgeOrigins, ListsAreReadIntoSerializedOriginsAndAnythingElseIsNamed) {
    const struct {
        const char* text;
        bool read;
        const char* origins;  // when read; else the text named as bad
    } cases[] = {
        {"https://app.example", true, "https://app.example"},
        {" HTTP://127.0.0.1:8080/ \n https://App.Example:443\tfile:// ", true,
         "http://127.0.0.1:8080 https://app.example file://"},
        {"http://a.example:80 https://a.example:8443", true, "http://a.example https://a.example:8443"},
        {"http://[::1]:8080", true, "http://[::1]:8080"},
        {"http://a.example:0080", true, "http://a.example"},
        {"", false, ""},
        {"  ", false, "  "},
        {"ftp://a.example", false, "ftp://a.example"},
        {"https://a.example/path", false, "https://a.example/path"},
        {"https://a.example?q", false, "https://a.example?q"},
        {"https://user@a.example", false, "https://user@a.example"},
        {"http://a.example:99999", false, "http://a.example:99999"},
        {"http://a.example:", false, "http://a.example:"},
        {"https://a.example http://", false, "http://"},
        {"app.example", false, "app.example"},
        {"file:///etc", false, "file:///etc"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Fresh strings for each case, so no result can be left over from the one before.
        std::string origins, bad;
        ASSERT_EQ(ParseBridgeOrigins(c.text, origins, bad), c.read) << bad;
        EXPECT_EQ(c.read ? origins : bad, c.origins);
    }
}

}  // namespace
}  // namespace zivo::applet
