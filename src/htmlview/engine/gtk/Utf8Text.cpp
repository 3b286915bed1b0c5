#include "htmlview/engine/gtk/Utf8Text.h"

#include <glib.h>

#include <cstdint>
#include <cstring>

namespace NorvUtils::UIUtils {

namespace {

constexpr uint64_t kHighBits = 0x8080808080808080ULL;
constexpr uint64_t kLowBits = 0x0101010101010101ULL;

// Eight bytes that are all ASCII and none of them NUL.
bool plainAscii(uint64_t word) { return ((word & kHighBits) | ((word - kLowBits) & ~word & kHighBits)) == 0; }

}  // namespace

bool IsValidUtf8(std::string_view text) {
    size_t at = 0;
    for (uint64_t word = 0; at + sizeof word <= text.size(); at += sizeof word) {
        std::memcpy(&word, text.data() + at, sizeof word);
        if (!plainAscii(word)) break;
    }
    // Every byte before `at` is a whole character, so the rest can be checked on its own.
    return g_utf8_validate_len(text.data() + at, text.size() - at, nullptr);
}

std::string ValidUtf8(std::string_view text) {
    if (IsValidUtf8(text)) return std::string(text);
    char* valid = g_utf8_make_valid(text.data(), gssize(text.size()));
    std::string result = valid ? valid : "";
    g_free(valid);
    return result;
}

}  // namespace NorvUtils::UIUtils
