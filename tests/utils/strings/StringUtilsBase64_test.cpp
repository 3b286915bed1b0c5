// Base64 encoding and decoding (string, array and iterator forms) and the short form of identifiers.
#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "utils/files/FileUtilsTestSupport.h"
#include "utils/strings/StringUtils.h"

namespace {

using zivo::test::files::RecordingLogger;

// These tests pin down how text and bytes are turned into base64 and back, and which results a
// caller sees when input is refused. Encoding adds to the end of the output string, while the
// string form of decoding replaces it, and a refusal leaves the caller's output as it was.
// Refusals are checked through a recording logger passed as the optional last argument. This
// helper starts from an empty string, so what it returns is exactly the encoding of its input.
std::string Encode(const std::string& bytes) {
    std::string out;
    EXPECT_TRUE(StringUtils::EncodeDataInBase64(bytes.data(), static_cast<int32_t>(bytes.size()), out));
    return out;
}

TEST(StringUtilsBase64, EncodesWithPaddingAndAppends) {
    EXPECT_EQ(Encode("abc"), "YWJj");
    EXPECT_EQ(Encode("a"), "YQ==");
    EXPECT_EQ(Encode("ab"), "YWI=");
    // The length is given because the text holds a zero byte. The bits of ff fe 00 split into 63,
    // 63, 56 and 0, which are "/", "/", "4" and "A".
    EXPECT_EQ(Encode(std::string("\xff\xfe\x00", 3)), "//4A");
    // 57 bytes make 19 groups of three, so 19 * 4 = 76 characters with no padding; an inserted
    // break would raise the count.
    EXPECT_EQ(Encode(std::string(57, 'x')).size(), 76U);  // no line breaks

    std::string out = "prefix:";
    EXPECT_TRUE(StringUtils::EncodeDataInBase64("abc", 3, out));
    EXPECT_EQ(out, "prefix:YWJj");
}

TEST(StringUtilsBase64, EncodeRefusesNullOrEmptyInput) {
    RecordingLogger logger;
    std::string out = "kept";
    EXPECT_FALSE(StringUtils::EncodeDataInBase64(nullptr, 3, out, &logger));
    EXPECT_FALSE(StringUtils::EncodeDataInBase64("abc", 0, out, &logger));
    EXPECT_EQ(out, "kept");
    ASSERT_EQ(logger.lines.size(), 2U);
    EXPECT_EQ(logger.lines[0].level, NorvUtils::kLogWarning);
    EXPECT_EQ(logger.lines[0].component, "StringUtils");
    EXPECT_EQ(logger.lines[0].text, "Invalid arguments to utilEncodeDataInBase64.");
}

TEST(StringUtilsBase64, DecodesTheTable) {
    const struct {
        const char* text;
        bool ok;
        // A std::string rather than a C string, since one expected value contains a zero byte.
        std::string bytes;
    } cases[] = {
        {"YWJj", true, "abc"},
        {"YW Jj\n", true, "abc"},  // white space and line breaks are skipped
        {"\tYQ==\r\n", true, "a"},
        {"YWI=", true, "ab"},
        {"QQ==QQ==", true, "AA"},  // decoding goes on after a padded group
        {"//4A", true, std::string("\xff\xfe\x00", 3)},
        {"Y W\x01J\x7fj", true, "abc"},  // bytes outside "+" "/" "0".."z" are skipped
        {"\n", true, ""},
        {"YWJ", false, ""},  // unfinished group
        {"=QQ=", false, ""},
        {"Q=Q=", false, ""},
        {"QQ=Q", false, ""},
        {"YW:j", false, ""},  // inside the range but not in the alphabet
        {"YW@j", false, ""},
        {"YW_j", false, ""},
        {"YW[j", false, ""},
    };
    for (const auto& c : cases) {
        // The starting text tells the outcomes apart: a refusal keeps it, while the lone line
        // break succeeds and must clear it to an empty string.
        std::string out = "unchanged";
        EXPECT_EQ(StringUtils::DecodeBase64Data(c.text, 1, out), c.ok) << c.text;
        EXPECT_EQ(out, c.ok ? c.bytes : "unchanged") << c.text;
    }
}

TEST(StringUtilsBase64, DecodeReadsTheTextToItsTerminator) {
    // Callers pass any non-zero length; the text counts to its zero byte.
    std::string out;
    // The length says 4, yet all eight characters are decoded, giving six bytes.
    EXPECT_TRUE(StringUtils::DecodeBase64Data("YWJjYWJj", 4, out));
    EXPECT_EQ(out, "abcabc");
}

TEST(StringUtilsBase64, DecodeFailuresAreLogged) {
    RecordingLogger logger;
    std::string out = "kept";
    EXPECT_FALSE(StringUtils::DecodeBase64Data(nullptr, 4, out, &logger));
    EXPECT_FALSE(StringUtils::DecodeBase64Data("YWJj", 0, out, &logger));
    EXPECT_FALSE(StringUtils::DecodeBase64Data("YWJ", 3, out, &logger));
    EXPECT_EQ(out, "kept");
    ASSERT_EQ(logger.lines.size(), 3U);
    EXPECT_EQ(logger.lines[0].text, "Invalid arguments to utilDecodeBase64Data.");
    EXPECT_EQ(logger.lines[1].text, "Invalid arguments to utilDecodeBase64Data.");
    EXPECT_EQ(logger.lines[2].text, "Failed to decode from base 64.");
    EXPECT_EQ(logger.lines[2].level, NorvUtils::kLogWarning);
}

TEST(StringUtilsBase64, ArrayFormStoresANewArrayOrNone) {
    std::uint8_t* data = nullptr;
    int32_t size = -1;
    ASSERT_TRUE(StringUtils::DecodeBase64Data("YWJj", 4, &data, size));
    // The caller owns the array and must release it with delete[]; this owner does so even if a
    // later check ends the test.
    const std::unique_ptr<std::uint8_t[]> owner(data);
    ASSERT_EQ(size, 3);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data), 3), "abc");

    std::uint8_t* none = nullptr;
    size = -1;
    EXPECT_TRUE(StringUtils::DecodeBase64Data("\n", 1, &none, size));
    EXPECT_EQ(size, 0);
    EXPECT_EQ(none, nullptr);

    // Only the size when the caller wants no array.
    EXPECT_TRUE(StringUtils::DecodeBase64Data("YWI=", 4, nullptr, size));
    // One "=" in a group of four leaves two bytes.
    EXPECT_EQ(size, 2);

    std::uint8_t marker = 0;
    // A non-null starting pointer shows that a failed call writes neither the pointer nor the
    // size. It points at a local variable, so it must not be deleted.
    std::uint8_t* untouched = &marker;
    size = 7;
    EXPECT_FALSE(StringUtils::DecodeBase64Data("YW:j", 4, &untouched, size));
    EXPECT_EQ(untouched, &marker);
    EXPECT_EQ(size, 7);
}

