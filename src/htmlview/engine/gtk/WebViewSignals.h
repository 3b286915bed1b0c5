// The web view's own signals that its controller follows, each handed to the listener inside the
// boundary guard while the listener lives and follows them; a handler keeps the listener alive
// until it returns, even if the view is deleted meanwhile. disconnect() ends them all. Main thread
// only.
#pragma once

#include "htmlview/engine/gtk/Toolkit.h"

#include <memory>
#include <string_view>

#include "htmlview/engine/gtk/GObjectPtr.h"

namespace zivo::engine::gtk {

class WebViewSignals {
public:
    class Listener {
    public:
        virtual ~Listener() = default;
        // False once the listener's view is torn down: then no signal but the context menu reaches it.
        virtual bool followsSignals() const = 0;
        virtual void onLoadChanged(WebKitLoadEvent event) = 0;
        virtual void onLoadFailed(const char* failingUri, const GError* error) = 0;
        // The page's certificate was refused: a secure-connection failure, never an exception.
        virtual void onCertificateFailure(const char* failingUri) = 0;
        virtual void onResourceLoadStarted(WebKitWebResource* resource) = 0;
        // True when the decision was taken.
        virtual bool onDecidePolicy(WebKitPolicyDecision* decision, WebKitPolicyDecisionType type) = 0;
        // The bytes of a message the web process extension sent in the page's name.
        virtual void onPageMessage(std::string_view bytes) = 0;
        virtual void onWebProcessTerminated(WebKitWebProcessTerminationReason reason) = 0;
        // The view stopped loading (a load the engine drops before it starts ends only so).
        virtual void onLoadingStopped() = 0;
        virtual bool showsContextMenu() const = 0;
    };

    WebViewSignals() = default;
    ~WebViewSignals() { disconnect(); }
    WebViewSignals(const WebViewSignals&) = delete;
    WebViewSignals& operator=(const WebViewSignals&) = delete;

    // The context menu is followed only with `contextMenu`.
    void connect(WebKitWebView* view, std::weak_ptr<Listener> listener, bool contextMenu);
    void disconnect() { mConnections.disconnectAll(); }

private:
    // The listener while it follows the view's signals, held for the handler; null otherwise.
    static std::shared_ptr<Listener> following(gpointer signals);

    static void loadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer signals) noexcept;
    static gboolean loadFailed(WebKitWebView*, WebKitLoadEvent, gchar* failingUri, GError* error,
                               gpointer signals) noexcept;
    static gboolean certificateFailed(WebKitWebView*, gchar* failingUri, GTlsCertificate*, GTlsCertificateFlags,
                                      gpointer signals) noexcept;
    static void resourceLoadStarted(WebKitWebView*, WebKitWebResource* resource, WebKitURIRequest*,
                                    gpointer signals) noexcept;
    static gboolean decidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                 gpointer signals) noexcept;
    static gboolean contextMenu(gpointer signals) noexcept;
    static gboolean pageMessage(WebKitWebView*, WebKitUserMessage* message, gpointer signals) noexcept;
    static void webProcessTerminated(WebKitWebView*, WebKitWebProcessTerminationReason reason,
                                     gpointer signals) noexcept;
    static void loadingChanged(WebKitWebView* view, GParamSpec*, gpointer signals) noexcept;

    std::weak_ptr<Listener> mListener;
    SignalConnections mConnections;
};

}  // namespace zivo::engine::gtk
