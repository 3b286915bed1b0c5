// The web process side of the script bridge. For each new window object of a frame: in frames that
// may use the bridge (the top-level document and frames of its origin) a sender for the bridge
// object, and in child frames a report of the frame's load; both post to the view from the
// bridge's own script world; in the main frame, the caller of the page function that the view's
// messages use, made before any page script runs.
#pragma once

#include <string>
#include <string_view>

#include "htmlview/engine/webext/ExtensionApi.h"

namespace zivo::webext {

// One console line of `kind` (see BridgeProtocol.h) to the host's log through the page's view.
void SendConsoleLine(WebKitWebPage* page, std::string_view kind, const std::string& line);

// `bridgeWorld` is the script world named bridge::kBridgeWorldName.
void SetUpFrame(WebKitScriptWorld* bridgeWorld, WebKitWebPage* page, WebKitFrame* frame);

// The view's "zivo.toPage" messages; false for any other message.
gboolean DeliverToPage(WebKitWebPage* page, WebKitUserMessage* message);

}  // namespace zivo::webext
