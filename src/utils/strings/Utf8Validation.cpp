// UTF-8 well-formedness by hand: one pass, no allocation.
#include "utils/strings/Utf8Internal.h"

#include <emmintrin.h>

namespace zivo::utils::strings {

std::size_t AsciiPrefixLength(const char* data, std::size_t size, bool stopAtNul) noexcept {
    std::size_t at = 0;
    const __m128i zero = _mm_setzero_si128();
    // A byte is marked by its top bit; with stopAtNul a NUL is turned into a marked byte too.
    auto marked = [&](std::size_t offset) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + offset));
        return stopAtNul ? _mm_or_si128(bytes, _mm_cmpeq_epi8(bytes, zero)) : bytes;
    };
    for (; at + 64 <= size; at += 64) {
        const __m128i any =
            _mm_or_si128(_mm_or_si128(marked(at), marked(at + 16)), _mm_or_si128(marked(at + 32), marked(at + 48)));
        if (_mm_movemask_epi8(any) != 0) break;
    }
    for (; at + 16 <= size; at += 16) {
        if (const unsigned mask = unsigned(_mm_movemask_epi8(marked(at)))) return at + std::size_t(__builtin_ctz(mask));
    }
    while (at < size && static_cast<unsigned char>(data[at]) < 0x80 && !(stopAtNul && data[at] == '\0')) ++at;
    return at;
}

bool IsValidUtf8(const std::uint8_t* data, std::size_t size) noexcept {
    std::size_t i = AsciiPrefixLength(reinterpret_cast<const char*>(data), size);
    while (i < size) {
        const std::uint8_t lead = data[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        // Sequence length, payload bits of the lead byte and the smallest value that length may carry.
        std::size_t length = 0;
        std::uint32_t cp = 0;
        std::uint32_t minimum = 0;
        if ((lead & 0xE0) == 0xC0) {
            length = 2;
            cp = lead & 0x1F;
            minimum = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            cp = lead & 0x0F;
            minimum = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            cp = lead & 0x07;
            minimum = 0x10000;
        } else {
            return false;
        }
        if (size - i < length) return false;
        for (std::size_t k = 1; k < length; ++k) {
            if ((data[i + k] & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (data[i + k] & 0x3F);
        }
        if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += length;
    }
    return true;
}

}  // namespace zivo::utils::strings
