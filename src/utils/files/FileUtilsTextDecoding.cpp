// Encoding detection for whole-file text reads.
#include "utils/files/FileUtilsTextDecoding.h"

#include <initializer_list>

#include "utils/strings/Utf8Internal.h"

namespace zivo::utils::files {

namespace {

using zivo::utils::strings::IsValidUtf8;

void AppendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

bool DecodeUtf16(const std::uint8_t* data, std::size_t size, bool bigEndian, std::string& out) {
    if (size % 2 != 0) return false;
    auto unit = [&](std::size_t i) -> std::uint32_t {
        return bigEndian ? (std::uint32_t{data[i]} << 8) | data[i + 1] : (std::uint32_t{data[i + 1]} << 8) | data[i];
    };
    for (std::size_t i = 0; i < size; i += 2) {
        std::uint32_t cp = unit(i);
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            if (i + 3 >= size) return false;
            const std::uint32_t low = unit(i + 2);
            if (low < 0xDC00 || low > 0xDFFF) return false;
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
            i += 2;
        } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
            return false;
        }
        AppendUtf8(out, cp);
    }
    return true;
}

bool DecodeUtf32(const std::uint8_t* data, std::size_t size, bool bigEndian, std::string& out) {
    if (size % 4 != 0) return false;
    for (std::size_t i = 0; i < size; i += 4) {
        const std::uint32_t cp = bigEndian ? (std::uint32_t{data[i]} << 24) | (std::uint32_t{data[i + 1]} << 16) |
                                                 (std::uint32_t{data[i + 2]} << 8) | data[i + 3]
                                           : (std::uint32_t{data[i + 3]} << 24) | (std::uint32_t{data[i + 2]} << 16) |
                                                 (std::uint32_t{data[i + 1]} << 8) | data[i];
        if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        AppendUtf8(out, cp);
    }
    return true;
}

// Windows-1252 0x80..0x9F; the five unassigned bytes map to the C1 controls of the same value.
constexpr std::uint16_t kWindows1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                                0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

bool StartsWith(const std::vector<std::uint8_t>& bytes, std::initializer_list<std::uint8_t> prefix) {
    if (bytes.size() < prefix.size()) return false;
    std::size_t i = 0;
    for (std::uint8_t b : prefix) {
        if (bytes[i++] != b) return false;
    }
    return true;
}

}  // namespace

bool DecodeTextToUtf8(const std::vector<std::uint8_t>& bytes, std::string& output) {
    const std::uint8_t* data = bytes.data();
    const std::size_t size = bytes.size();
    std::string text;
    if (StartsWith(bytes, {0xEF, 0xBB, 0xBF})) {
        if (!IsValidUtf8(data + 3, size - 3)) return false;
        text.assign(reinterpret_cast<const char*>(data + 3), size - 3);
    } else if (IsValidUtf8(data, size)) {
        text.assign(reinterpret_cast<const char*>(data), size);
    } else if (StartsWith(bytes, {0xFF, 0xFE, 0x00, 0x00}) || StartsWith(bytes, {0x00, 0x00, 0xFE, 0xFF})) {
        if (!DecodeUtf32(data + 4, size - 4, bytes[0] == 0x00, text)) return false;
    } else if (StartsWith(bytes, {0xFF, 0xFE}) || StartsWith(bytes, {0xFE, 0xFF})) {
        if (!DecodeUtf16(data + 2, size - 2, bytes[0] == 0xFE, text)) return false;
    } else {
        text.reserve(size + size / 2);
        for (std::uint8_t b : bytes) {
            AppendUtf8(text, b >= 0x80 && b <= 0x9F ? kWindows1252High[b - 0x80] : b);
        }
    }
    output = std::move(text);
    return true;
}

}  // namespace zivo::utils::files
