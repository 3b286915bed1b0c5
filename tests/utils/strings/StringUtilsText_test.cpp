// Trimming, splitting, joining, replacing, case mapping and quoting.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "utils/strings/StringUtils.h"

namespace {

using Strings = std::vector<std::string>;

TEST(StringUtilsText, Trim) {
    // The second argument is a set of characters, not a string to match, so slashes and
    // backslashes are removed in any order. Characters inside the text stay, and an empty set
    // removes nothing.
    const struct {
        const char* text;
        const char* set;
        const char* expected;
    } cases[] = {
        {"  a b  ", " ", "a b"},  {"   ", " ", ""},       {"", " ", ""},
        {"/dir/", "/\\", "dir"},  {"\\/x\\", "/\\", "x"}, {"abc", "", "abc"},
        {" \tx\n", " \t\n", "x"}, {"x", " ", "x"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StringUtils::Trim(c.text, c.set), c.expected) << '"' << c.text << '"';
    }
}

TEST(StringUtilsText, SplitOnOneDelimiter) {
    // Each match adds one piece, so empty pieces at the start, middle and end are kept, while
    // empty text gives no piece at all. For "aaa" and "aa" the match at 0 leaves an empty piece
    // and then "a".
    const struct {
        const char* text;
        const char* delimiter;
        Strings expected;
    } cases[] = {
        {"", ",", {}},
        {"abc", ",", {"abc"}},
        {"a,,b", ",", {"a", "", "b"}},
        {"a,b,", ",", {"a", "b", ""}},
        {",a", ",", {"", "a"}},
        {"a::b::::c", "::", {"a", "b", "", "c"}},
        {"aaa", "aa", {"", "a"}},  // matches never overlap
        {"a,b", "", {"a,b"}},      // an empty delimiter never matches
    };
    for (const auto& c : cases) {
        // This form clears the output first, so the stale entry must be gone.
        Strings out = {"stale"};
        EXPECT_EQ(StringUtils::SplitStrings(out, c.text, std::string(c.delimiter)),
                  static_cast<int32_t>(c.expected.size()))
            << c.text;
        EXPECT_EQ(out, c.expected) << c.text;
    }
}

TEST(StringUtilsText, SplitOnDelimiterList) {
    // Delimiters are taken in list order. In "x=1&y=2" the "&" splits off "x=1", and "=" then
    // works on the rest, "y=2". Unlike the single-delimiter form, a trailing delimiter adds no
    // empty piece, and empty text gives one empty piece.
    const struct {
        const char* text;
        Strings delimiters;
        Strings expected;
    } cases[] = {
        {"a,b;c", {";", ","}, {"a,b", "c"}},  // the part before the match is never split again
        {"a;b,c", {";", ","}, {"a", "b", "c"}},
        {"a,", {","}, {"a"}},
        {",a", {","}, {"", "a"}},
        {"", {","}, {""}},
        {"abc", {","}, {"abc"}},
        // ";" matches with nothing after it, so "," is tried on the same text.
        {"a,b;", {";", ","}, {"a", "b"}},
        {"x=1&y=2", {"&", "="}, {"x=1", "y", "2"}},
        {"a,b", {"", ","}, {"a", "b"}},  // empty delimiters are skipped
    };
    for (const auto& c : cases) {
        Strings out;
        EXPECT_EQ(StringUtils::SplitStrings(out, c.text, c.delimiters), static_cast<int32_t>(c.expected.size()))
            << c.text;
        EXPECT_EQ(out, c.expected) << c.text;
    }
}

TEST(StringUtilsText, SplitOnDelimiterListAppends) {
    Strings out = {"kept"};
    const Strings delimiters = {";"};
    // The result counts the pieces added by this call, 2, and not the 3 entries now in the vector.
    EXPECT_EQ(StringUtils::SplitStrings(out, "a;b", delimiters), 2);
    // The extra parentheses keep the commas inside the braces from being read as separate macro
    // arguments.
    EXPECT_EQ(out, (Strings{"kept", "a", "b"}));
}

TEST(StringUtilsText, CombineStrings) {
    EXPECT_EQ(StringUtils::CombineStrings({}, ","), "");
    EXPECT_EQ(StringUtils::CombineStrings({"one"}, ","), "one");
    EXPECT_EQ(StringUtils::CombineStrings({"a", "", "c"}, ", "), "a, , c");

    Strings pieces;
    // Splitting gives "x", "y", an empty piece and "z". Because the empty piece is kept, joining
    // restores the double "&".
    StringUtils::SplitStrings(pieces, "x&y&&z", std::string("&"));
    EXPECT_EQ(StringUtils::CombineStrings(pieces, "&"), "x&y&&z");
}

TEST(StringUtilsText, ReplaceEveryOccurrence) {
    // The search resumes after the inserted text. In the first row each of the three letters
    // becomes two, giving six, whereas searching the insertion again would not end.
    const struct {
        const char* text;
        const char* search;
        const char* replacement;
        const char* expected;
    } cases[] = {
        {"aaa", "a", "aa", "aaaaaa"},  // inserted text is not searched again
        {"a.b.c", ".", "", "abc"},
        {"http://h/x http://h/y", "http://h", "https://g", "https://g/x https://g/y"},
        {"{0} and {0}", "{0}", "{1}", "{1} and {1}"},
        {"abc", "x", "y", "abc"},
        {"", "a", "b", ""},
        {"abc", "", "x", "abc"},  // an empty search text changes nothing
    };
    // The in-place form and the returning form must give the same result on every row.
    for (const auto& c : cases) {
        std::string text = c.text;
        StringUtils::Replace(text, c.search, c.replacement);
        EXPECT_EQ(text, c.expected) << c.text;
        EXPECT_EQ(StringUtils::StringFindAndReplace(std::string(c.text), c.search, c.replacement), c.expected)
            << c.text;
    }
}

TEST(StringUtilsText, ReplaceWithAliasedArguments) {
    std::string text = "ab";
    // The text is also the search argument here, and the replacement in the next call. Both must
    // act on the value from before the edit: "b" in "ab" is replaced by "ab", giving "aab".
    StringUtils::Replace(text, text, "x");
    EXPECT_EQ(text, "x");

    text = "ab";
    StringUtils::Replace(text, "b", text);
    EXPECT_EQ(text, "aab");
}

TEST(StringUtilsText, CaseMappingTouchesOnlyAscii) {
    // The accented letters are bytes of 0x80 and above in UTF-8. Mapping them one at a time could
    // break a sequence, so they pass through in both directions.
    const std::string mixed = "Ab-Z \xC3\x84\xC3\xA4 \xC3\x9F!";
    EXPECT_EQ(StringUtils::ToLower(mixed), "ab-z \xC3\x84\xC3\xA4 \xC3\x9F!");
    EXPECT_EQ(StringUtils::ToUpper(mixed), "AB-Z \xC3\x84\xC3\xA4 \xC3\x9F!");
    EXPECT_EQ(StringUtils::ToLower("TRUE"), "true");
    EXPECT_EQ(StringUtils::ToUpper(""), "");
}

TEST(StringUtilsText, AppendQuotedString) {
    // A comma is added when the list already has content, and a quote inside a value is doubled.
    // An empty value still adds a quoted entry, so the number of entries matches the number of
    // calls.
    std::string list;
    EXPECT_EQ(StringUtils::AppendQuotedString(list, "it's"), "'it''s'");
    EXPECT_EQ(StringUtils::AppendQuotedString(list, "x"), "'it''s','x'");
    EXPECT_EQ(StringUtils::AppendQuotedString(list, ""), "'it''s','x',''");
    EXPECT_EQ(list, "'it''s','x',''");

    std::string quotes;
    // Two quotes double to four, and the enclosing pair makes six.
    StringUtils::AppendQuotedString(quotes, "''");
    EXPECT_EQ(quotes, "''''''");
}

}  // namespace
