// The line of a byte offset, as an editor counts it (the scenario readers report steps by line).
#include "core/SourceLines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zivo::host {
namespace {

TEST(SourceLines, CountsTheNewlinesBeforeTheOffset) {
    struct Case {
        const char* source;
        std::ptrdiff_t offset;
        std::size_t line;
    };
    const std::vector<Case> cases = {
        {"", 0, 1},        {"abc", 2, 1},   {"a\nb", 1, 1}, {"a\nb", 2, 2}, {"a\n\n\nb", 4, 4},
        {"a\nb\n", 99, 3}, {"a\nb", -5, 1}, {"\n", 0, 1},   {"\n", 1, 2},   {"ab\r\ncd", 4, 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SourceLines(c.source).lineAt(c.offset), c.line) << '"' << c.source << "\" at " << c.offset;
    }
}

}  // namespace
}  // namespace zivo::host
