#include "htmlview/engine/InspectorAddress.h"

#include <arpa/inet.h>
#include <netinet/in.h>

namespace NorvUtils::UIUtils {

namespace {

constexpr unsigned kHighestPort = 65535;

bool readPort(std::string_view text, unsigned& port) {
    if (text.empty() || text.size() > 5) return false;
    port = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
        port = port * 10 + static_cast<unsigned>(c - '0');
    }
    return port >= 1 && port <= kHighestPort;
}

// "" when `host` is a loopback address, else why not.
std::string whyNotLoopback(const std::string& host) {
    in_addr v4{};
    if (inet_pton(AF_INET, host.c_str(), &v4) == 1) {
        return (ntohl(v4.s_addr) >> 24) == 127 ? "" : host + " is not a loopback address";
    }
    in6_addr v6{};
    if (inet_pton(AF_INET6, host.c_str(), &v6) == 1) {
        return IN6_IS_ADDR_LOOPBACK(&v6) ? "" : host + " is not a loopback address";
    }
    return "\"" + host + "\" is not an IP address or localhost";
}

InspectorAddress refused(std::string why) {
    InspectorAddress address;
    address.refusal = std::move(why);
    return address;
}

}  // namespace

InspectorAddress CheckInspectorAddress(std::string_view value) {
    // The engine splits at the last colon, as here: "::1:9222" is ::1 and port 9222.
    const std::size_t colon = value.rfind(':');
    if (colon == std::string_view::npos) return refused("it names no port (HOST:PORT)");
    unsigned port = 0;
    if (!readPort(value.substr(colon + 1), port)) return refused("its port is not a number from 1 to 65535");
    std::string host(value.substr(0, colon));
    const bool bracketed = host.size() >= 2 && host.front() == '[' && host.back() == ']';
    if (bracketed) host = host.substr(1, host.size() - 2);
    if (host.empty()) return refused("it names no address before the port");
    const bool v6 = host.find(':') != std::string::npos;
    if (bracketed && !v6) return refused("only an IPv6 address goes in brackets");

    InspectorAddress address;
    const std::string portText = std::to_string(port);
    if (host == "localhost") {
        address.engineAddress = "127.0.0.1:" + portText;
        address.browserUrl = "http://127.0.0.1:" + portText + "/";
    } else {
        const std::string why = whyNotLoopback(host);
        if (!why.empty()) return refused(why);
        address.engineAddress = std::string(value);
        address.browserUrl = "http://" + (v6 ? "[" + host + "]" : host) + ":" + portText + "/";
    }
    address.allowed = true;
    return address;
}

}  // namespace NorvUtils::UIUtils
