// Regular-expression search and replace, including patterns the engine gives up on.
#include <gtest/gtest.h>

#include <string>

#include "utils/strings/StringUtils.h"

namespace {

TEST(StringUtilsPatterns, MatchesAnywhereWithOptionalCase) {
    const struct {
        const char* pattern;
        const char* text;
        bool caseSensitive;
        bool match;
    } cases[] = {
        {"A", "abc", false, true},    {"A", "abc", true, false},
        {"b", "abc", true, true},     {"^b", "abc", true, false},
        {"\\d+$", "v12", true, true}, {"(?i)ABC", "abc", true, true},
        {"(", "abc", false, false},   {"[z-a]", "abc", false, false},
        {"", "abc", true, true},      {"\\bword\\b", "a word.", true, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StringUtils::MatchRegularExpression(c.pattern, c.text, c.caseSensitive), c.match)
            << c.pattern << " in " << c.text;
    }
}

TEST(StringUtilsPatterns, ReplacesEveryMatchWithPerlFormat) {
    const struct {
        const char* pattern;
        const char* text;
        const char* replacement;
        bool caseSensitive;
        const char* result;
    } cases[] = {
        {"b+", "abbbc", "-", true, "a-c"},
        {"(x)", "axbx", "[$1]", true, "a[x]b[x]"},
        {"X", "axbx", "<$&>", false, "a<x>b<x>"},
        {"X", "axbx", "<$&>", true, "axbx"},
        {"\\s+", "caf\xc3\xa9  au lait", "_", true, "caf\xc3\xa9_au_lait"},
        {"(", "abc", "-", true, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StringUtils::ReplaceRegularExpression(c.pattern, c.text, c.replacement, c.caseSensitive), c.result)
            << c.pattern;
    }
}

TEST(StringUtilsPatterns, CatastrophicBacktrackingFailsPromptly) {
    // Exponential in the text's length for a backtracking engine: the engine's own limit ends the
    // search with an error, which reads as no match instead of a hang.
    const std::string text = std::string(40, 'a') + "!";
    EXPECT_FALSE(StringUtils::MatchRegularExpression("(a+)+$", text, true));
    EXPECT_FALSE(StringUtils::MatchRegularExpression("(a|aa)*b", text, true));
    EXPECT_EQ(StringUtils::ReplaceRegularExpression("(a*)*b", text, "-", true), "");
}

}  // namespace
