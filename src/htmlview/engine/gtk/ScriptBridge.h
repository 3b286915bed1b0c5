// The page's side of the bridge as the library writes it, and what a page's call on the bridge
// object does. Every method name the page calls arrives here; the page always gets null back.
#pragma once

#include <string>
#include <string_view>

#include "htmlview/engine/HtmlViewTypes.h"

namespace NorvUtils::UIUtils {

struct BridgeMethod {
    enum class Action { SendMessage, Log, Ignore };
    Action action = Action::Ignore;
    int logLevel = 0;
};

// Compared case-sensitively: the message method first, then the five log methods.
BridgeMethod ResolveBridgeMethod(std::string_view method, std::string_view messageFromHtmlFnName);

// Runs a page's call: the message callback with both texts, or a host log line of the first text
// (component "JS", format "%s"), or nothing.
void DispatchPageCall(const HtmlViewInitData& data, const std::string& method, const std::string& first,
                      const std::string& second);

// The user script that publishes the bridge object as window[jsObjectName] in every frame that the
// web process extension has given a sender (the top-level document and frames of its origin).
std::string BridgeUserScript(std::string_view jsObjectName);

// The user script that lets only elements the page made draggable start a drag.
std::string DragRuleUserScript();

// A JavaScript string literal, quotes included, that reads back as `text`.
std::string JavaScriptStringLiteral(std::string_view text);

}  // namespace NorvUtils::UIUtils
