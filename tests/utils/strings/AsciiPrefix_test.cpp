// The ASCII run at the start of a text ends at the first byte that is not ASCII (or, when asked,
// at a NUL), wherever that byte falls against the 16- and 64-byte blocks it is checked in.
#include <gtest/gtest.h>

#include <string>

#include "utils/strings/Utf8Internal.h"

using zivo::utils::strings::AsciiPrefixLength;

TEST(AsciiPrefix, EndsAtTheFirstMarkedByteAtEveryPosition) {
    for (std::size_t size = 0; size <= 140; ++size) {
        const std::string ascii(size, 'a');
        EXPECT_EQ(AsciiPrefixLength(ascii.data(), size), size);
        EXPECT_EQ(AsciiPrefixLength(ascii.data(), size, true), size);
        for (std::size_t at = 0; at < size; ++at) {
            SCOPED_TRACE(std::to_string(size) + " / " + std::to_string(at));
            std::string text = ascii;
            text[at] = '\x80';
            text[size - 1] = size - 1 == at ? '\x80' : '\xff';  // a later marked byte must not count
            EXPECT_EQ(AsciiPrefixLength(text.data(), size), at);
            text = ascii;
            text[at] = '\0';
            EXPECT_EQ(AsciiPrefixLength(text.data(), size), size);
            EXPECT_EQ(AsciiPrefixLength(text.data(), size, true), at);
        }
    }
}
