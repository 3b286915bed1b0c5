#include "utils/xml/XmlName.h"

#include <utf8proc.h>

#include <array>
#include <cstddef>

namespace NorvUtils {

namespace {

// Characters beyond ASCII that may start a name, and those that may only continue one.
bool isNameStartBeyondAscii(utf8proc_int32_t c) {
    return (c >= 0xC0 && c <= 0xD6) || (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) ||
           (c >= 0x370 && c <= 0x37D) || (c >= 0x37F && c <= 0x1FFF) || (c >= 0x200C && c <= 0x200D) ||
           (c >= 0x2070 && c <= 0x218F) || (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) ||
           (c >= 0xF900 && c <= 0xFDCF) || (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0xEFFFF);
}

bool isNameCharacterBeyondAscii(utf8proc_int32_t c) {
    return isNameStartBeyondAscii(c) || c == 0xB7 || (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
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
        table[static_cast<std::size_t>(c)] =
            c >= 0x80 ? kNotAscii
                      : static_cast<unsigned char>((start ? kStartsName : 0) | (inside ? kContinuesName : 0));
    }
    return table;
}();

unsigned char nameByteClass(std::string_view text, std::size_t at) {
    return kNameBytes[static_cast<unsigned char>(text[at])];
}

}  // namespace

bool IsXmlName(std::string_view text) noexcept {
    if (text.empty() || !(nameByteClass(text, 0) & (kStartsName | kNotAscii))) return false;
    const auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(text.data());
    std::size_t at = nameByteClass(text, 0) & kStartsName ? 1 : 0;
    while (true) {
        while (at < text.size() && (nameByteClass(text, at) & kContinuesName)) ++at;
        if (at == text.size()) return true;
        if (!(nameByteClass(text, at) & kNotAscii)) return false;
        utf8proc_int32_t c = 0;
        // Malformed, overlong and surrogate sequences come back as an error.
        const utf8proc_ssize_t used = utf8proc_iterate(bytes + at, static_cast<utf8proc_ssize_t>(text.size() - at), &c);
        if (used <= 0 || !(at == 0 ? isNameStartBeyondAscii(c) : isNameCharacterBeyondAscii(c))) return false;
        at += static_cast<std::size_t>(used);
    }
}

}  // namespace NorvUtils
