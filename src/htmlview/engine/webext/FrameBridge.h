// The web process side of the script bridge. For each new window object of a frame: in frames that
// may use the bridge (the top-level document and frames of its origin) a sender for the bridge
// object, and in child frames a report of the frame's load; both reach the view as user messages.
// The other way, the view's messages for the page call the main frame's page function.
#pragma once

#include <webkit/webkit-web-process-extension.h>

namespace zivo::webext {

// Once, when the extension starts; the extension lives as long as its process.
void SetBridgeExtension(WebKitWebProcessExtension* extension);

// `bridgeWorld` is the script world named kBridgeWorldName.
void SetUpFrame(WebKitScriptWorld* bridgeWorld, WebKitWebPage* page, WebKitFrame* frame);

// The view's "zivo.toPage" messages; false for any other message.
gboolean DeliverToPage(WebKitWebPage* page, WebKitUserMessage* message);

}  // namespace zivo::webext