TEST(StringUtilsBase64, IteratorFormsRoundTripEveryByte) {
    std::vector<std::uint8_t> bytes(256);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i);
    // 37 leaves remainder 1 when divided by 3, so the lengths 0, 37 and 74 end in a full group,
    // one spare byte and two spare bytes, covering each padding case.
    for (std::size_t length = 0; length <= bytes.size(); length += 37) {
        std::string text;
        StringUtils::Base64Encode(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length),
                                  std::back_inserter(text));
        std::vector<std::uint8_t> decoded;
        // Starts as false so that the decoder has to set it, even for the empty text of the first
        // round.
        bool ok = false;
        StringUtils::Base64Decode(text.begin(), text.end(), std::back_inserter(decoded), ok);
        EXPECT_TRUE(ok);
        EXPECT_EQ(decoded,
                  std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length)));
    }
}

// The hex digits are read in written order, in either case, with or without braces and hyphens. FB
// EF 00 splits into 62, 62, 60 and 0, giving "--8A", as "-" and "_" stand in for "+" and "/".
// Sixteen bytes need 22 characters once the padding is dropped; the last carries only two bits, so
// all ones end in 110000 = 48, "w".
TEST(StringUtilsBase64, GuidsBecomeTheirShortForm) {
    const struct {
        const char* guid;
        const char* shortForm;
    } cases[] = {
        {"{00000000-0000-0000-0000-000000000000}", "AAAAAAAAAAAAAAAAAAAAAA"},
        {"FBEF0000-0000-0000-0000-000000000000", "--8AAAAAAAAAAAAAAAAAAA"},
        {"fbef0000000000000000000000000000", "--8AAAAAAAAAAAAAAAAAAA"},
        {"{FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF}", "_____________________w"},
    };
    for (const auto& c : cases) {
        std::string guid = c.guid;
        EXPECT_TRUE(StringUtils::GUIDToBase64(guid)) << c.guid;
        EXPECT_EQ(guid, c.shortForm) << c.guid;
    }
}

TEST(StringUtilsBase64, GuidsOtherThan32HexDigitsAreRefused) {
    // Besides empty and short texts, these have 31 digits, 33 digits, a letter that is not hex,
    // and a space where a hyphen belongs.
    const char* cases[] = {"{}",
                           "",
                           "0000",
                           "{00000000-0000-0000-0000-00000000000}",
                           "{00000000-0000-0000-0000-0000000000000}",
                           "{0000000G-0000-0000-0000-000000000000}",
                           "{00000000 0000-0000-0000-000000000000}"};
    for (const char* text : cases) {
        // A new logger for each text, so the count below proves one warning per refusal.
        RecordingLogger logger;
        std::string guid = text;
        EXPECT_FALSE(StringUtils::GUIDToBase64(guid, &logger)) << text;
        EXPECT_EQ(guid, text);
        ASSERT_EQ(logger.lines.size(), 1U) << text;
        EXPECT_EQ(logger.lines[0].level, NorvUtils::kLogWarning);
        EXPECT_EQ(logger.lines[0].text, "Failed to convert GUID to Base64");
    }
}

}  // namespace
