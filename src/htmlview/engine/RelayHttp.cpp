#include "htmlview/engine/RelayHttp.h"

#include <algorithm>
#include <charconv>
#include <iterator>

#include "utils/strings/Base64.h"

namespace zivo::engine::relay_http {

namespace {

bool sameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
               return lower(x) == lower(y);
           });
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
    return text;
}

std::optional<uint16_t> portNumber(std::string_view text) {
    unsigned value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value == 0 || value > 65535) return std::nullopt;
    return static_cast<uint16_t>(value);
}

// "host", "host:port", "[v6]" or "[v6]:port"; the default port when none is named.
bool splitAuthority(std::string_view authority, uint16_t defaultPort, Target& target) {
    std::string_view host = authority;
    std::string_view port;
    if (authority.starts_with('[')) {
        const std::size_t close = authority.find(']');
        if (close == std::string_view::npos) return false;
        host = authority.substr(1, close - 1);
        const std::string_view rest = authority.substr(close + 1);
        if (!rest.empty()) {
            if (rest.front() != ':') return false;
            port = rest.substr(1);
        }
    } else if (const std::size_t colon = authority.rfind(':'); colon != std::string_view::npos) {
        host = authority.substr(0, colon);
        port = authority.substr(colon + 1);
    }
    if (host.empty() || host.find_first_of(" @/") != std::string_view::npos) return false;
    target.host = std::string(host);
    if (port.empty()) {
        if (defaultPort == 0) return false;
        target.port = defaultPort;
        return true;
    }
    const std::optional<uint16_t> number = portNumber(port);
    if (!number) return false;
    target.port = *number;
    return true;
}

std::string authorityText(const Target& target) {
    const bool v6 = target.host.find(':') != std::string::npos;
    return (v6 ? "[" + target.host + "]" : target.host) + ":" + std::to_string(target.port);
}

// The words of the request line: method, target, version.
std::vector<std::string_view> words(std::string_view line) {
    std::vector<std::string_view> parts;
    while (!line.empty()) {
        const std::size_t space = line.find(' ');
        if (space != 0) parts.push_back(line.substr(0, space));
        if (space == std::string_view::npos) break;
        line.remove_prefix(space + 1);
    }
    return parts;
}

// Fields that belong to one hop only; the relay speaks one request per connection on both sides.
constexpr std::string_view kHopFields[] = {"Connection", "Proxy-Connection", "Keep-Alive", "Proxy-Authorization", "TE"};

}  // namespace

std::optional<std::string> Head::field(std::string_view name) const {
    for (const auto& [fieldName, value] : fields) {
        if (sameName(fieldName, name)) return value;
    }
    return std::nullopt;
}

void Head::remove(std::string_view name) {
    std::erase_if(fields, [&](const auto& entry) { return sameName(entry.first, name); });
}

void Head::set(std::string_view name, std::string value) {
    remove(name);
    fields.emplace_back(std::string(name), std::move(value));
}

std::string Head::text() const {
    std::string out = startLine + "\r\n";
    for (const auto& [name, value] : fields) out += name + ": " + value + "\r\n";
    return out + "\r\n";
}

std::size_t HeadEnd(std::string_view buffer) {
    const std::size_t end = buffer.find("\r\n\r\n");
    return end == std::string_view::npos ? end : end + 4;
}

std::optional<Head> ParseHead(std::string_view text) {
    Head head;
    bool first = true;
    while (!text.empty()) {
        const std::size_t lineEnd = text.find("\r\n");
        const std::string_view line = text.substr(0, lineEnd);
        text.remove_prefix(lineEnd == std::string_view::npos ? text.size() : lineEnd + 2);
        if (line.empty()) break;
        if (first) {
            head.startLine = std::string(line);
            first = false;
            continue;
        }
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos || colon == 0 || line.front() == ' ' || line.front() == '\t') {
            return std::nullopt;
        }
        head.fields.emplace_back(std::string(line.substr(0, colon)), std::string(trimmed(line.substr(colon + 1))));
    }
    if (head.startLine.empty()) return std::nullopt;
    return head;
}

