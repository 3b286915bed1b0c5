// WebKitGTK 6.0: web contexts by origin (they carry the extension's data), network sessions apart
// from them.
#include <map>
#include <utility>

#include "htmlview/engine/WebProcessMemory.h"
#include "htmlview/engine/gtk/GObjectPtr.h"
#include "htmlview/engine/gtk/Toolkit.h"
#include "htmlview/engine/gtk/WebContexts.h"

namespace zivo::engine::gtk::toolkit {

using NorvUtils::UIUtils::WebProcessMemoryLimitMiB;

namespace {

// Reachable for the life of the process: WebKit keeps using them from its own callbacks.
// A context keeps the memory limit it was made with, so the limit is part of the key.
WebKitWebContext* contextForOrigin(const std::string& origin) {
    using Key = std::pair<std::string, unsigned>;
    static auto* pool = new std::map<Key, GObjectPtr<WebKitWebContext>>;
    const Key key{origin, WebProcessMemoryLimitMiB()};
    auto found = pool->find(key);
    if (found != pool->end()) return found->second.get();
    WebKitMemoryPressureSettings* memory = NewMemoryPressureSettings(key.second);
    auto context = GObjectPtr<WebKitWebContext>::adopt(
        WEBKIT_WEB_CONTEXT(g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "memory-pressure-settings", memory, nullptr)));
    webkit_memory_pressure_settings_free(memory);
    PrepareWebContext(context.get(), origin);
    return pool->emplace(key, std::move(context)).first->second.get();
}

struct EphemeralSession {
    GObjectPtr<WebKitNetworkSession> session;
    unsigned generation = 0;
};

WebKitNetworkSession* networkSession(bool privateBrowsing, unsigned generation) {
    if (!privateBrowsing) return webkit_network_session_get_default();
    static auto* ephemeral = new EphemeralSession;
    // The views of the session before keep it as long as they live.
    if (!ephemeral->session || ephemeral->generation != generation) {
        ephemeral->session = GObjectPtr<WebKitNetworkSession>::adopt(webkit_network_session_new_ephemeral());
        ephemeral->generation = generation;
    }
    return ephemeral->session.get();
}

}  // namespace

EngineSession SessionForView(const std::string& origin, bool privateBrowsing, unsigned generation) {
    WebKitNetworkSession* session = networkSession(privateBrowsing, generation);
    if (session) ApplyCookiePolicy(webkit_network_session_get_cookie_manager(session));
    const EngineSession engineSession{contextForOrigin(origin), G_OBJECT(session)};
    ApplyProxyRoute(engineSession);
    return engineSession;
}

EngineSession SessionOfView(WebKitWebView* view) {
    return {webkit_web_view_get_context(view), G_OBJECT(webkit_web_view_get_network_session(view))};
}

void SetSessionProxy(const EngineSession& session, const char* proxyUrl) {
    if (!session.network) return;
    WebKitNetworkSession* network = WEBKIT_NETWORK_SESSION(session.network);
    if (!proxyUrl) {
        webkit_network_session_set_proxy_settings(network, WEBKIT_NETWORK_PROXY_MODE_DEFAULT, nullptr);
        return;
    }
    WebKitNetworkProxySettings* settings = webkit_network_proxy_settings_new(proxyUrl, nullptr);
    webkit_network_session_set_proxy_settings(network, WEBKIT_NETWORK_PROXY_MODE_CUSTOM, settings);
    webkit_network_proxy_settings_free(settings);
}

WebKitWebView* NewWebView(const EngineSession& session, WebKitWebView* related, WebKitUserContentManager* content,
                          WebKitSettings* settings) {
    // A related view takes the other view's context and session; naming them as well is refused.
    if (related) {
        return WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", related, "user-content-manager",
                                            content, "settings", settings, nullptr));
    }
    return WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", session.context, "network-session",
                                        session.network, "user-content-manager", content, "settings", settings,
                                        nullptr));
}

GObject* DownloadSource(WebKitWebView* view) { return G_OBJECT(webkit_web_view_get_network_session(view)); }

void LoadWebExtension(WebKitWebContext* context, const char* folder, GVariant* userData) {
    webkit_web_context_set_web_process_extensions_directory(context, folder);
    webkit_web_context_set_web_process_extensions_initialization_user_data(context, userData);
}

}  // namespace zivo::engine::gtk::toolkit
