#include "htmlview/engine/gtk/Utf8Text.h"

#include <emmintrin.h>
#include <glib.h>

namespace NorvUtils::UIUtils {

bool IsValidUtf8(std::string_view text) {
    size_t at = 0;
    const __m128i zero = _mm_setzero_si128();
    for (; at + 16 <= text.size(); at += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at));
        // Sixteen bytes that are all ASCII (no top bit set) and none of them NUL.
        if (_mm_movemask_epi8(_mm_or_si128(bytes, _mm_cmpeq_epi8(bytes, zero))) != 0) break;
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
