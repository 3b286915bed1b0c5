// The address in one of the engine's remote inspector variables (WEBKIT_INSPECTOR_HTTP_SERVER,
// WEBKIT_INSPECTOR_SERVER): the engine listens there for anyone who can reach it, so only a loopback
// address with a port is let through.
#pragma once

#include <string>
#include <string_view>

namespace NorvUtils::UIUtils {

struct InspectorAddress {
    bool allowed = false;
    // What the engine is to be given: the value itself, or "localhost" as 127.0.0.1 (the engine
    // reads numeric addresses only).
    std::string engineAddress;
    // The page a browser opens, http://HOST:PORT/ (an IPv6 host in brackets).
    std::string browserUrl;
    // Why it is not allowed, when it is not.
    std::string refusal;
};

// Takes "HOST:PORT": HOST 127.0.0.0/8 in dotted decimal, ::1 (bare or in brackets) or localhost, PORT
// 1 to 65535 in decimal.
InspectorAddress CheckInspectorAddress(std::string_view value);

}  // namespace NorvUtils::UIUtils
