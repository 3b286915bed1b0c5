// The WebKit contexts and network sessions behind the library's views, made on first use and kept
// for the life of the process; main thread only. Every web context loads the library's web process
// extension, started with the Origin value of its views, so views with the same
// originForFileSystem share one context.
#pragma once

#include <webkit/webkit.h>

#include <string>

namespace NorvUtils::UIUtils {

WebKitWebContext* WebContextForOrigin(const std::string& originForFileSystem);

// Private browsing: the library's ephemeral session of that generation (a new generation starts a
// new one, for views made from then on); otherwise WebKit's default session. Either one accepts all
// cookies once EnableCookies() has been called.
WebKitNetworkSession* NetworkSessionForView(bool privateBrowsing, unsigned generation);

// The folder WebKit loads the extension from: the installed one beside libzivo.so.0, or the build
// tree's; "" when it cannot be told.
std::string WebExtensionFolder();
bool WebExtensionInstalled();

}  // namespace NorvUtils::UIUtils
