// Any text a page's process may post as a bridge frame (a call with its argument count, flags,
// UTF-16 lengths and texts, or a child frame's load): read or refused, never a crash, and every text
// that comes out is valid UTF-8. A well-formed frame built from the input's texts reads back as made.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include <glib.h>

#include "htmlview/engine/gtk/BridgeFrames.h"
#include "htmlview/engine/gtk/Utf8Text.h"

namespace {

using NorvUtils::UIUtils::BridgeFrame;
using NorvUtils::UIUtils::ReadBridgeFrame;

bool valid(std::string_view text) { return g_utf8_validate(text.data(), gssize(text.size()), nullptr); }

size_t utf16Units(const std::string& text) {
    glong units = 0;
    gunichar2* wide = g_utf8_to_utf16(text.data(), glong(text.size()), nullptr, &units, nullptr);
    if (!wide) std::abort();
    g_free(wide);
    return size_t(units);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::string repaired;
    if (const auto frame = ReadBridgeFrame(bytes, repaired)) {
        if (!valid(frame->method) || !valid(frame->first) || !valid(frame->second)) std::abort();
    }

    // The input's thirds, made valid, as method, first and second of a frame as the extension writes it.
    const std::string method = NorvUtils::UIUtils::ValidUtf8(bytes.substr(0, size / 3));
    const std::string first = NorvUtils::UIUtils::ValidUtf8(bytes.substr(size / 3, size / 3));
    const std::string second = NorvUtils::UIUtils::ValidUtf8(bytes.substr(2 * (size / 3)));
    const std::string made = "c2 ss " + std::to_string(utf16Units(method)) + " " + std::to_string(utf16Units(first)) +
                             "\n" + method + first + second;
    const auto frame = ReadBridgeFrame(made, repaired);
    if (!frame || frame->kind != BridgeFrame::Kind::Call || frame->argumentCount != 2 || !frame->firstWasText ||
        !frame->secondWasText || frame->method != method || frame->first != first || frame->second != second) {
        std::abort();
    }
    return 0;
}
