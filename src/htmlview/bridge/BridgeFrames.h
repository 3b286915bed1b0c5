// The frames the web process extension sends for the page's bridge calls and child-frame loads (the
// format is in BridgeProtocol.h), read in one pass. Pure text work.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zivo::bridge {

struct BridgeFrame {
    enum class Kind { Call, FrameLoaded };
    Kind kind = Kind::Call;
    std::string method;  // calls
    std::string first;   // calls: "" when it was no text
    // Calls: "" when it was no text; loads: the frame's URL. A view of the frame's bytes, or of the
    // caller's `repaired` text when they were not valid UTF-8: valid while both live.
    std::string_view second;
    // Calls: the serialized origin of the calling document ("https://a.test", "null"), "" for the
    // extension's own lines; a view of the frame's bytes.
    std::string_view origin;
    unsigned argumentCount = 0;
    bool firstWasText = false;
    bool secondWasText = false;
};

// Nothing for a frame that does not follow the format. The texts are made valid UTF-8; the second,
// which may be large, is not copied unless it has to be repaired (into `repaired`).
std::optional<BridgeFrame> ReadBridgeFrame(std::string_view bytes, std::string& repaired);

// How many UTF-8 bytes at the start of `text` hold `units` UTF-16 code units; npos when the text is
// shorter.
size_t Utf8PrefixForUtf16Units(std::string_view text, size_t units);

}  // namespace zivo::bridge
