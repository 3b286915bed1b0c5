// Positions in XML sources for error messages.
#include "core/XmlErrors.h"

#include <algorithm>

namespace zivo::host {

std::string describePosition(const std::string& source, std::ptrdiff_t offset) {
    const std::size_t end = std::min(static_cast<std::size_t>(std::max<std::ptrdiff_t>(offset, 0)), source.size());
    std::size_t line = 1;
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < end; ++i) {
        if (source[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(end - lineStart + 1) + " (offset " +
           std::to_string(offset) + ")";
}

std::string describeParseError(const std::string& source, const pugi::xml_parse_result& result) {
    return std::string(result.description()) + " at " + describePosition(source, result.offset);
}

}  // namespace zivo::host
