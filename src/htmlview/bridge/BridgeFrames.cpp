#include "htmlview/bridge/BridgeFrames.h"

#include <charconv>

#include "htmlview/bridge/Utf8Text.h"

namespace zivo::bridge {

namespace {

// Reads a decimal number up to `end`, moving `at` past it.
bool readNumber(std::string_view text, size_t& at, char end, size_t& value) {
    const size_t stop = text.find(end, at);
    if (stop == std::string_view::npos || stop == at) return false;
    const auto [last, error] = std::from_chars(text.data() + at, text.data() + stop, value);
    if (error != std::errc() || last != text.data() + stop) return false;
    at = stop + 1;
    return true;
}

}  // namespace

size_t Utf8PrefixForUtf16Units(std::string_view text, size_t units) {
    size_t at = 0;
    while (units > 0) {
        if (at >= text.size()) return std::string_view::npos;
        const auto lead = static_cast<unsigned char>(text[at]);
        // A sequence of four bytes is a pair of UTF-16 units; invalid bytes count as one unit each,
        // as the replacement character they become.
        size_t length = 1;
        size_t weight = 1;
        if (lead >= 0xF0 && lead < 0xF8) {
            length = 4;
            weight = 2;
        } else if (lead >= 0xE0) {
            length = 3;
        } else if (lead >= 0xC0) {
            length = 2;
        }
        if (at + length > text.size()) length = 1;
        if (weight > units) return std::string_view::npos;
        at += length;
        units -= weight;
    }
    return at;
}

namespace {

std::string_view validView(std::string_view text, std::string& repaired) {
    if (IsValidUtf8(text)) return text;
    repaired = ValidUtf8(text);
    return repaired;
}

}  // namespace

std::optional<BridgeFrame> ReadBridgeFrame(std::string_view bytes, std::string& repaired) {
    BridgeFrame frame;
    if (bytes.size() >= 2 && bytes[0] == 'l' && bytes[1] == '\n') {
        frame.kind = BridgeFrame::Kind::FrameLoaded;
        frame.second = validView(bytes.substr(2), repaired);
        return frame;
    }
    if (bytes.empty() || bytes[0] != 'c') return std::nullopt;
    size_t at = 1;
    size_t count = 0, methodUnits = 0, firstUnits = 0;
    if (!readNumber(bytes, at, ' ', count) || at + 3 > bytes.size()) return std::nullopt;
    const char firstFlag = bytes[at], secondFlag = bytes[at + 1];
    if ((firstFlag != 's' && firstFlag != 'x') || (secondFlag != 's' && secondFlag != 'x') || bytes[at + 2] != ' ') {
        return std::nullopt;
    }
    at += 3;
    size_t originBytes = 0;
    if (!readNumber(bytes, at, ' ', methodUnits) || !readNumber(bytes, at, ' ', firstUnits) ||
        !readNumber(bytes, at, '\n', originBytes) || originBytes > bytes.size() - at) {
        return std::nullopt;
    }
    const std::string_view origin = bytes.substr(at, originBytes);
    for (const char c : origin) {
        if (c < 0x21 || c > 0x7e) return std::nullopt;  // a serialized origin is printable ASCII
    }
    at += originBytes;
    const std::string_view rest = bytes.substr(at);
    const size_t methodBytes = Utf8PrefixForUtf16Units(rest, methodUnits);
    if (methodBytes == std::string_view::npos) return std::nullopt;
    const size_t firstBytes = Utf8PrefixForUtf16Units(rest.substr(methodBytes), firstUnits);
    if (firstBytes == std::string_view::npos) return std::nullopt;
    frame.origin = origin;
    frame.argumentCount = unsigned(count > 0xFFFF ? 0xFFFF : count);
    frame.firstWasText = firstFlag == 's';
    frame.secondWasText = secondFlag == 's';
    frame.method = ValidUtf8(rest.substr(0, methodBytes));
    frame.first = ValidUtf8(rest.substr(methodBytes, firstBytes));
    frame.second = validView(rest.substr(methodBytes + firstBytes), repaired);
    return frame;
}

}  // namespace zivo::bridge
