// Redirection of any URL by a one-entry table. Input: the source line, the target line, then the URL.
// The result is the target plus the query for an exact address, else the URL with exactly the
// whole-token occurrences of the source replaced when the source is its origin or host, else the
// URL itself: nothing outside a whole-token match ever changes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "clients/LocalConfigUrlsInternal.h"

namespace {

bool ExtendsToken(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
           c == '_' || c >= 0x80;
}

// Position by position, independent of the scanning in the library.
std::string ReferenceReplace(const std::string& url, const std::string& key, const std::string& target) {
    std::string out;
    std::size_t i = 0;
    while (i < url.size()) {
        const std::size_t end = i + key.size();
        const bool whole = end <= url.size() && url.compare(i, key.size(), key) == 0 &&
                           (i == 0 || !ExtendsToken(static_cast<unsigned char>(url[i - 1]))) &&
                           (end == url.size() || !ExtendsToken(static_cast<unsigned char>(url[end])));
        if (whole) {
            out += target;
            i = end;
        } else {
            out += url[i++];
        }
    }
    return out;
}

std::string NextLine(std::string& rest) {
    const std::size_t end = rest.find('\n');
    std::string line = rest.substr(0, end);
    rest = end == std::string::npos ? std::string() : rest.substr(end + 1);
    return line;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string url(reinterpret_cast<const char*>(data), size);
    const std::string key = NextLine(url);
    const std::string target = NextLine(url);
    if (key.empty()) return 0;  // the file reader never keeps an empty source

    const std::string result = zivo::clients::RedirectUrl({{key, target}}, url);

    std::string expected;
    const std::size_t queryStart = url.find('?');
    const std::string host = zivo::clients::HostWithPortFromUrl(url);
    if (url.empty()) {
        expected = "";
    } else if (url.substr(0, queryStart) == key) {
        expected = target + (queryStart == std::string::npos ? "" : url.substr(queryStart));
    } else if (key == zivo::clients::ProtocolFromUrl(url) + host || key == host) {
        expected = ReferenceReplace(url, key, target);
    } else {
        expected = url;
    }
    if (result != expected) std::abort();
    return 0;
}
