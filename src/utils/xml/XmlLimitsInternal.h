// What both document classes accept from outside: the largest document file, read only when it is a
// regular file, and (for XMLParser1) the most attributes on one element. Not part of the exported
// interface.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zivo::utils::xml::limits {

// The largest document file that either class reads at all.
inline constexpr std::size_t kMaxDocumentBytes = std::size_t{64} << 20;

// The most attributes, namespace declarations included, on one element of an XMLParser1 document.
// libxml2 checks every attribute of an element against all those before it: 200 000 on one element
// take it most of a minute. Real documents stay far below.
inline constexpr std::size_t kMaxAttributesPerElement = 10'000;

enum class FileRead {
    kRead,        // the bytes are the whole file
    kUnreadable,  // it could not be opened or read
    kRefused,     // not a regular file, or larger than kMaxDocumentBytes
};

// Reads a document file whole. Whether it is refused is decided from its status before it is opened,
// so a FIFO, a device or a huge file costs nothing and never blocks. On failure the bytes are empty
// and reason says why.
FileRead ReadDocumentFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& reason);

// True when some start tag of the text carries more than `limit` attributes. A cheap scan of the bytes
// (comments, CDATA sections, declarations and quoted values skipped) that needs no well-formed text.
bool AttributesExceed(std::string_view text, std::size_t limit) noexcept;

}  // namespace zivo::utils::xml::limits
