// Percent-encoding of URL text and the parameters of a URL's query.
#include <cstring>

#include "utils/strings/NumberParsing.h"
#include "utils/strings/StringUtils.h"
#include "utils/strings/Utf8Internal.h"

namespace strings = zivo::utils::strings;

namespace StringUtils {

namespace {

bool IsValidUtf8Text(const std::string& text) noexcept {
    return strings::IsValidUtf8(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

// "%" stays as it is, so text that already holds escapes keeps them.
bool PassesUnescaped(unsigned char c) noexcept {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
    return c != '\0' && std::strchr("-_.~!*'()%", c) != nullptr;
}

}  // namespace

bool GetURLEncodedString(std::string& text) {
    try {
        if (!IsValidUtf8Text(text)) return false;
        static constexpr char kHexDigits[] = "0123456789ABCDEF";
        std::string encoded;
        encoded.reserve(text.size());
        for (const char byte : text) {
            const auto c = static_cast<unsigned char>(byte);
            if (PassesUnescaped(c)) {
                encoded += byte;
            } else {
                encoded += '%';
                encoded += kHexDigits[c >> 4];
                encoded += kHexDigits[c & 0x0F];
            }
        }
        text.swap(encoded);
        return true;
    } catch (...) {
        return false;
    }
}

bool GetURLDecodedString(std::string& text) {
    try {
        std::string decoded;
        decoded.reserve(text.size());
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] != '%') {
                decoded += text[i];
                continue;
            }
            const int high = i + 2 < text.size() ? strings::hexValue(text[i + 1]) : -1;
            const int low = high >= 0 ? strings::hexValue(text[i + 2]) : -1;
            if (low < 0) return false;
            decoded += static_cast<char>(high * 16 + low);
            i += 2;
        }
        if (!IsValidUtf8Text(decoded)) return false;
        text.swap(decoded);
        return true;
    } catch (...) {
        return false;
    }
}

bool GetURLQueryParamsList(const std::string& url, std::map<std::string, std::string>& params) {
    try {
        if (url.empty()) return false;
        const std::size_t query = url.find('?');
        if (query == std::string::npos) return true;
        std::vector<std::string> pairs;
        SplitStrings(pairs, url.substr(query + 1), "&");
        std::vector<std::string> pieces;
        for (const std::string& pair : pairs) {
            if (SplitStrings(pieces, pair, "=") >= 2) params[pieces[0]] = pieces[1];
        }
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace StringUtils
