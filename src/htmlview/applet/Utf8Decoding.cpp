#include "htmlview/applet/Utf8Decoding.h"

#include "utils/strings/Utf8Internal.h"

namespace zivo::applet {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Index of the first byte at or after `at` that is not ASCII, or the text's size.
std::size_t skipAscii(std::string_view text, std::size_t at) {
    return at + zivo::utils::strings::AsciiPrefixLength(text.data() + at, text.size() - at);
}

// Index of the first byte of an ill-formed sequence at or after `at`, or the text's size.
std::size_t findInvalid(std::string_view text, std::size_t at) {
    while ((at = skipAscii(text, at)) < text.size()) {
        const Utf8Char c = ReadUtf8Char(text, at);
        if (!c.valid) return at;
        at += c.length;
    }
    return at;
}

}  // namespace

Utf8Char ReadUtf8Char(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) return {lead, 1, true};
    // The lead byte fixes how many bytes follow and the range the first of them must lie in.
    std::size_t needed = 0;
    unsigned char lower = 0x80;
    unsigned char upper = 0xBF;
    char32_t codePoint = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        needed = 1;
        codePoint = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        needed = 2;
        if (lead == 0xE0) lower = 0xA0;
        if (lead == 0xED) upper = 0x9F;
        codePoint = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        needed = 3;
        if (lead == 0xF0) lower = 0x90;
        if (lead == 0xF4) upper = 0x8F;
        codePoint = lead & 0x07;
    } else {
        return {U'\uFFFD', 1, false};
    }
    std::size_t length = 1;
    for (; length <= needed; ++length) {
        if (at + length >= text.size()) return {U'\uFFFD', length, false};
        const unsigned char next = byte(at + length);
        if (next < lower || next > upper) return {U'\uFFFD', length, false};
        lower = 0x80;
        upper = 0xBF;
        codePoint = (codePoint << 6) | (next & 0x3F);
    }
    return {codePoint, length, true};
}

std::string ReplaceInvalidUtf8(std::string_view text) {
    std::size_t bad = findInvalid(text, 0);
    if (bad == text.size()) return std::string(text);
    std::string result;
    result.reserve(text.size() + text.size() / 8);
    std::size_t done = 0;
    while (bad < text.size()) {
        result.append(text, done, bad - done);
        result += kReplacement;
        done = bad + ReadUtf8Char(text, bad).length;
        bad = findInvalid(text, done);
    }
    result.append(text, done);
    return result;
}

void ReplaceInvalidUtf8InPlace(std::string& text) {
    if (findInvalid(text, 0) == text.size()) return;
    text = ReplaceInvalidUtf8(text);
}

}  // namespace zivo::applet
