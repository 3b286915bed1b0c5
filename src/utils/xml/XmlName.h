// Whether a text may stand as an element or attribute name, so that names taken from data can be
// checked before they are written and the written document always parses again.
#pragma once

#include <string_view>

#include "ZivoExport.h"

namespace NorvUtils {

// True for a Name of XML 1.0 (fifth edition) in valid UTF-8: a letter, "_" or ":" (or a character
// of the other name-start ranges) followed by name characters. "" and "a b" are not names, nor is "1x".
ZIVO_EXPORT bool IsXmlName(std::string_view text) noexcept;

}  // namespace NorvUtils
