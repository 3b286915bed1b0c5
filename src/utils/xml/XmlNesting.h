// A cheap scan of how deeply the elements of an XML text nest, so that text from outside can be
// refused before a recursive parser or converter sees it.
#pragma once

#include <cstddef>
#include <string_view>

#include "ZivoExport.h"

namespace NorvUtils {

// True when some element of the text opens more than `limit` levels deep. Comments, CDATA sections,
// declarations and quoted attribute values are skipped; the text need not be well-formed.
ZIVO_EXPORT bool XmlNestingExceeds(std::string_view text, size_t limit) noexcept;

}  // namespace NorvUtils
