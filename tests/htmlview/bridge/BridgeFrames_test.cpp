/*
 * Passes raw frames to ReadBridgeFrame and compares the fields it returns, or checks that a
 * malformed frame gives none. A call frame is a header line followed by its texts with nothing
 * between them, so the lengths in the header alone tell where each text ends. A load frame is a
 * short header and a URL, which comes back as the second text.
 */
#include "htmlview/bridge/BridgeFrames.h"

#include <gtest/gtest.h>

namespace zivo::bridge {
namespace {

TEST(BridgeFrames, CallsAndLoadsAreReadAndAnythingElseIsRefused) {
    const struct {
        const char* label;
        std::string bytes;
        bool read;
        BridgeFrame::Kind kind;
        std::string method, first, second;
        unsigned count;
        // Set by the letters s and x in the header. They tell an empty text from an argument that
        // was not text, which the empty string alone could not.
        bool firstText, secondText;
        std::string origin;
    } cases[] = {
        {"a call", "c2 ss 15 5 14\nhttps://a.testmessageFromHtmlfirst<command/>", true, BridgeFrame::Kind::Call,
         "messageFromHtml", "first", "<command/>", 2, true, true, "https://a.test"},
        {"no arguments", "c0 xx 7 0 0\nlogWarn", true, BridgeFrame::Kind::Call, "logWarn", "", "", 0, false, false, ""},
        {"an empty method name", "c1 sx 0 2 0\nab", true, BridgeFrame::Kind::Call, "", "ab", "", 1, true, false, ""},
        // Lengths count UTF-16 units: "é" is one, "😀" two.
        {"non-ASCII texts", "c2 ss 2 3 4\nnull\xc3\xa9x\xf0\x9f\x98\x80yrest", true, BridgeFrame::Kind::Call,
         "\xc3\xa9x", "\xf0\x9f\x98\x80y", "rest", 2, true, true, "null"},
        {"a second text holding the separator", "c2 ss 1 1 0\nab\nc 1 2\nz", true, BridgeFrame::Kind::Call, "a", "b",
         "\nc 1 2\nz", 2, true, true, ""},
        {"invalid UTF-8 made valid", "c1 ss 1 0 0\nm\xff", true, BridgeFrame::Kind::Call, "m", "", "\xef\xbf\xbd", 1,
         true, true, ""},
        {"a child frame's load", "l\nhttp://a.test/frame", true, BridgeFrame::Kind::FrameLoaded, "", "",
         "http://a.test/frame", 0, false, false, ""},
        {"empty", "", false, {}, "", "", "", 0, false, false, ""},
        {"an unknown kind", "q\nx", false, {}, "", "", "", 0, false, false, ""},
        {"a length past the end", "c2 ss 9 0 0\nabc", false, {}, "", "", "", 0, false, false, ""},
        {"half a surrogate pair", "c1 ss 1 0 0\n\xf0\x9f\x98\x80", false, {}, "", "", "", 0, false, false, ""},
        {"a bad flag", "c2 sq 1 0 0\na", false, {}, "", "", "", 0, false, false, ""},
        {"a missing number", "c2 ss  0 0\na", false, {}, "", "", "", 0, false, false, ""},
        {"an origin past the end", "c0 xx 0 0 9\nnull", false, {}, "", "", "", 0, false, false, ""},
        {"an origin that is not ASCII", "c0 xx 0 0 2\n\xc3\xa9", false, {}, "", "", "", 0, false, false, ""},
        {"no origin length", "c2 ss 1 0\nab", false, {}, "", "", "", 0, false, false, ""},
        {"no header end", "c2 ss 1 0 0", false, {}, "", "", "", 0, false, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Declared before the frame because the second text may point into it, so it must live at
        // least as long.
        std::string repaired;
        const std::optional<BridgeFrame> frame = ReadBridgeFrame(c.bytes, repaired);
        ASSERT_EQ(frame.has_value(), c.read);
        if (!frame) continue;
        // The second text is the frame's own bytes unless it had to be repaired.
        const std::string_view source = repaired.empty() ? std::string_view(c.bytes) : std::string_view(repaired);
        // Compares addresses, not contents: a copy with equal text would fail. The <= admits an
        // empty second text at the very end of the bytes.
        EXPECT_TRUE(frame->second.data() >= source.data() &&
                    frame->second.data() + frame->second.size() <= source.data() + source.size());
        EXPECT_EQ(frame->kind, c.kind);
        EXPECT_EQ(frame->method, c.method);
        EXPECT_EQ(frame->first, c.first);
        EXPECT_EQ(frame->second, c.second);
        EXPECT_EQ(frame->argumentCount, c.count);
        EXPECT_EQ(frame->firstWasText, c.firstText);
        EXPECT_EQ(frame->secondWasText, c.secondText);
        EXPECT_EQ(frame->origin, c.origin);
    }
}

}  // namespace
}  // namespace zivo::bridge
