// The UTF-8 check of page texts agrees with GLib's wherever the fast ASCII path hands over.
#include <glib.h>
#include <gtest/gtest.h>

#include <string>

#include "htmlview/bridge/Utf8Text.h"

namespace zivo::bridge {
namespace {

TEST(Utf8Text, AgreesWithGLibAtEveryOffset) {
    const std::string samples[] = {"\xc3\xa9", "\xe2\x82\xac", "\xf0\x9f\x98\x80",   "\xc3",    "\xe2\x82",
                                   "\xff",     "\xed\xa0\x80", std::string("\0", 1), "\xc0\xaf"};
    for (const std::string& sample : samples) {
        // Moves the sample through 40 positions, so it starts at each place within a machine word
        // and also straddles the edge between two blocks, wherever a fast path may stop.
        for (size_t before = 0; before < 40; ++before) {
            const std::string text = std::string(before, 'a') + sample + std::string(9, 'b');
            // GLib's length-taking check refuses NUL bytes, so the one-NUL sample must be refused
            // here too.
            EXPECT_EQ(IsValidUtf8(text), bool(g_utf8_validate_len(text.data(), text.size(), nullptr)))
                << before << " bytes before sample of " << sample.size();
        }
    }
    EXPECT_TRUE(IsValidUtf8(""));
    EXPECT_TRUE(IsValidUtf8(std::string(100000, 'x')));
}

TEST(Utf8Text, InvalidSequencesAreReplaced) {
    EXPECT_EQ(ValidUtf8("plain"), "plain");
    EXPECT_EQ(ValidUtf8("a\xff"
                        "b"),
              "a\xef\xbf\xbd"
              "b");
    // An encoded surrogate is no valid start at all, so each of its three bytes is replaced
    // separately.
    EXPECT_EQ(ValidUtf8("\xed\xa0\x80"), "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd");
}

}  // namespace
}  // namespace zivo::bridge
