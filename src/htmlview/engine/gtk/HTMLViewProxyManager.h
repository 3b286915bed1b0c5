// Process-wide holder of the proxy credentials, their one owner, and of the web views that use them
// (each view registers its web view: ProxyRegistration). The pair never goes to the engine: while
// one is set, the views' proxy is the library's relay (ProxyRelay), which answers the real proxy's
// challenge on that hop only. Every challenge a view meets is answered without credentials, so no
// view ever shows a login dialog.
#pragma once

#include "htmlview/engine/gtk/Toolkit.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace zivo::engine::gtk {

class HTMLViewProxyManager {
public:
    // The process-wide instance, created when there is none.
    static HTMLViewProxyManager* getHTMLViewProxyManagerInstance();
    // Registers the view (once) and holds a reference to it until it is removed.
    static void addWebViewReference(WebKitWebView* webView);
    // Only when an instance exists; removing the last view destroys the instance and its credentials.
    static void removeWebViewReference(WebKitWebView* webView);

    // True for a response by which the relay tells that the proxy refused the pair (a 401 in the
    // proxy's own realm reads like a web server's): its load is the proxy's failure.
    static bool isProxyRefusal(WebKitURIResponse* response);
    // Changes when a pair replaces one the proxy refused: views then load in a network session made
    // after the change, so nothing of the refused pair's requests is kept.
    static unsigned networkSessionGeneration();
    // The proxy the engine is to use: the relay while a pair with a user name is set and the relay
    // runs; nothing otherwise (the system's settings then apply, and a proxy's challenge is refused).
    static std::optional<std::string> engineProxyUrl();
    // The URL error code of a failed request to `url`: the relay's next hop's failure when the
    // engine saw it as a lost connection, `code` otherwise.
    static int32_t relayedErrorCode(const char* url, int32_t code);

    void setProxyCrdentials(const std::string& userName, const std::string& password);
    // Null until a view sets credentials.
    std::optional<std::string> getProxyUsername() const;
    std::optional<std::string> getProxyPassword() const;
    std::vector<WebKitWebView*> getWebViewInstances() const;

    ~HTMLViewProxyManager();

private:
    HTMLViewProxyManager();
    struct Impl;
    std::unique_ptr<Impl> mImpl;

    // The one object behind the instance, whether or not a manager is live.
    static HTMLViewProxyManager& processManager();

    // The view's "authenticate" handler; runs on the main thread.
    static gboolean onAuthenticate(WebKitWebView* webView, WebKitAuthenticationRequest* request,
                                   gpointer manager) noexcept;
    void noteProxyRefusal();
};

}  // namespace zivo::engine::gtk
