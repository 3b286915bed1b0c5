// The engine's remote inspector: WebKitGTK listens, from the process' first web context on, where
// WEBKIT_INSPECTOR_HTTP_SERVER (a page for any browser) or WEBKIT_INSPECTOR_SERVER (for another
// WebKitGTK browser) says, and lists and lets drive every page of the process, developer extras or
// not. So the library lets them through only with a loopback address and page debugging on.
#pragma once

namespace zivo::engine::gtk {

// Before any web context exists: each variable that is set is removed from the environment unless
// its address is a loopback one with a port and `debugging` holds; "localhost" is handed on as
// 127.0.0.1. One log line for each: where it listens, or why it was removed.
void GuardRemoteInspector(bool debugging);

}  // namespace zivo::engine::gtk
