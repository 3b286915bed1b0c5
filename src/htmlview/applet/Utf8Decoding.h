// UTF-8 read as a browser decodes it (the WHATWG decoder): pages see text through that decoder, so
// the texts handed to them are made to decode the same way here.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zivo::applet {

struct Utf8Char {
    char32_t codePoint;  // U+FFFD when not valid
    std::size_t length;  // bytes taken: the whole sequence, or the maximal subpart of an ill-formed one
    bool valid;
};

// The character that starts at text[at] (at < text.size()).
Utf8Char ReadUtf8Char(std::string_view text, std::size_t at);

// The text with each maximal subpart of an ill-formed sequence replaced by one U+FFFD; valid text
// comes back as it is.
std::string ReplaceInvalidUtf8(std::string_view text);

// The same in place: valid text is left as it is, without a copy.
void ReplaceInvalidUtf8InPlace(std::string& text);

}  // namespace zivo::applet
