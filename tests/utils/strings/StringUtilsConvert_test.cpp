// Conversions between text and numbers, pointers, identifiers and Unicode forms.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <set>
#include <string>

#include "utils/strings/StringUtils.h"

namespace {

// 8-4-4-4-12 upper-case hexadecimal groups.
bool isGuidText(const std::string& text) {
    // 32 digits and 4 dashes make 36 characters. Checking the size first also fixes which
    // positions the loop visits.
    if (text.size() != 36) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Each dash follows its group: 8, then 8 + 1 + 4 = 13, then 18 and 23.
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        // A dash is required at those four positions and refused elsewhere. Lower-case digits fail
        // too, so this also checks the letter case.
        if (dash ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
    }
    return true;
}

TEST(StringUtilsNumbers, IntegersFormatAsPlainDecimal) {
    // The smallest values have no positive counterpart in their type, so a formatter that simply
    // negates its input would overflow on them.
    constexpr int32_t kIntMin = std::numeric_limits<int32_t>::min();
    constexpr int64_t kLongMin = std::numeric_limits<int64_t>::min();

    // The old content shows that the output is replaced, not appended to.
    std::string out = "stale";
    EXPECT_TRUE(StringUtils::IntToNativeString(kIntMin, out));
    EXPECT_EQ(out, "-2147483648");
    EXPECT_EQ(StringUtils::IntToNativeString(0), "0");
    EXPECT_EQ(StringUtils::IntToNativeString(1234567), "1234567");
    EXPECT_EQ(StringUtils::IntToUTF8(-42), "-42");
    EXPECT_EQ(StringUtils::LongToUTF8(kLongMin), "-9223372036854775808");

    EXPECT_TRUE(StringUtils::LongToNativeString(std::numeric_limits<int64_t>::max(), out));
    EXPECT_EQ(out, "9223372036854775807");
}

TEST(StringUtilsNumbers, DoublesUseSixFixedDecimals) {
    // Large values stay in plain digits with no exponent. The last two rows straddle the rounding
    // point of the sixth decimal: 0.0000004 goes down to zero and 0.0000006 goes up to 0.000001.
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0.5, "0.500000"},       {0.1, "0.100000"},       {-2.25, "-2.250000"}, {1e10, "10000000000.000000"},
        {0.0000004, "0.000000"}, {0.0000006, "0.000001"},
    };
    for (const auto& c : cases) {
        std::string out;
        EXPECT_TRUE(StringUtils::DoubleToNativeString(c.value, out));
        EXPECT_EQ(out, c.text) << c.value;
    }
    // The largest double still fits: every integer digit is written.
    std::string out;
    EXPECT_TRUE(StringUtils::DoubleToNativeString(std::numeric_limits<double>::max(), out));
    // The largest double has 309 digits before the point, and the point plus six decimals add 7,
    // so any fixed buffer needs room for 316 characters and a terminator.
    EXPECT_EQ(out.size(), 309U + 7U);
}

TEST(StringUtilsNumbers, DecimalReadersBehaveLikeAtoi) {
    // The readers skip leading white space, take at most one sign and then read digits up to the
    // first other character. "- 5" and "+-5" give 0 because no digit follows the first sign, and
    // "0x10" gives 0 because reading stops at the x.
    const struct {
        const char* text;
        int64_t value;
    } cases[] = {
        {"", 0},
        {"abc", 0},
        {"42", 42},
        {"  42abc", 42},
        {"\t\n-17", -17},
        {"+8", 8},
        {"- 5", 0},
        {"+-5", 0},
        {"0x10", 0},
        {"007", 7},
        {"-2147483648", std::numeric_limits<int32_t>::min()},
        {"9223372036854775807", std::numeric_limits<int64_t>::max()},
        {"-9223372036854775808", std::numeric_limits<int64_t>::min()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StringUtils::UTF8ToLong(c.text), c.value) << c.text;
        // Rows outside the 32-bit range go to the 64-bit reader alone, since the int readers would
        // return a limit instead of the value in the table.
        if (c.value >= std::numeric_limits<int32_t>::min() && c.value <= std::numeric_limits<int32_t>::max()) {
            EXPECT_EQ(StringUtils::NativeStringToInt(c.text), c.value) << c.text;
            EXPECT_EQ(StringUtils::UTF8ToInt(c.text), c.value) << c.text;
        }
    }
}

