// WebKitGTK 4.1: a web context holds both the extension's data and the website data manager, so the
// library keeps one context per origin and session.
#include <map>
#include <tuple>
#include <utility>

#include "htmlview/engine/WebProcessMemory.h"
#include "htmlview/engine/gtk/GObjectPtr.h"
#include "htmlview/engine/gtk/Toolkit.h"
#include "htmlview/engine/gtk/WebContexts.h"

namespace zivo::engine::gtk::toolkit {

using NorvUtils::UIUtils::WebProcessMemoryLimitMiB;

namespace {

struct EphemeralManager {
    GObjectPtr<WebKitWebsiteDataManager> manager;
    unsigned generation = 0;
};

WebKitWebsiteDataManager* dataManager(bool privateBrowsing, unsigned generation) {
    if (!privateBrowsing) return webkit_web_context_get_website_data_manager(webkit_web_context_get_default());
    static auto* ephemeral = new EphemeralManager;
    // The views of the session before keep it as long as they live.
    if (!ephemeral->manager || ephemeral->generation != generation) {
        ephemeral->manager = GObjectPtr<WebKitWebsiteDataManager>::adopt(webkit_website_data_manager_new_ephemeral());
        ephemeral->generation = generation;
    }
    return ephemeral->manager.get();
}

// Reachable for the life of the process: WebKit keeps using them from its own callbacks. A context
// of a session before stays for the views that still use it.
// A context keeps the memory limit it was made with, so the limit is part of the key.
WebKitWebContext* contextFor(const std::string& origin, WebKitWebsiteDataManager* manager) {
    using Key = std::tuple<std::string, WebKitWebsiteDataManager*, unsigned>;
    static auto* pool = new std::map<Key, GObjectPtr<WebKitWebContext>>;
    const Key key{origin, manager, WebProcessMemoryLimitMiB()};
    auto found = pool->find(key);
    if (found != pool->end()) return found->second.get();
    WebKitMemoryPressureSettings* memory = NewMemoryPressureSettings(std::get<2>(key));
    auto context = GObjectPtr<WebKitWebContext>::adopt(WEBKIT_WEB_CONTEXT(g_object_new(
        WEBKIT_TYPE_WEB_CONTEXT, "website-data-manager", manager, "memory-pressure-settings", memory, nullptr)));
    webkit_memory_pressure_settings_free(memory);
    PrepareWebContext(context.get(), origin);
    return pool->emplace(key, std::move(context)).first->second.get();
}

}  // namespace

EngineSession SessionForView(const std::string& origin, bool privateBrowsing, unsigned generation) {
    WebKitWebsiteDataManager* manager = dataManager(privateBrowsing, generation);
    if (manager) ApplyCookiePolicy(webkit_website_data_manager_get_cookie_manager(manager));
    const EngineSession engineSession{contextFor(origin, manager), G_OBJECT(manager)};
    ApplyProxyRoute(engineSession);
    return engineSession;
}

EngineSession SessionOfView(WebKitWebView* view) {
    WebKitWebContext* context = webkit_web_view_get_context(view);
    return {context, context ? G_OBJECT(webkit_web_context_get_website_data_manager(context)) : nullptr};
}

void SetSessionProxy(const EngineSession& session, const char* proxyUrl) {
    if (!session.network) return;
    WebKitWebsiteDataManager* manager = WEBKIT_WEBSITE_DATA_MANAGER(session.network);
    if (!proxyUrl) {
        webkit_website_data_manager_set_network_proxy_settings(manager, WEBKIT_NETWORK_PROXY_MODE_DEFAULT, nullptr);
        return;
    }
    WebKitNetworkProxySettings* settings = webkit_network_proxy_settings_new(proxyUrl, nullptr);
    webkit_website_data_manager_set_network_proxy_settings(manager, WEBKIT_NETWORK_PROXY_MODE_CUSTOM, settings);
    webkit_network_proxy_settings_free(settings);
}

WebKitWebView* NewWebView(const EngineSession& session, WebKitWebView* related, WebKitUserContentManager* content,
                          WebKitSettings* settings) {
    if (related) {
        return WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", related, "user-content-manager",
                                            content, "settings", settings, nullptr));
    }
    return WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", session.context, "user-content-manager",
                                        content, "settings", settings, nullptr));
}

GObject* DownloadSource(WebKitWebView* view) { return G_OBJECT(webkit_web_view_get_context(view)); }

void LoadWebExtension(WebKitWebContext* context, const char* folder, GVariant* userData) {
    webkit_web_context_set_web_extensions_directory(context, folder);
    webkit_web_context_set_web_extensions_initialization_user_data(context, userData);
}

}  // namespace zivo::engine::gtk::toolkit
