#include "htmlview/applet/BridgeOrigins.h"

#include <cctype>

namespace zivo::applet {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool validHost(std::string_view host) {
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
        for (const char c : host.substr(1, host.size() - 2)) {
            if (!std::isxdigit(static_cast<unsigned char>(c)) && c != ':' && c != '.') return false;
        }
        return host.size() > 2;
    }
    if (host.empty() || host.front() == '.' || host.back() == '.') return false;
    for (const char c : host) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '.') return false;
    }
    return true;
}

// The serialized origin of one token; "" when it is none.
std::string serialized(std::string_view token) {
    const std::string text = lower(token);
    if (text == "file://" || text == "file:///") return "file://";
    std::string_view rest = text;
    std::string scheme;
    if (rest.substr(0, 7) == "http://") {
        scheme = "http";
        rest.remove_prefix(7);
    } else if (rest.substr(0, 8) == "https://") {
        scheme = "https";
        rest.remove_prefix(8);
    } else {
        return {};
    }
    if (!rest.empty() && rest.back() == '/') rest.remove_suffix(1);
    std::string_view host = rest;
    std::string_view port;
    const std::size_t colon = rest.rfind(':');
    if (colon != std::string_view::npos && rest.find(']', colon) == std::string_view::npos) {
        host = rest.substr(0, colon);
        port = rest.substr(colon + 1);
        if (port.empty() || port.size() > 5) return {};
        unsigned value = 0;
        for (const char c : port) {
            if (!std::isdigit(static_cast<unsigned char>(c))) return {};
            value = value * 10 + static_cast<unsigned>(c - '0');
        }
        if (value == 0 || value > 65535) return {};
        while (port.size() > 1 && port.front() == '0') port.remove_prefix(1);
        if ((scheme == "http" && value == 80) || (scheme == "https" && value == 443)) port = {};
    }
    if (!validHost(host)) return {};
    std::string origin = scheme + "://" + std::string(host);
    if (!port.empty()) origin += ":" + std::string(port);
    return origin;
}

}  // namespace

bool ParseBridgeOrigins(std::string_view text, std::string& origins, std::string& bad) {
    origins.clear();
    bad.clear();
    std::size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && isSpace(text[at])) ++at;
        std::size_t end = at;
        while (end < text.size() && !isSpace(text[end])) ++end;
        if (end == at) break;
        const std::string_view token = text.substr(at, end - at);
        const std::string origin = serialized(token);
        if (origin.empty()) {
            bad = std::string(token);
            origins.clear();
            return false;
        }
        if (!origins.empty()) origins += ' ';
        origins += origin;
        at = end;
    }
    if (origins.empty()) {
        bad = std::string(text);
        return false;
    }
    return true;
}

}  // namespace zivo::applet
