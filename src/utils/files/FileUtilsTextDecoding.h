// Turning a file's bytes into UTF-8 text; not part of the exported interface.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zivo::utils::files {

// Decodes text of unknown encoding: UTF-8 (a leading byte-order mark dropped), else UTF-32 or UTF-16
// announced by a byte-order mark, else Windows-1252. False when the bytes fit none of these.
bool DecodeTextToUtf8(const std::vector<std::uint8_t>& bytes, std::string& output);

}  // namespace zivo::utils::files
