// What a page's call on the bridge object does. Every method name the page calls arrives here; the
// page always gets null back.
#pragma once

#include <string_view>

#include "htmlview/bridge/BridgeFrames.h"
#include "htmlview/bridge/PageCallLog.h"
#include "htmlview/engine/HtmlViewTypes.h"

namespace zivo::bridge {

using NorvUtils::UIUtils::HtmlViewInitData;

struct BridgeMethod {
    enum class Action { SendMessage, Log, Ignore };
    Action action = Action::Ignore;
    int logLevel = 0;
};

// Compared case-sensitively: the message method first, then the five log methods.
BridgeMethod ResolveBridgeMethod(std::string_view method, std::string_view messageFromHtmlFnName);

// Runs a page's call: the message callback with both texts (a malformed call logged first), or a host
// log line of the first text (component "JS", format "%s"), or a console line (rate-limited), or for
// an unknown method name a warning, once per name and page.
void DispatchPageCall(const HtmlViewInitData& data, const BridgeFrame& call, PageCallLog& log);

}  // namespace zivo::bridge
