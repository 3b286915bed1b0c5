// The base64 alphabet of RFC 4648 and the generic encoder and decoder behind StringUtils'
// base64 functions, usable with any byte range and output iterator.
#pragma once

#include <array>
#include <cstdint>

namespace StringUtils {

// The 64 characters of the encoding, in the order of their values.
inline constexpr char base64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// Fills the last group of four characters when the bytes do not fill it.
inline constexpr char base64Padding = '=';
// Marks the bytes of base64Code that are not alphabet characters.
inline constexpr std::uint8_t base64NotInAlphabet = 0xFF;

// Byte to 6-bit value; built at compile time, so threads only ever read it.
inline constexpr std::array<std::uint8_t, 256> base64Code = [] {
    std::array<std::uint8_t, 256> table{};
    table.fill(base64NotInAlphabet);
    for (std::uint8_t value = 0; value < 64; ++value) {
        table[static_cast<unsigned char>(base64Alphabet[value])] = value;
    }
    return table;
}();

// Four alphabet characters for every three bytes, "=" padding the last group; no line breaks.
template <typename InputIt, typename OutputIt>
OutputIt Base64Encode(InputIt first, InputIt last, OutputIt out) {
    std::uint32_t group = 0;
    int held = 0;
    for (; first != last; ++first) {
        group = (group << 8) | static_cast<std::uint8_t>(*first);
        if (++held == 3) {
            for (int shift = 18; shift >= 0; shift -= 6) *out++ = base64Alphabet[(group >> shift) & 0x3F];
            group = 0;
            held = 0;
        }
    }
    if (held != 0) {
        group <<= 8 * (3 - held);
        for (int i = 0; i <= held; ++i) *out++ = base64Alphabet[(group >> (18 - 6 * i)) & 0x3F];
        for (int i = held; i < 3; ++i) *out++ = base64Padding;
    }
    return out;
}

// Decodes groups of four characters. Bytes outside "+", "/" and "0" to "z" (white space, line
// breaks...) are skipped; inside that range, a byte that is neither an alphabet character nor "=" is
// an error. A group may end in "=" or "==" only; decoding goes on after a padded group. success is
// false for a malformed group or an unfinished one at the end; what was written until then stays.
template <typename InputIt, typename OutputIt>
OutputIt Base64Decode(InputIt first, InputIt last, OutputIt out, bool& success) {
    success = true;
    unsigned char group[4] = {};
    int held = 0;
    for (; first != last; ++first) {
        const auto c = static_cast<unsigned char>(*first);
        if (c != '+' && c != '/' && (c < '0' || c > 'z')) continue;
        if (c != base64Padding && base64Code[c] == base64NotInAlphabet) {
            success = false;
            return out;
        }
        group[held++] = c;
        if (held < 4) continue;
        held = 0;
        const bool pad2 = group[2] == base64Padding;
        const bool pad3 = group[3] == base64Padding;
        if (group[0] == base64Padding || group[1] == base64Padding || (pad2 && !pad3)) {
            success = false;
            return out;
        }
        const std::uint32_t bits =
            (std::uint32_t{base64Code[group[0]]} << 18) | (std::uint32_t{base64Code[group[1]]} << 12) |
            (pad2 ? 0U : std::uint32_t{base64Code[group[2]]} << 6) | (pad3 ? 0U : std::uint32_t{base64Code[group[3]]});
        *out++ = static_cast<char>((bits >> 16) & 0xFF);
        if (!pad2) *out++ = static_cast<char>((bits >> 8) & 0xFF);
        if (!pad3) *out++ = static_cast<char>(bits & 0xFF);
    }
    if (held != 0) success = false;
    return out;
}

}  // namespace StringUtils
