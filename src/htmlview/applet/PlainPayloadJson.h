// The page's JSON of a plain payload (see PlainXmlInternal.h), written straight from its text: what
// the converter makes of the payload's parsed tree, without building that tree or the converter's.
#pragma once

#include <string>
#include <string_view>

namespace zivo::applet {

// Appends {"root":value} and returns true when the payload is plain, its root no deeper than
// `rootLevel` allows, and no element holds two children of one name (text counts as "#text");
// otherwise returns false with `out` as it was.
bool AppendPlainPayloadJson(std::string& out, std::string_view payload, int rootLevel);

}  // namespace zivo::applet