std::optional<Target> ParseTarget(const Head& request) {
    const std::vector<std::string_view> parts = words(request.startLine);
    if (parts.size() != 3 || !parts[2].starts_with("HTTP/1.")) return std::nullopt;
    Target target;
    if (parts[0] == "CONNECT") {
        target.tunnel = true;
        if (!splitAuthority(parts[1], 0, target)) return std::nullopt;
        target.lookupUri = "https://" + authorityText(target);
        return target;
    }
    constexpr std::string_view kScheme = "http://";
    std::string_view url = parts[1];
    if (!url.starts_with(kScheme)) return std::nullopt;
    url.remove_prefix(kScheme.size());
    const std::size_t pathStart = url.find_first_of("/?");
    const std::string_view authority = url.substr(0, pathStart);
    if (!splitAuthority(authority, 80, target)) return std::nullopt;
    const std::string_view rest = pathStart == std::string_view::npos ? "" : url.substr(pathStart);
    target.originForm = rest.empty() || rest.front() != '/' ? "/" + std::string(rest) : std::string(rest);
    target.lookupUri = std::string(parts[1]);
    return target;
}

Head NextHopRequest(const Head& fromEngine, const Target& target, bool toProxy,
                    const std::optional<std::string>& proxyAuthorization) {
    Head next = fromEngine;
    for (const std::string_view name : kHopFields) next.remove(name);
    if (!toProxy && !target.tunnel) {
        const std::vector<std::string_view> parts = words(fromEngine.startLine);
        next.startLine = std::string(parts.at(0)) + " " + target.originForm + " " + std::string(parts.at(2));
    }
    // A protocol switch (WebSocket) keeps its connection; everything else ends with its response.
    if (!target.tunnel) next.set("Connection", next.field("Upgrade") ? "Upgrade" : "close");
    if (toProxy && proxyAuthorization) next.set("Proxy-Authorization", *proxyAuthorization);
    return next;
}

Head ResponseForEngine(const Head& upstream, bool refusal, const std::pair<std::string, std::string>& refusalMarker) {
    Head response = upstream;
    for (const std::string_view name : kHopFields) response.remove(name);
    response.remove("Proxy-Authenticate");
    response.remove(refusalMarker.first);
    if (refusal) {
        response.remove("WWW-Authenticate");
        response.set(refusalMarker.first, refusalMarker.second);
    }
    if (StatusCode(upstream) == 101) {
        response.set("Connection", "Upgrade");
    } else {
        response.remove("Upgrade");
        response.set("Connection", "close");
    }
    return response;
}

int StatusCode(const Head& response) {
    const std::vector<std::string_view> parts = words(response.startLine);
    if (parts.size() < 2 || !parts[0].starts_with("HTTP/")) return 0;
    int status = 0;
    const auto [end, error] = std::from_chars(parts[1].data(), parts[1].data() + parts[1].size(), status);
    return error == std::errc() && end == parts[1].data() + parts[1].size() ? status : 0;
}

std::string ChallengeRealm(std::string_view challenge) {
    constexpr std::string_view kRealm = "realm=";
    for (std::size_t at = challenge.find(kRealm); at != std::string_view::npos; at = challenge.find(kRealm, at + 1)) {
        // A parameter name, not the tail of another one ("xrealm=").
        if (at > 0 && challenge[at - 1] != ' ' && challenge[at - 1] != ',') continue;
        std::string_view value = challenge.substr(at + kRealm.size());
        if (value.starts_with('"')) {
            value.remove_prefix(1);
            return std::string(value.substr(0, value.find('"')));
        }
        return std::string(trimmed(value.substr(0, value.find(','))));
    }
    return "";
}

std::string BasicAuthorization(const std::string& userName, const std::string& password) {
    const std::string pair = userName + ":" + password;
    std::string out = "Basic ";
    StringUtils::Base64Encode(pair.begin(), pair.end(), std::back_inserter(out));
    return out;
}

}  // namespace zivo::engine::relay_http
