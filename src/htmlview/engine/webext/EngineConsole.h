// The engine's own console messages of a page (a refused script or style, a blocked request, a
// failed load) on their way to the host's log. The engine hands them to the extension only for pages
// of a persistent session; in private sessions the bridge script reports what it can see instead.
#pragma once

#include "htmlview/engine/webext/ExtensionApi.h"

namespace zivo::webext {

// Forwards the engine's console messages of `page` for as long as it lives. The page's own console
// calls and its uncaught errors are left out: the bridge script forwards those already.
void ForwardEngineConsole(WebKitWebPage* page);

}  // namespace zivo::webext
