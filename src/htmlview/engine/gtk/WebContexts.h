// What every web context of the library's views has, whichever toolkit's sessions they belong to
// (toolkit::SessionForView): the library's web process extension, started with the Origin value of
// its views, the cookie policy and the proxy route. Main thread only.
#pragma once

#include "htmlview/engine/gtk/Toolkit.h"

#include <string>

namespace zivo::engine::gtk {

// The memory-pressure settings of a new web context: its web processes are ended by the engine once
// their footprint reaches `limitMiB`, measured every kWebProcessMemoryPollSeconds. Free with
// webkit_memory_pressure_settings_free.
WebKitMemoryPressureSettings* NewMemoryPressureSettings(unsigned limitMiB);

// Loads the extension into the new context's web processes, started with `originForFileSystem`.
void PrepareWebContext(WebKitWebContext* context, const std::string& originForFileSystem);

// Accepts all cookies once EnableCookies() has been called.
void ApplyCookiePolicy(WebKitCookieManager* cookies);

// Points the session at the proxy the views are to use now (HTMLViewProxyManager::engineProxyUrl);
// a session already routed so is left as it is.
void ApplyProxyRoute(const toolkit::EngineSession& session);

// The folder WebKit loads the extension from: the installed one beside libzivo.so.0, or the build
// tree's; "" when it cannot be told.
std::string WebExtensionFolder();
bool WebExtensionInstalled();

}  // namespace zivo::engine::gtk
