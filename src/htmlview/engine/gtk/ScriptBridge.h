// The page's side of the bridge as the library writes it, and what a page's call on the bridge
// object does. Every method name the page calls arrives here; the page always gets null back.
#pragma once

#include <string>
#include <string_view>

#include "htmlview/engine/HtmlViewTypes.h"
#include "htmlview/engine/gtk/BridgeFrames.h"
#include "htmlview/engine/gtk/PageCallLog.h"

namespace NorvUtils::UIUtils {

struct BridgeMethod {
    enum class Action { SendMessage, Log, Ignore };
    Action action = Action::Ignore;
    int logLevel = 0;
};

// Compared case-sensitively: the message method first, then the five log methods.
BridgeMethod ResolveBridgeMethod(std::string_view method, std::string_view messageFromHtmlFnName);

// The method name the bridge script sends the page's console lines under; the bridge object refuses
// it, so no page can call it.
inline constexpr std::string_view kConsoleMethod = "zivo:console";

// Runs a page's call: the message callback with both texts (a malformed call logged first), or a host
// log line of the first text (component "JS", format "%s"), or a console line (rate-limited), or for
// an unknown method name a warning, once per name and page.
void DispatchPageCall(const HtmlViewInitData& data, const BridgeFrame& call, PageCallLog& log);

// The part of the bridge script that forwards the page's console, uncaught exceptions and unhandled
// rejections through `send`.
std::string ConsoleForwarding(const std::string& consoleMethodLiteral);

// The user script that publishes the bridge object as window[jsObjectName] in every frame that the
// web process extension has given a sender (the top-level document and frames of its origin).
std::string BridgeUserScript(std::string_view jsObjectName);

// The user script that lets only elements the page made draggable start a drag.
std::string DragRuleUserScript();

// A JavaScript string literal, quotes included, that reads back as `text`.
std::string JavaScriptStringLiteral(std::string_view text);

}  // namespace NorvUtils::UIUtils
