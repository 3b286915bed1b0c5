// --inspect=PORT: page debugging in the library (ZIVO_WEB_INSPECTOR=1) and the engine's web inspector
// for browsers on 127.0.0.1:PORT (WEBKIT_INSPECTOR_HTTP_SERVER), set in the environment before the
// library is loaded.
#pragma once

#include <string>

namespace zivo::host {

// False with `error` set when the port cannot be listened on (in use, not allowed): nothing is set then.
bool switchOnWebInspector(int port, std::string& error);

// The page a browser opens: http://127.0.0.1:PORT/
std::string webInspectorUrl(int port);

}  // namespace zivo::host
