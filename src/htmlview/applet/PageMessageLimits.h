// How deeply a message from a page or for a page may nest. Deeper messages are refused before any
// recursive parser or converter sees them; real messages stay far below this.
#pragma once

#include <string_view>

#include "utils/xml/XmlNesting.h"

namespace zivo::applet {

inline constexpr int kMaxPageMessageDepth = 256;

inline bool PageMessageTooDeep(std::string_view text) {
    return NorvUtils::XmlNestingExceeds(text, kMaxPageMessageDepth);
}

}  // namespace zivo::applet