TEST(StringUtilsNumbers, OutOfRangeDecimalsSaturate) {
    EXPECT_EQ(StringUtils::NativeStringToInt("2147483648"), std::numeric_limits<int32_t>::max());
    // 4294967297 is 2^32 + 1, which would become 1 if a wider result were simply cut to 32 bits.
    // The limit has to be applied before narrowing.
    EXPECT_EQ(StringUtils::NativeStringToInt("4294967297"), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(StringUtils::UTF8ToInt("-99999999999"), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(StringUtils::UTF8ToLong("99999999999999999999"), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(StringUtils::UTF8ToLong("-9223372036854775809"), std::numeric_limits<int64_t>::min());
}

TEST(StringUtilsNumbers, NativeStringToLongReadsHexAndDecimal) {
    // Unlike the atoi-like readers, this one accepts a 0x prefix in either case. A sign after the
    // prefix is not a digit, so "0x-5" gives 0. 0x8000000000000000 is one past the largest value
    // and saturates instead of turning negative.
    const struct {
        const char* text;
        int64_t value;
    } cases[] = {
        {"", 0},
        {"abc", 0},
        {"0x10", 16},
        {"0XfF", 255},
        {"0x1g", 1},
        {"0x", 0},
        {"0x-5", 0},
        {"  42abc", 42},
        {"-7", -7},
        {"0x7fffffffffffffff", std::numeric_limits<int64_t>::max()},
        {"0x8000000000000000", std::numeric_limits<int64_t>::max()},
        {"-99999999999999999999", std::numeric_limits<int64_t>::min()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StringUtils::NativeStringToLong(c.text), c.value) << c.text;
    }
}

TEST(StringUtilsPointer, TextFormIsLowerCaseHexWithoutLeadingZeros) {
    // Zero keeps one digit. The last row expects 16 hex digits, so it relies on 64-bit pointers.
    const struct {
        uintptr_t value;
        const char* text;
    } cases[] = {
        {0, "0x0"},
        {0x1f, "0x1f"},
        {0xdeadbeef, "0xdeadbeef"},
        {std::numeric_limits<uintptr_t>::max(), "0xffffffffffffffff"},
    };
    for (const auto& c : cases) {
        std::string out;
        // The values are turned into pointers just to be formatted and are not dereferenced, so
        // they need not point at an object.
        EXPECT_TRUE(StringUtils::PtrToNativeStr(reinterpret_cast<void*>(c.value), out));
        EXPECT_EQ(out, c.text);
    }
}

TEST(StringUtilsPointer, TextReadsBackToTheSamePointer) {
    int object = 0;
    std::string text;
    ASSERT_TRUE(StringUtils::PtrToNativeStr(&object, text));
    EXPECT_EQ(StringUtils::NativeStrToPtr(text), &object);
}

TEST(StringUtilsPointer, ParsesHexOrDecimalHandles) {
    // The prefix selects the base: "0X1f" is 31, while "12345" is read as decimal. Digits before a
    // bad character count, so "0x10zz" gives 16, and text with no usable digit gives a null
    // pointer.
    const struct {
        const char* text;
        uintptr_t value;
    } cases[] = {
        {"0x0", 0},
        {"0X1f", 31},
        {"0xABCdef", 0xabcdef},
        {"12345", 12345},
        {"  12345", 12345},
        {"x", 0},
        {"", 0},
        {"0x", 0},
        {"0xz1", 0},
        {"0x10zz", 16},
        {"0xffffffffffffffff", std::numeric_limits<uintptr_t>::max()},
        // Beyond the pointer range: no pointer rather than a wrapped one.
        {"0x10000000000000000", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(reinterpret_cast<uintptr_t>(StringUtils::NativeStrToPtr(c.text)), c.value) << c.text;
    }
}

TEST(StringUtilsGUID, FreshUpperCaseIdentifiers) {
    // A set drops duplicates, so a final size of 16 means that no identifier came twice.
    std::set<std::string> seen;
    for (int i = 0; i < 16; ++i) {
        std::string id;
        ASSERT_TRUE(StringUtils::GUIDString(id));
        EXPECT_TRUE(isGuidText(id)) << id;
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 16U);
}

TEST(StringUtilsUnicode, NativeAndUTF8AreCopies) {
    // The literal is split before the "e" because a hex escape takes in all the hex digits that
    // follow, and "\x9Fe" would be read as one oversized escape.
    const std::string text =
        "Gr\xC3\xBC\xC3\x9F"
        "e";
    std::string out = "stale";
    EXPECT_TRUE(StringUtils::NativeToUTF8(text.c_str(), out));
    EXPECT_EQ(out, text);
    EXPECT_TRUE(StringUtils::UTF8ToNative(text, out));
    EXPECT_EQ(out, text);
    EXPECT_EQ(StringUtils::NativeToUTF8(text), text);
    EXPECT_EQ(StringUtils::UTF8ToNative(text), text);

    // Embedded NUL bytes survive the string forms.
    const std::string withNul("a\0b", 3);
    EXPECT_EQ(StringUtils::UTF8ToNative(withNul), withNul);
}

TEST(StringUtilsUnicode, NullSources) {
    std::string out = "stale";
    // The three functions differ on a null source: both readers of UTF-8 take it as empty text and
    // succeed, while NativeToUTF8 reports failure. In each case the stale output is cleared.
    EXPECT_TRUE(StringUtils::UTF8ToNative(static_cast<const char*>(nullptr), out));
    EXPECT_EQ(out, "");

    out = "stale";
    EXPECT_FALSE(StringUtils::NativeToUTF8(static_cast<const char*>(nullptr), out));
    EXPECT_EQ(out, "");

    out = "stale";
    EXPECT_TRUE(StringUtils::UTF8ToNFCNative(static_cast<const char*>(nullptr), out));
    EXPECT_EQ(out, "");
}

TEST(StringUtilsUnicode, NFCComposesCanonically) {
    // U+0065 followed by U+0301 becomes U+00E9, so three bytes shrink to two. A composed result
    // can thus be shorter than its input, and text with nothing to compose comes back unchanged.
    const struct {
        std::string input;
        std::string expected;
    } cases[] = {
        {"", ""},
        {"plain ascii", "plain ascii"},
        {"e\xCC\x81", "\xC3\xA9"},  // e + combining acute -> U+00E9
        {"\xC3\xA9", "\xC3\xA9"},   // already composed
        {"A\xCC\x8A"
         "ngstr\xC3\xB6m",
         "\xC3\x85ngstr\xC3\xB6m"},                    // A + ring -> U+00C5
        {"\xE2\x84\xAB", "\xC3\x85"},                  // ANGSTROM SIGN is a canonical singleton
        {"\xEF\xAC\x81", "\xEF\xAC\x81"},              // the fi ligature is only a compatibility form
        {"\xE1\x84\x80\xE1\x85\xA1", "\xEA\xB0\x80"},  // Hangul jamo compose to a syllable
    };
    // Both overloads must agree on every row, which works because no input here contains a NUL.
    // The second call also has to replace what the first one left in the output.
    for (const auto& c : cases) {
        std::string out = "stale";
        EXPECT_TRUE(StringUtils::UTF8ToNFCNative(c.input, out)) << c.input;
        EXPECT_EQ(out, c.expected) << c.input;
        EXPECT_TRUE(StringUtils::UTF8ToNFCNative(c.input.c_str(), out));
        EXPECT_EQ(out, c.expected) << c.input;
    }

    // Source and output may be the same string.
    std::string same = "e\xCC\x81";
    // The source must be fully read before the output is cleared or written, or the text would be
    // lost here.
    EXPECT_TRUE(StringUtils::UTF8ToNFCNative(same, same));
    EXPECT_EQ(same, "\xC3\xA9");
    same = "A\xCC\x8A";
    // This is the stricter case, as the pointer leads into the buffer of the string being written.
    // Changing that string too early would alter the source or leave the pointer dangling.
    EXPECT_TRUE(StringUtils::UTF8ToNFCNative(same.c_str(), same));
    EXPECT_EQ(same, "\xC3\x85");

    // The string form keeps embedded NUL bytes.
    std::string out;
    // Five bytes go in and four come out: the accent is composed, and the NUL and the "x" after it
    // are kept.
    EXPECT_TRUE(StringUtils::UTF8ToNFCNative(std::string("e\xCC\x81\0x", 5), out));
    EXPECT_EQ(out, std::string("\xC3\xA9\0x", 4));
}

TEST(StringUtilsUnicode, InvalidUTF8GivesEmptyFailure) {
    // The inputs are a byte that UTF-8 does not use, a lead byte with no continuation, and an
    // encoded surrogate (U+D800). The valid "ab" before the cut sequence is not returned either.
    for (const std::string& bad : {std::string("\xFF"), std::string("ab\xC3"), std::string("\xED\xA0\x80")}) {
        std::string out = "stale";
        EXPECT_FALSE(StringUtils::UTF8ToNFCNative(bad, out));
        EXPECT_EQ(out, "");
    }
}

TEST(StringUtilsUnicode, IsMultiByteLooksForCodesFrom256) {
    // The limit lies between 255 and 256, and a single character above it is enough. Numeric codes
    // keep the test independent of the encoding of the source text.
    EXPECT_FALSE(StringUtils::IsMultiByte(L""));
    EXPECT_FALSE(StringUtils::IsMultiByte(std::wstring(1, wchar_t(233))));
    EXPECT_FALSE(StringUtils::IsMultiByte(std::wstring(1, wchar_t(255))));
    EXPECT_TRUE(StringUtils::IsMultiByte(std::wstring(1, wchar_t(256))));
    EXPECT_TRUE(StringUtils::IsMultiByte(std::wstring(L"abc") + wchar_t(8364)));
    // A code with the top bit set is a large value, not a negative one.
    EXPECT_TRUE(StringUtils::IsMultiByte(std::wstring(1, static_cast<wchar_t>(0xFFFFFFFFu))));
}

}  // namespace
