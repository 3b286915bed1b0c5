#include "htmlview/engine/gtk/WebViewSignals.h"

#include <utility>

#include "htmlview/bridge/BridgeProtocol.h"
#include "htmlview/engine/gtk/BoundaryGuard.h"

namespace zivo::engine::gtk {

void WebViewSignals::connect(WebKitWebView* view, std::weak_ptr<Listener> listener, bool contextMenu) {
    mListener = std::move(listener);
    gpointer self = this;
    mConnections.add(view, g_signal_connect(view, "load-changed", G_CALLBACK(&WebViewSignals::loadChanged), self));
    mConnections.add(view, g_signal_connect(view, "load-failed", G_CALLBACK(&WebViewSignals::loadFailed), self));
    mConnections.add(view, g_signal_connect(view, "load-failed-with-tls-errors",
                                            G_CALLBACK(&WebViewSignals::certificateFailed), self));
    mConnections.add(
        view, g_signal_connect(view, "resource-load-started", G_CALLBACK(&WebViewSignals::resourceLoadStarted), self));
    mConnections.add(view, g_signal_connect(view, "decide-policy", G_CALLBACK(&WebViewSignals::decidePolicy), self));
    mConnections.add(view,
                     g_signal_connect(view, "user-message-received", G_CALLBACK(&WebViewSignals::pageMessage), self));
    mConnections.add(view, g_signal_connect(view, "web-process-terminated",
                                            G_CALLBACK(&WebViewSignals::webProcessTerminated), self));
    // A load the engine drops before it starts (a navigation refused by policy) ends only here.
    mConnections.add(view,
                     g_signal_connect(view, "notify::is-loading", G_CALLBACK(&WebViewSignals::loadingChanged), self));
    if (contextMenu) {
        // Swapped: the two toolkits' "context-menu" signals differ in their arguments, and only the
        // view is needed.
        mConnections.add(
            view, g_signal_connect_swapped(view, "context-menu", G_CALLBACK(&WebViewSignals::contextMenu), self));
    }
}

std::shared_ptr<WebViewSignals::Listener> WebViewSignals::following(gpointer signals) {
    std::shared_ptr<Listener> listener = signals ? static_cast<WebViewSignals*>(signals)->mListener.lock() : nullptr;
    return listener && listener->followsSignals() ? listener : nullptr;
}

void WebViewSignals::loadingChanged(WebKitWebView* view, GParamSpec*, gpointer signals) noexcept {
    RunGuarded("Following a view's loading", [&] {
        auto listener = following(signals);
        if (listener && !webkit_web_view_is_loading(view)) listener->onLoadingStopped();
    });
}

void WebViewSignals::loadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer signals) noexcept {
    RunGuarded("Handling a load change", [&] {
        if (auto listener = following(signals)) listener->onLoadChanged(event);
    });
}

gboolean WebViewSignals::loadFailed(WebKitWebView*, WebKitLoadEvent, gchar* failingUri, GError* error,
                                    gpointer signals) noexcept {
    RunGuarded("Handling a failed load", [&] {
        if (auto listener = following(signals)) listener->onLoadFailed(failingUri, error);
    });
    // Handled, so WebKit shows no error page of its own.
    return TRUE;
}

gboolean WebViewSignals::certificateFailed(WebKitWebView*, gchar* failingUri, GTlsCertificate*, GTlsCertificateFlags,
                                           gpointer signals) noexcept {
    RunGuarded("Handling a certificate failure", [&] {
        if (auto listener = following(signals)) listener->onCertificateFailure(failingUri);
    });
    return TRUE;
}

void WebViewSignals::resourceLoadStarted(WebKitWebView*, WebKitWebResource* resource, WebKitURIRequest*,
                                         gpointer signals) noexcept {
    RunGuarded("Following a resource", [&] {
        auto listener = following(signals);
        if (listener && resource) listener->onResourceLoadStarted(resource);
    });
}

gboolean WebViewSignals::decidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                      gpointer signals) noexcept {
    if (!decision) return FALSE;
    return RunGuarded("Deciding a navigation policy", FALSE, [&]() -> gboolean {
        auto listener = following(signals);
        return listener && listener->onDecidePolicy(decision, type) ? TRUE : FALSE;
    });
}

gboolean WebViewSignals::contextMenu(gpointer signals) noexcept {
    std::shared_ptr<Listener> listener = signals ? static_cast<WebViewSignals*>(signals)->mListener.lock() : nullptr;
    if (!listener) return TRUE;
    // TRUE keeps the menu from being shown.
    return listener->showsContextMenu() ? FALSE : TRUE;
}

gboolean WebViewSignals::pageMessage(WebKitWebView*, WebKitUserMessage* message, gpointer signals) noexcept {
    const char* name = message ? webkit_user_message_get_name(message) : nullptr;
    if (!name || std::string_view(name) != zivo::bridge::kFromPageMessageName) return FALSE;
    GVariant* frame = webkit_user_message_get_parameters(message);
    if (!frame || !g_variant_is_of_type(frame, G_VARIANT_TYPE(zivo::bridge::kFromPageMessageFormat))) return TRUE;
    RunGuarded("Handling a page message", [&] {
        const auto* data = static_cast<const char*>(g_variant_get_data(frame));
        const std::string_view bytes(data ? data : "", data ? g_variant_get_size(frame) : 0);
        if (auto listener = following(signals)) listener->onPageMessage(bytes);
    });
    return TRUE;
}

void WebViewSignals::webProcessTerminated(WebKitWebView*, WebKitWebProcessTerminationReason reason,
                                          gpointer signals) noexcept {
    RunGuarded("Handling the end of a web process", [&] {
        if (auto listener = following(signals)) listener->onWebProcessTerminated(reason);
    });
}

}  // namespace zivo::engine::gtk
