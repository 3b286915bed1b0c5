#include "htmlview/engine/gtk/WebContexts.h"

#include <dlfcn.h>

#include <optional>

#include "htmlview/engine/HtmlView.h"
#include "htmlview/engine/WebProcessMemory.h"
#include "htmlview/engine/gtk/HTMLViewProxyManager.h"
#include "htmlview/engine/webext/ExtensionProtocol.h"
#include "utils/files/FileUtils.h"
#include "utils/log/ZivoLog.h"

namespace zivo::engine::gtk {

using NorvUtils::UIUtils::CookiesEnabled;
using NorvUtils::UIUtils::kWebProcessMemoryPollSeconds;

namespace {

std::string libraryFolder() {
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&WebExtensionFolder), &info) || !info.dli_fname) return {};
    std::string path = info.dli_fname;
    if (!NorvUtils::FileUtils::getAbsoluteFilePath(path, path)) return {};
    NorvUtils::FileUtils::GetParentDirectory(path);
    return path;
}

bool holdsExtension(std::string folder) {
    return NorvUtils::FileUtils::AppendPath(folder, zivo::webext::kExtensionFileName) &&
           NorvUtils::FileUtils::PathExists(folder);
}

}  // namespace

std::string WebExtensionFolder() {
    static const std::string folder = [] {
        const std::string library = libraryFolder();
        if (library.empty()) return std::string();
        // The installed place first; the build tree keeps the extension in a folder of its own. When
        // neither holds it, the installed place is the one to name.
        std::string installed = library;
        std::string built = library;
        if (!NorvUtils::FileUtils::AppendPath(installed, ZIVO_WEB_EXTENSION_SUBDIR)) return std::string();
        if (!holdsExtension(installed) && NorvUtils::FileUtils::AppendPath(built, ZIVO_WEB_EXTENSION_BUILD_FOLDER) &&
            holdsExtension(built)) {
            return built;
        }
        return installed;
    }();
    return folder;
}

bool WebExtensionInstalled() {
    // Looked for once, not on every message a page is sent: the folder is fixed for the process.
    static const bool installed = [] {
        const std::string folder = WebExtensionFolder();
        return !folder.empty() && holdsExtension(folder);
    }();
    return installed;
}

WebKitMemoryPressureSettings* NewMemoryPressureSettings(unsigned limitMiB) {
    WebKitMemoryPressureSettings* settings = webkit_memory_pressure_settings_new();
    webkit_memory_pressure_settings_set_memory_limit(settings, limitMiB);
    // The engine's default never ends a process; at 1 the limit is where it does (after it has tried
    // to release memory once more).
    webkit_memory_pressure_settings_set_kill_threshold(settings, 1.0);
    webkit_memory_pressure_settings_set_poll_interval(settings, kWebProcessMemoryPollSeconds);
    return settings;
}

void PrepareWebContext(WebKitWebContext* context, const std::string& originForFileSystem) {
    const std::string folder = WebExtensionFolder();
    if (!WebExtensionInstalled()) {
        ZIVO_LOG(NorvUtils::kLogError, "WebContexts",
                 "The web process extension is missing from \"%s\": pages get no bridge object", folder.c_str());
    }
    if (folder.empty()) return;
    char* origin = g_utf8_make_valid(originForFileSystem.c_str(), -1);
    toolkit::LoadWebExtension(context, folder.c_str(), g_variant_new(zivo::webext::kInitializationFormat, origin));
    g_free(origin);
}

void ApplyProxyRoute(const toolkit::EngineSession& session) {
    if (!session.network) return;
    static constexpr const char* kRouteKey = "zivo-proxy-route";
    const std::optional<std::string> proxy = HTMLViewProxyManager::engineProxyUrl();
    const std::string route = proxy.value_or("");
    const auto* applied = static_cast<const char*>(g_object_get_data(session.network, kRouteKey));
    if (applied && route == applied) return;
    toolkit::SetSessionProxy(session, proxy ? proxy->c_str() : nullptr);
    g_object_set_data_full(session.network, kRouteKey, g_strdup(route.c_str()), g_free);
}

void ApplyCookiePolicy(WebKitCookieManager* cookies) {
    if (cookies && CookiesEnabled())
        webkit_cookie_manager_set_accept_policy(cookies, WEBKIT_COOKIE_POLICY_ACCEPT_ALWAYS);
}

}  // namespace zivo::engine::gtk
