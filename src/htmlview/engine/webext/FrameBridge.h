// The web process side of the script bridge. For each new window object of a frame: in frames that
// may use the bridge (the top-level document and frames of its origin) a sender for the bridge
// object, and in child frames a report of the frame's load; both post to the bridge's handler from
// the bridge's own script world. The other way, the view's messages for the page call the main
// frame's page function.
#pragma once

#include "htmlview/engine/webext/ExtensionApi.h"

namespace zivo::webext {

// `bridgeWorld` is the script world named kBridgeWorldName.
void SetUpFrame(WebKitScriptWorld* bridgeWorld, WebKitFrame* frame);

// The view's "zivo.toPage" messages; false for any other message.
gboolean DeliverToPage(WebKitWebPage* page, WebKitUserMessage* message);

}  // namespace zivo::webext
