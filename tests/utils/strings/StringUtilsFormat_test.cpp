// Formatting into text, error-number texts and bounded copies with their warnings.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "utils/log/UtilsLog.h"
#include "utils/strings/StringUtils.h"

namespace {

// The text is stored after formatting, so tests compare the finished message and not the format
// string.
struct LogLine {
    int level;
    std::string component;
    std::string text;
};

// Stands in for a real logger and keeps each call in order. The second parameter is left unnamed
// because the tests do not look at it.
class RecordingLogger : public NorvUtils::Logger {
public:
    void log(int level, const char*, const char* component, const char* format, ...) override {
        // vsnprintf cuts a message that does not fit in 1024 bytes, terminator included, so a
        // longer one would be recorded incomplete.
        char buffer[1024];
        va_list args;
        va_start(args, format);
        std::vsnprintf(buffer, sizeof(buffer), format, args);
        va_end(args);
        // The buffer is copied into a std::string here, so the stored line outlives this stack
        // frame.
        lines.push_back({level, component, buffer});
    }
    std::vector<LogLine> lines;
};

// hostLog is a plain function with no object to store into, so its lines go to this global. The
// fixture clears it after each test.
std::vector<LogLine> gHostLines;

// Its address is handed over as a void pointer, so the compiler cannot check the signature against
// the caller's. Keep the parameters in step with what the logging code calls.
void hostLog(int level, const char* module, const char* component, const char*, const char*, const char* format, ...) {
    char buffer[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    gHostLines.push_back({level, std::string(module) + "/" + component, buffer});
}

TEST(StringUtilsFormat, FormatsPrintfStyle) {
    EXPECT_EQ(StringUtils::StdStringFromStringWithFormat("%s=%d (%.2f)", "x", -3, 1.5), "x=-3 (1.50)");
    EXPECT_EQ(StringUtils::StdStringFromStringWithFormat("plain"), "plain");
    EXPECT_EQ(StringUtils::StdStringFromStringWithFormat("%s", ""), "");
}

TEST(StringUtilsFormat, CutsLongResultsTo4095Bytes) {
    // The full result would be 5002 characters. The cut keeps "<" and 4094 letters and drops the
    // closing ">", which is why the last character is a "q".
    const std::string longText(5000, 'q');
    const std::string result = StringUtils::StdStringFromStringWithFormat("<%s>", longText.c_str());
    ASSERT_EQ(result.size(), 4095U);
    EXPECT_EQ(result.front(), '<');
    EXPECT_EQ(result.back(), 'q');
}

TEST(StringUtilsFormat, LastErrorStringNamesTheError) {
    EXPECT_EQ(StringUtils::GetLastErrorString(2), std::string("Error 2 ") + std::strerror(2));
    // Zero is reported as an error number of its own. The current errno is used for -1 or when no
    // argument is given.
    EXPECT_EQ(StringUtils::GetLastErrorString(0), std::string("Error 0 ") + std::strerror(0));

    // errno is set directly before the check because other library calls may change it.
    errno = EACCES;
    EXPECT_EQ(StringUtils::GetLastErrorString(-1), "Error " + std::to_string(EACCES) + " " + std::strerror(EACCES));
    errno = ENOENT;
    EXPECT_EQ(StringUtils::GetLastErrorString(), "Error " + std::to_string(ENOENT) + " " + std::strerror(ENOENT));

    // Numbers the system does not know still give a text.
    EXPECT_EQ(StringUtils::GetLastErrorString(99999).rfind("Error 99999 ", 0), 0U);
}

class StringUtilsCopy : public ::testing::Test {
protected:
    // The host function is process-wide, so leaving it installed would send the messages of later
    // tests to it. TearDown also runs after a failed assertion.
    void TearDown() override {
        NorvUtils::SetLogger(nullptr, nullptr);
        gHostLines.clear();
    }

    // The count covers everything logged since the fixture was created or the list was last
    // cleared. A failed ASSERT here leaves this helper but not the calling test.
    void expectOneWarning(const char* text) const {
        ASSERT_EQ(logger.lines.size(), 1U);
        EXPECT_EQ(logger.lines[0].level, NorvUtils::kLogWarning);
        EXPECT_EQ(logger.lines[0].component, "StringUtils");
        EXPECT_EQ(logger.lines[0].text, text);
    }

    RecordingLogger logger;
};

TEST_F(StringUtilsCopy, FittingSourceIsCopied) {
    // Four bytes hold "abc" and its terminator exactly, so this is the longest source that is not
    // cut.
    char buffer[4] = {'x', 'x', 'x', 'x'};
    EXPECT_TRUE(StringUtils::StringCopy(buffer, sizeof(buffer), "abc", 4, &logger));
    EXPECT_STREQ(buffer, "abc");
    EXPECT_TRUE(StringUtils::StringCopy(buffer, sizeof(buffer), "", 1, &logger));
    EXPECT_STREQ(buffer, "");
    EXPECT_TRUE(logger.lines.empty());
}

TEST_F(StringUtilsCopy, LongSourceIsCutAndReported) {
    char buffer[4] = {};
    // "abcd" needs five bytes. The first three characters and a terminator are still written, so a
    // false result does not mean an untouched buffer.
    EXPECT_FALSE(StringUtils::StringCopy(buffer, sizeof(buffer), "abcd", 5, &logger));
    EXPECT_STREQ(buffer, "abc");
    expectOneWarning("Failed to Copy SrcStr to DestStr, error: destination buffer is small");
}

TEST_F(StringUtilsCopy, SourceSizeOnlyGuardsAgainstZero) {
    // The copy runs to the source's terminator whatever size the caller claims.
    char buffer[8] = {};
    EXPECT_TRUE(StringUtils::StringCopy(buffer, sizeof(buffer), "abcdef", 1, &logger));
    EXPECT_STREQ(buffer, "abcdef");
}

TEST_F(StringUtilsCopy, NullPointersAreRefused) {
    // The "z" shows that a refused call does not even empty the destination.
    char buffer[4] = {'z', 0, 0, 0};
    EXPECT_FALSE(StringUtils::StringCopy(nullptr, 4, "abc", 4, &logger));
    EXPECT_FALSE(StringUtils::StringCopy(buffer, sizeof(buffer), nullptr, 4, &logger));
    EXPECT_STREQ(buffer, "z");
    ASSERT_EQ(logger.lines.size(), 2U);
    EXPECT_EQ(logger.lines[1].text, "srcPtr or dstPtr is NULL");
}

TEST_F(StringUtilsCopy, ZeroOrNegativeSizesAreRefused) {
    // The sizes are signed, so a negative one must be refused as such and not converted to a huge
    // unsigned length.
    const struct {
        int64_t dstSize;
        int64_t srcSize;
    } cases[] = {{0, 4}, {4, 0}, {-1, 4}, {4, -8}};
    for (const auto& c : cases) {
        // expectOneWarning wants exactly one line, so the line of the previous row has to go
        // first.
        logger.lines.clear();
        char buffer[4] = {'z', 0, 0, 0};
        EXPECT_FALSE(StringUtils::StringCopy(buffer, c.dstSize, "abc", c.srcSize, &logger));
        EXPECT_STREQ(buffer, "z");
        expectOneWarning("destination or source length is zero");
    }
}

TEST_F(StringUtilsCopy, WithoutHandleTheProcessWideFunctionLogs) {
    NorvUtils::SetLogger(reinterpret_cast<void*>(&hostLog), nullptr);
    // "ab" needs three bytes, so a two-byte buffer forces the warning. No logger is passed to the
    // call, and the message reaches hostLog, which joins module and component with a slash.
    char buffer[2] = {};
    EXPECT_FALSE(StringUtils::StringCopy(buffer, sizeof(buffer), "ab", 3));
    ASSERT_EQ(gHostLines.size(), 1U);
    EXPECT_EQ(gHostLines[0].level, NorvUtils::kLogWarning);
    EXPECT_EQ(gHostLines[0].component, "NorvUtils/StringUtils");
    EXPECT_EQ(gHostLines[0].text, "Failed to Copy SrcStr to DestStr, error: destination buffer is small");
}

}  // namespace
