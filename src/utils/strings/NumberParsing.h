// Locale-independent digit readers shared by the number and pointer conversions (internal).
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>

namespace zivo::utils::strings {

inline constexpr int64_t kLongMax = std::numeric_limits<int64_t>::max();
inline constexpr int64_t kLongMin = std::numeric_limits<int64_t>::min();

inline bool isSpace(char c) noexcept {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

inline int hexValue(char c) noexcept {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Leading white space, optional sign, decimal digits up to the first other byte.
inline int64_t readDecimal(std::string_view text) noexcept {
    std::size_t pos = 0;
    while (pos < text.size() && isSpace(text[pos])) ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    const uint64_t limit = negative ? uint64_t{1} << 63 : static_cast<uint64_t>(kLongMax);
    uint64_t magnitude = 0;
    for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos) {
        const auto digit = static_cast<uint64_t>(text[pos] - '0');
        if (magnitude > (limit - digit) / 10) {
            return negative ? kLongMin : kLongMax;
        }
        magnitude = magnitude * 10 + digit;
    }
    return negative ? static_cast<int64_t>(uint64_t{0} - magnitude) : static_cast<int64_t>(magnitude);
}

inline bool hasHexPrefix(std::string_view text) noexcept {
    return text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
}

// Hexadecimal digits after a "0x" prefix, up to the first other byte. digits reports how many were
// read; values above limit make overflow true.
inline uint64_t readHexAfterPrefix(std::string_view text, uint64_t limit, std::size_t& digits,
                                   bool& overflow) noexcept {
    uint64_t value = 0;
    digits = 0;
    overflow = false;
    for (std::size_t pos = 2; pos < text.size(); ++pos) {
        const int digit = hexValue(text[pos]);
        if (digit < 0) break;
        ++digits;
        if (value > (limit - static_cast<uint64_t>(digit)) / 16) {
            overflow = true;
        } else if (!overflow) {
            value = value * 16 + static_cast<uint64_t>(digit);
        }
    }
    return value;
}

}  // namespace zivo::utils::strings
