#include "clients/LocalConfigUrlsInternal.h"

#include <string_view>

namespace zivo::clients {

namespace {

constexpr std::string_view kSchemeSeparator = "://";

// Bytes that continue a host label or a path word: a match next to one is part of a longer name.
// Bytes of multi-byte characters count, so no character is ever split.
bool ExtendsToken(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
           c == '_' || c >= 0x80;
}

}  // namespace

std::string ProtocolFromUrl(const std::string& url) {
    if (url.empty()) return "";
    const std::size_t separator = url.find(kSchemeSeparator);
    if (separator == std::string::npos) return "http://";
    return url.substr(0, separator + kSchemeSeparator.size());
}

std::string HostWithPortFromUrl(const std::string& url) {
    if (url.empty()) return "";
    std::string_view rest = url;
    const std::size_t separator = rest.find(kSchemeSeparator);
    if (separator != std::string_view::npos) rest.remove_prefix(separator + kSchemeSeparator.size());
    const std::size_t slash = rest.find('/');
    if (slash != std::string_view::npos) rest = rest.substr(0, slash);
    return std::string(rest);
}

std::string ReplaceWholeTokens(const std::string& text, const std::string& key, const std::string& target) {
    if (key.empty()) return text;
    std::string result;
    result.reserve(text.size());
    std::size_t copied = 0;
    for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1)) {
        if (at < copied) continue;  // inside a match already replaced
        const std::size_t end = at + key.size();
        const bool openBefore = at == 0 || !ExtendsToken(static_cast<unsigned char>(text[at - 1]));
        const bool openAfter = end == text.size() || !ExtendsToken(static_cast<unsigned char>(text[end]));
        if (!openBefore || !openAfter) continue;
        result.append(text, copied, at - copied);
        result += target;
        copied = end;
    }
    result.append(text, copied, std::string::npos);
    return result;
}

std::string RedirectUrl(const RedirectionTable& redirections, const std::string& url) {
    if (url.empty()) return "";
    const std::size_t queryStart = url.find('?');
    const std::string base = url.substr(0, queryStart);
    const std::string query = queryStart == std::string::npos ? std::string() : url.substr(queryStart);

    if (auto exact = redirections.find(base); exact != redirections.end()) return exact->second + query;

    const std::string host = HostWithPortFromUrl(url);
    if (auto origin = redirections.find(ProtocolFromUrl(url) + host); origin != redirections.end()) {
        return ReplaceWholeTokens(url, origin->first, origin->second);
    }
    if (auto hostOnly = redirections.find(host); hostOnly != redirections.end()) {
        return ReplaceWholeTokens(url, hostOnly->first, hostOnly->second);
    }
    return url;
}

}  // namespace zivo::clients
