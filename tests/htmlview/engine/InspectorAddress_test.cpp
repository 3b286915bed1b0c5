// Which addresses of the engine's remote inspector variables are let through: loopback ones with a
// port, in the forms the engine reads.
#include <gtest/gtest.h>

#include "htmlview/engine/InspectorAddress.h"

namespace NorvUtils::UIUtils {
namespace {

TEST(InspectorAddress, OnlyLoopbackAddressesWithAPortAreAllowed) {
    const struct {
        // The text after the last colon is the port, even without brackets: "::1:9222" is address
        // ::1 with port 9222.
        const char* value;
        const char* engineAddress;  // "": refused
        const char* browserUrl;
        const char* refusal;
    } cases[] = {
        {"127.0.0.1:9222", "127.0.0.1:9222", "http://127.0.0.1:9222/", ""},
        {"127.4.5.6:1", "127.4.5.6:1", "http://127.4.5.6:1/", ""},
        {"127.0.0.1:65535", "127.0.0.1:65535", "http://127.0.0.1:65535/", ""},
        {"localhost:9222", "127.0.0.1:9222", "http://127.0.0.1:9222/", ""},
        {"[::1]:9222", "[::1]:9222", "http://[::1]:9222/", ""},
        {"::1:9222", "::1:9222", "http://[::1]:9222/", ""},
        {"0:0:0:0:0:0:0:1:80", "0:0:0:0:0:0:0:1:80", "http://[0:0:0:0:0:0:0:1]:80/", ""},
        {"0.0.0.0:9222", "", "", "0.0.0.0 is not a loopback address"},
        {"192.168.1.20:9222", "", "", "192.168.1.20 is not a loopback address"},
        {"128.0.0.1:9222", "", "", "128.0.0.1 is not a loopback address"},
        {"[::]:9222", "", "", ":: is not a loopback address"},
        {"::ffff:127.0.0.1:9222", "", "", "::ffff:127.0.0.1 is not a loopback address"},
        {"example.org:9222", "", "", "\"example.org\" is not an IP address or localhost"},
        {"127.1:9222", "", "", "\"127.1\" is not an IP address or localhost"},
        {"[127.0.0.1]:9222", "", "", "only an IPv6 address goes in brackets"},
        {"127.0.0.1", "", "", "it names no port (HOST:PORT)"},
        {"127.0.0.1:", "", "", "its port is not a number from 1 to 65535"},
        {"127.0.0.1:0", "", "", "its port is not a number from 1 to 65535"},
        {"127.0.0.1:65536", "", "", "its port is not a number from 1 to 65535"},
        {"127.0.0.1:9222x", "", "", "its port is not a number from 1 to 65535"},
        {"127.0.0.1:-1", "", "", "its port is not a number from 1 to 65535"},
        {":9222", "", "", "it names no address before the port"},
        {"[]:9222", "", "", "it names no address before the port"},
    };
    for (const auto& c : cases) {
        const InspectorAddress address = CheckInspectorAddress(c.value);
        // The expected verdict comes from engineAddress: its first character is the terminator
        // only in rows that expect a refusal.
        const bool allowed = *c.engineAddress != '\0';
        EXPECT_EQ(address.allowed, allowed) << c.value;
        EXPECT_EQ(address.engineAddress, c.engineAddress) << c.value;
        EXPECT_EQ(address.browserUrl, c.browserUrl) << c.value;
        EXPECT_EQ(address.refusal, c.refusal) << c.value;
    }
}

}  // namespace
}  // namespace NorvUtils::UIUtils
