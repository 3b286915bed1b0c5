// The web process side of the script bridge, set up for each new window object of a frame: in
// frames that may use the bridge (the top-level document and frames of its origin) a sender for the
// bridge object, and in child frames a report of the frame's load. Both post to the bridge's
// handler from the bridge's own script world.
#pragma once

#include <webkit/webkit-web-process-extension.h>

namespace zivo::webext {

// `bridgeWorld` is the script world named kBridgeWorldName.
void SetUpFrame(WebKitScriptWorld* bridgeWorld, WebKitFrame* frame);

}  // namespace zivo::webext
