// The line of a byte offset in a scenario's source, found without rescanning the source for every
// step: one pass records where each line starts, each lookup is a binary search.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace zivo::host {

class SourceLines {
public:
    explicit SourceLines(const std::string& source);

    // Lines counted from 1; an offset past the end is on the last line, a negative one on the first.
    std::size_t lineAt(std::ptrdiff_t offset) const;

private:
    std::vector<std::size_t> mLineStarts;
};

}  // namespace zivo::host
