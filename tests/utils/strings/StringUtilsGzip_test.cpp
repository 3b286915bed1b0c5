// Inflating gzip data: whole streams, concatenated members, and the damaged, cut and oversized cases.
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

#include "utils/strings/StringUtils.h"

namespace {

// One gzip member holding the data repeated the given number of times.
std::string Gzip(const std::string& data, int repeat = 1) {
    // Zero initialisation leaves the allocator fields null, which tells zlib to use its own. They
    // must be set before deflateInit2 is called.
    z_stream stream{};
    // 15 selects a 32 KB window, and adding 16 asks for a gzip header and trailer in place of the
    // zlib ones.
    EXPECT_EQ(deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY), Z_OK);
    std::string out;
    char buffer[65536];
    // The same block is fed again each round while the stream state carries on, so the result is
    // one member and the full input never has to exist in memory.
    for (int round = 0; round < repeat; ++round) {
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
        stream.avail_in = static_cast<uInt>(data.size());
        // Z_FINISH may be given on the last round alone, since it closes the member. With a repeat
        // of 1, the first round is already the last.
        const int flush = round + 1 == repeat ? Z_FINISH : Z_NO_FLUSH;
        int status = Z_OK;
        // A full output buffer may mean that more is waiting, so deflate is called again. The last
        // round goes on until Z_STREAM_END, or the end of the data and the trailer could be
        // missing.
        do {
            stream.next_out = reinterpret_cast<Bytef*>(buffer);
            stream.avail_out = sizeof buffer;
            status = deflate(&stream, flush);
            out.append(buffer, sizeof buffer - stream.avail_out);
        } while (stream.avail_out == 0 || (flush == Z_FINISH && status != Z_STREAM_END));
    }
    deflateEnd(&stream);
    return out;
}

TEST(StringUtilsGzip, InflatesWholeStreams) {
    const std::string texts[] = {"hello", "x", std::string(1, '\0'), std::string(100000, 'q')};
    for (const std::string& text : texts) {
        std::string out = "stale";
        EXPECT_TRUE(StringUtils::GunzipString(Gzip(text), out));
        EXPECT_EQ(out, text);
    }
    std::string out = "stale";
    // No input at all counts as success with empty output, unlike a stream that starts and does
    // not end.
    EXPECT_TRUE(StringUtils::GunzipString("", out));
    EXPECT_EQ(out, "");
}

TEST(StringUtilsGzip, TenMebibytesOfZerosGrowTheBufferFromATinyInput) {
    // 10,485,760 bytes pack into fewer than 20,000, a ratio above 500, so an output buffer sized
    // from the input has to grow many times.
    const std::string zeros(10 * 1024 * 1024, '\0');
    const std::string packed = Gzip(zeros);
    ASSERT_LT(packed.size(), 20000U);
    std::string out;
    EXPECT_TRUE(StringUtils::GunzipString(packed, out));
    EXPECT_EQ(out.size(), zeros.size());
    EXPECT_EQ(out, zeros);
}

TEST(StringUtilsGzip, ConcatenatedMembersAreAllInflated) {
    std::string out;
    // The empty member in the middle produces no output, and inflating must still go on to the one
    // after it.
    EXPECT_TRUE(StringUtils::GunzipString(Gzip("first ") + Gzip("") + Gzip("second"), out));
    EXPECT_EQ(out, "first second");
}

TEST(StringUtilsGzip, OnlyAStreamThatEndsSucceeds) {
    const std::string whole = Gzip(std::string(5000, 'a') + "tail");
    std::string damaged = whole;
    // XOR with a non-zero value is certain to change the byte.
    damaged[damaged.size() / 2] = static_cast<char>(damaged[damaged.size() / 2] ^ 0x55);
    std::string badChecksum = whole;
    // The trailer is a four-byte CRC followed by a four-byte length, so the sixth byte from the
    // end belongs to the CRC. The data still inflates, and the checksum alone reveals the change.
    badChecksum[badChecksum.size() - 6] = static_cast<char>(badChecksum[badChecksum.size() - 6] ^ 1);
    const struct {
        const char* name;
        std::string data;
    } cases[] = {
        {"not gzip", "hello"},
        {"one byte", "\x1f"},
        {"header only", whole.substr(0, 10)},
        {"cut in the data", whole.substr(0, whole.size() / 2)},
        {"cut in the trailer", whole.substr(0, whole.size() - 3)},
        {"damaged", damaged},
        {"bad checksum", badChecksum},
        {"trailing garbage", whole + "garbage"},
        {"trailing zero", whole + std::string(1, '\0')},
        {"raw deflate", whole.substr(10)},
    };
    for (const auto& c : cases) {
        // Some rows inflate part or all of the text before failing. The output must still end up
        // empty, so a caller never sees partial data.
        std::string out = "stale";
        EXPECT_FALSE(StringUtils::GunzipString(c.data, out)) << c.name;
        EXPECT_EQ(out, "") << c.name;
    }
}

TEST(StringUtilsGzip, OutputBeyond256MebibytesIsRefused) {
    // About 260 KB of gzip inflating past the ceiling: refused, not cut, not allocated without end.
    std::string out;
    // 257 rounds of 1 MiB go just one MiB past the ceiling.
    EXPECT_FALSE(StringUtils::GunzipString(Gzip(std::string(1024 * 1024, 'z'), 257), out));
    EXPECT_TRUE(out.empty());
}

}  // namespace
