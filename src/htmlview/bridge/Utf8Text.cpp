#include "htmlview/bridge/Utf8Text.h"

#include <glib.h>

#include "utils/strings/Utf8Internal.h"

namespace zivo::bridge {

bool IsValidUtf8(std::string_view text) {
    // Every byte of the ASCII run is a whole character, so the rest can be checked on its own.
    const size_t at = zivo::utils::strings::AsciiPrefixLength(text.data(), text.size(), true);
    return g_utf8_validate_len(text.data() + at, text.size() - at, nullptr);
}

std::string ValidUtf8(std::string_view text) {
    if (IsValidUtf8(text)) return std::string(text);
    char* valid = g_utf8_make_valid(text.data(), gssize(text.size()));
    std::string result = valid ? valid : "";
    g_free(valid);
    return result;
}

}  // namespace zivo::bridge
