#include "htmlview/applet/Xml10Text.h"

#include <cstddef>
#include <string_view>

namespace zivo::applet {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

bool allowedControl(unsigned char byte) { return byte == '\t' || byte == '\n' || byte == '\r'; }

bool allowedCodePoint(unsigned long c) {
    if (c < 0x20) return allowedControl(static_cast<unsigned char>(c));
    if (c >= 0xD800 && c <= 0xDFFF) return false;
    return c != 0xFFFE && c != 0xFFFF && c <= 0x10FFFF;
}

// The length of the character reference at text[at] ("&#...;") when it names no allowed character,
// else 0.
std::size_t disallowedReference(std::string_view text, std::size_t at) {
    std::size_t i = at + 2;
    const bool hex = i < text.size() && (text[i] == 'x' || text[i] == 'X');
    if (hex) ++i;
    const std::size_t digitsStart = i;
    unsigned long value = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        int digit = -1;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (hex && c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else if (hex && c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        } else {
            break;
        }
        value = value * (hex ? 16 : 10) + static_cast<unsigned long>(digit);
        if (value > 0x10FFFF) value = 0x110000;  // no character, however many digits follow
    }
    if (i == digitsStart || i >= text.size() || text[i] != ';') return 0;  // not a reference
    return allowedCodePoint(value) ? 0 : i + 1 - at;
}

}  // namespace

bool MakeXml10Safe(std::string& text, bool isXml) {
    std::string out;
    std::size_t copiedUpTo = 0;
    const std::string_view view(text);
    const auto replace = [&](std::size_t at, std::size_t length) {
        out.append(view.substr(copiedUpTo, at - copiedUpTo));
        out.append(kReplacement);
        copiedUpTo = at + length;
    };
    for (std::size_t i = 0; i < view.size();) {
        const auto byte = static_cast<unsigned char>(view[i]);
        if (byte < 0x20 && !allowedControl(byte)) {
            replace(i, 1);
            i += 1;
        } else if (byte == 0xEF && i + 2 < view.size() && static_cast<unsigned char>(view[i + 1]) == 0xBF &&
                   (static_cast<unsigned char>(view[i + 2]) == 0xBE ||
                    static_cast<unsigned char>(view[i + 2]) == 0xBF)) {
            replace(i, 3);  // U+FFFE, U+FFFF
            i += 3;
        } else if (isXml && byte == '&' && i + 1 < view.size() && view[i + 1] == '#') {
            const std::size_t length = disallowedReference(view, i);
            if (length) replace(i, length);
            i += length ? length : 1;
        } else {
            ++i;
        }
    }
    if (copiedUpTo == 0) return false;
    out.append(view.substr(copiedUpTo));
    text = std::move(out);
    return true;
}

}  // namespace zivo::applet
