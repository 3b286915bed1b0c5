#include "core/SourceLines.h"

#include <algorithm>

namespace zivo::host {

SourceLines::SourceLines(const std::string& source) {
    mLineStarts.push_back(0);
    for (std::size_t i = 0; i < source.size(); ++i) {
        if (source[i] == '\n') mLineStarts.push_back(i + 1);
    }
}

std::size_t SourceLines::lineAt(std::ptrdiff_t offset) const {
    if (offset <= 0) return 1;
    // A newline at offset - 1 starts the line the offset is on, exactly as counting '\n' before it.
    const auto after = std::upper_bound(mLineStarts.begin(), mLineStarts.end(), static_cast<std::size_t>(offset));
    return static_cast<std::size_t>(after - mLineStarts.begin());
}

}  // namespace zivo::host
