// Turns pugixml's byte offsets into positions a person can find in an editor.
#pragma once

#include <cstddef>
#include <string>

#include <pugixml.hpp>

namespace zivo::host {

// "line L, column C (offset O)", lines and columns counted from 1, columns in bytes.
std::string describePosition(const std::string& source, std::ptrdiff_t offset);

// The parser's description with its position in `source`.
std::string describeParseError(const std::string& source, const pugi::xml_parse_result& result);

}  // namespace zivo::host
