#include "htmlview/applet/XmlNames.h"

#include <array>
#include <cstddef>

#include "htmlview/applet/Utf8Decoding.h"

namespace {

// Characters beyond ASCII that may start a name, and those that may only continue one.
bool isNameStartChar(char32_t c) {
    return (c >= 0xC0 && c <= 0xD6) || (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) ||
           (c >= 0x370 && c <= 0x37D) || (c >= 0x37F && c <= 0x1FFF) || (c >= 0x200C && c <= 0x200D) ||
           (c >= 0x2070 && c <= 0x218F) || (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) ||
           (c >= 0xF900 && c <= 0xFDCF) || (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0xEFFFF);
}

bool isNameChar(char32_t c) {
    return isNameStartChar(c) || c == 0xB7 || (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

// Byte classes for names: may start one, may continue one (both for ASCII only), or starts a
// multi-byte character to be decoded. Nearly every name is ASCII and stays on the table.
constexpr unsigned char kStartsName = 1;
constexpr unsigned char kContinuesName = 2;
constexpr unsigned char kNotAscii = 4;
constexpr std::array<unsigned char, 256> kNameBytes = [] {
    std::array<unsigned char, 256> table{};
    for (int c = 0; c < 256; ++c) {
        const bool start = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':';
        const bool inside = start || (c >= '0' && c <= '9') || c == '-' || c == '.';
        table[static_cast<std::size_t>(c)] = c >= 0x80 ? kNotAscii
                                                       : static_cast<unsigned char>((start ? kStartsName : 0) |
                                                                                    (inside ? kContinuesName : 0));
    }
    return table;
}();

unsigned char nameByteClass(std::string_view name, std::size_t at) {
    return kNameBytes[static_cast<unsigned char>(name[at])];
}

}  // namespace

bool IsXmlName(std::string_view name) {
    if (name.empty() || !(nameByteClass(name, 0) & (kStartsName | kNotAscii))) return false;
    std::size_t at = nameByteClass(name, 0) & kStartsName ? 1 : 0;
    while (true) {
        while (at < name.size() && (nameByteClass(name, at) & kContinuesName)) ++at;
        if (at == name.size()) return true;
        if (!(nameByteClass(name, at) & kNotAscii)) return false;
        const Utf8Char c = ReadUtf8Char(name, at);
        if (!c.valid || !(at == 0 ? isNameStartChar(c.codePoint) : isNameChar(c.codePoint))) return false;
        at += c.length;
    }
}
