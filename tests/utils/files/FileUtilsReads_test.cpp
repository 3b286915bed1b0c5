// Whole-file reads of bytes and of text in the encodings files come in.
#include <gtest/gtest.h>

#include "utils/files/FileUtils.h"
#include "utils/files/FileUtilsTestSupport.h"

namespace FU = NorvUtils::FileUtils;
using zivo::test::files::TempFolder;
using Bytes = std::vector<std::uint8_t>;

namespace {

Bytes BytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

TEST(FileUtilsReads, ByteReadsHonourTheMaximum) {
    TempFolder temp;
    const std::string ten = temp.file("ten", "0123456789");
    struct Case {
        std::size_t maximum;
        std::string expected;
    };
    for (const Case& c : std::vector<Case>{{4, "0123"}, {0, ""}, {10, "0123456789"}, {100, "0123456789"}}) {
        Bytes output = BytesOf("stale");
        EXPECT_TRUE(FU::LoadContentOfFileAtPath(ten, c.maximum, output)) << c.maximum;
        EXPECT_EQ(output, BytesOf(c.expected)) << c.maximum;
    }
    Bytes whole;
    EXPECT_TRUE(FU::LoadContentOfFileAtPath(ten, whole));
    EXPECT_EQ(whole, BytesOf("0123456789"));

    Bytes empty = BytesOf("stale");
    EXPECT_TRUE(FU::LoadContentOfFileAtPath(temp.file("empty"), empty));
    EXPECT_TRUE(empty.empty());
}

TEST(FileUtilsReads, ByteReadsFailOnWhatIsNotAFile) {
    TempFolder temp;
    for (const std::string& path : {temp.at("missing"), temp.folder("dir"), std::string()}) {
        Bytes output = BytesOf("stale");
        EXPECT_FALSE(FU::LoadContentOfFileAtPath(path, output)) << path;
        EXPECT_TRUE(output.empty()) << path;
        output = BytesOf("stale");
        EXPECT_FALSE(FU::LoadContentOfFileAtPath(path, 4, output)) << path;
        EXPECT_TRUE(output.empty()) << path;
    }
}

TEST(FileUtilsReads, ByteReadsReachTheEndOfFilesThatReportNoSize) {
    Bytes output;
    ASSERT_TRUE(FU::LoadContentOfFileAtPath("/proc/self/mountinfo", output));
    EXPECT_FALSE(output.empty());
}

TEST(FileUtilsReads, TextReadsDetectTheEncoding) {
    struct Case {
        const char* name;
        std::string bytes;
        bool result;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"utf8", "h\xC3\xA9llo", true, "h\xC3\xA9llo"},
        {"utf8 with mark", "\xEF\xBB\xBFh\xC3\xA9", true, "h\xC3\xA9"},
        {"utf16le", std::string("\xFF\xFEh\0\xE9\0", 6), true, "h\xC3\xA9"},
        {"utf16be with pair", std::string("\xFE\xFF\xD8\x3D\xDE\x00", 6), true, "\xF0\x9F\x98\x80"},
        {"utf32le", std::string("\xFF\xFE\0\0h\0\0\0", 8), true, "h"},
        {"windows-1252", "caf\xE9 \x80", true, "caf\xC3\xA9 \xE2\x82\xAC"},
        {"overlong utf8 is not utf8", "\xC0\xAF", true, "\xC3\x80\xC2\xAF"},
        {"utf16 lone surrogate", std::string("\xFF\xFE\x00\xD8", 4), false, "unchanged"},
        {"utf8 mark then invalid", "\xEF\xBB\xBF\xC3", false, "unchanged"},
        {"empty", "", true, ""},
    };
    TempFolder temp;
    for (const Case& c : cases) {
        const std::string path = temp.file("text", c.bytes);
        std::string output = "unchanged";
        EXPECT_EQ(FU::LoadContentOfFileAtPath(path, output), c.result) << c.name;
        EXPECT_EQ(output, c.expected) << c.name;
    }
}

TEST(FileUtilsReads, TextReadsFailWithoutAFile) {
    TempFolder temp;
    for (const std::string& path : {temp.at("missing"), temp.folder("dir")}) {
        std::string output = "unchanged";
        EXPECT_FALSE(FU::LoadContentOfFileAtPath(path, output)) << path;
        EXPECT_EQ(output, "unchanged") << path;
    }
}

}  // namespace
