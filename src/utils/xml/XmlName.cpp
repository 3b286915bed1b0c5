#include "utils/xml/XmlName.h"

#include <utf8proc.h>

namespace NorvUtils {

namespace {

bool isNameStart(utf8proc_int32_t c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' || (c >= 0xC0 && c <= 0xD6) ||
           (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) || (c >= 0x370 && c <= 0x37D) ||
           (c >= 0x37F && c <= 0x1FFF) || (c >= 0x200C && c <= 0x200D) || (c >= 0x2070 && c <= 0x218F) ||
           (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFDCF) ||
           (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0xEFFFF);
}

bool isNameCharacter(utf8proc_int32_t c) {
    return isNameStart(c) || c == '-' || c == '.' || (c >= '0' && c <= '9') || c == 0xB7 ||
           (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

}  // namespace

bool IsXmlName(std::string_view text) noexcept {
    if (text.empty()) return false;
    const auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(text.data());
    auto left = static_cast<utf8proc_ssize_t>(text.size());
    bool first = true;
    while (left > 0) {
        utf8proc_int32_t c = 0;
        // Malformed, overlong and surrogate sequences come back as an error.
        const utf8proc_ssize_t used = utf8proc_iterate(bytes, left, &c);
        if (used <= 0 || !(first ? isNameStart(c) : isNameCharacter(c))) return false;
        first = false;
        bytes += used;
        left -= used;
    }
    return true;
}

}  // namespace NorvUtils
