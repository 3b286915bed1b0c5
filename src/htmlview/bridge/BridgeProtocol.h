// What the library, its web process extension and the bridge scripts agree on: the script world of
// the bridge, the handshake that hands the page its sender, and the messages both ways. Header-only:
// the extension is a module of its own and links nothing of the library.
#pragma once

#include <string>
#include <string_view>

namespace zivo::bridge {

// The bridge's poster to the view lives in this script world only: page scripts, which run in the
// page's own world, reach it through the frame's sender alone.
inline constexpr const char* kBridgeWorldName = "zivo-bridge";

// The window property under which the extension hands the bridge's sender to the library's user
// script in the frames that may use the bridge; the script takes it and deletes it before any
// page script runs.
inline constexpr const char* kSenderProperty = "__zivoBridgeSend";

// Web page -> view: one user message per page call or child-frame load, the UTF-8 bytes of one
// frame of text:
//   "c<argc> <f><f> <m> <a> <o>\n" origin method first second
//       a page called a method on the bridge object: <argc> how many arguments it passed, <f> 's' when
//       the first and second were texts, else 'x' (they then count as ""), <m> and <a> the lengths of
//       method and first in UTF-16 code units, <o> the length of the calling document's serialized
//       origin (ASCII; 0 for the extension's own lines); second is the rest;
//   "l\n" url                                        a child frame finished loading.
// Bytes, not a script value: the view's process never runs its own script engine for them.
inline constexpr const char* kFromPageMessageName = "zivo.fromPage";
inline constexpr const char* kFromPageMessageFormat = "ay";

// View -> web page: a user message that calls the main frame's global function with two texts,
// (function, name, origins, data); data is UTF-8 bytes, so nothing checks the largest text twice.
// The call is made only when the main frame's document is of one of `origins` (OriginAllowed).
inline constexpr const char* kToPageMessageName = "zivo.toPage";
inline constexpr const char* kToPageMessageFormat = "(sssay)";

// The method name the bridge script sends the page's console lines under; the bridge object refuses
// it, so no page can call it.
inline constexpr std::string_view kConsoleMethod = "zivo:console";

// The console kind of the bridge's own warnings to the host's log, from the extension (a page that has
// no function for the host's messages) or the bridge script (a page that tried to replace the bridge
// object): a warning, under the label "bridge".
inline constexpr std::string_view kExtensionWarningKind = "bridge-warn";

// The console kinds of the engine's own messages and of what the bridge script reports in their place:
// "<origin>-<level>", origin one of "security", "network", "resource", "engine", level one of "error",
// "warn", "info", "log", "debug".

// Whether the serialized `origin` of a page is one of `origins`, the origins a view's bridge is for
// (one space apart; "" holds every origin). An unknown origin ("") is none of them.
inline bool OriginAllowed(std::string_view origins, std::string_view origin) {
    if (origins.empty()) return true;
    if (origin.empty()) return false;
    for (std::size_t at = 0; at <= origins.size();) {
        std::size_t end = origins.find(' ', at);
        if (end == std::string_view::npos) end = origins.size();
        if (origins.substr(at, end - at) == origin) return true;
        at = end + 1;
    }
    return false;
}

// The frame of one console call of `kind` with `line`, as the bridge script makes it for the page's
// console (ASCII method and kind, so their UTF-16 lengths are their byte lengths).
inline std::string ConsoleFrame(std::string_view kind, std::string_view line) {
    std::string frame = "c2 ss " + std::to_string(kConsoleMethod.size()) + " " + std::to_string(kind.size()) + " 0\n";
    frame.append(kConsoleMethod).append(kind).append(line);
    return frame;
}

}  // namespace zivo::bridge
