// Process-wide holder of the proxy credentials and of the web views that use them. Each registered
// view answers its proxy's authentication challenges with the stored pair, in memory only and
// without a prompt; a pair the proxy rejected is not offered again for the same request. A web
// server's challenge is answered without credentials, so no view ever shows a login dialog.
#pragma once

#include "htmlview/engine/gtk/Toolkit.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace NorvUtils::UIUtils {

class HTMLViewProxyManager {
public:
    // The process-wide instance, created when there is none.
    static HTMLViewProxyManager* getHTMLViewProxyManagerInstance();
    // Registers the view (once) and holds a reference to it until it is removed.
    static void addWebViewReference(WebKitWebView* webView);
    // Only when an instance exists; removing the last view destroys the instance and its credentials.
    static void removeWebViewReference(WebKitWebView* webView);

    // True once after the proxy refused the pair the view answered it with, with a response that
    // reads like a web server's (a 401 in the proxy's own realm): its load is the proxy's failure.
    static bool takeProxyRefusal(WebKitWebView* webView);
    // Changes when a pair replaces one the proxy refused. The engine keeps using a pair it was given
    // for the rest of a network session, so views then need a network session made after the change.
    static unsigned networkSessionGeneration();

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
    bool answerChallenge(WebKitWebView* webView, WebKitAuthenticationRequest* request);
};

}  // namespace NorvUtils::UIUtils
