#include "htmlview/engine/gtk/WebContexts.h"

#include <dlfcn.h>

#include <map>

#include "frame/FrameLog.h"
#include "htmlview/engine/HtmlView.h"
#include "htmlview/engine/gtk/GObjectPtr.h"
#include "htmlview/engine/webext/ExtensionProtocol.h"
#include "utils/files/FileUtils.h"

namespace NorvUtils::UIUtils {

namespace {

// Reachable for the life of the process: WebKit keeps using them from its own callbacks.
std::map<std::string, GObjectPtr<WebKitWebContext>>& contexts() {
    static auto* pool = new std::map<std::string, GObjectPtr<WebKitWebContext>>;
    return *pool;
}

struct EphemeralSession {
    GObjectPtr<WebKitNetworkSession> session;
    unsigned generation = 0;
};

EphemeralSession& ephemeralSession() {
    static auto* session = new EphemeralSession;
    return *session;
}

void applyCookiePolicy(WebKitNetworkSession* session) {
    if (!session || !CookiesEnabled()) return;
    if (WebKitCookieManager* cookies = webkit_network_session_get_cookie_manager(session)) {
        webkit_cookie_manager_set_accept_policy(cookies, WEBKIT_COOKIE_POLICY_ACCEPT_ALWAYS);
    }
}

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
        if (!holdsExtension(installed) && NorvUtils::FileUtils::AppendPath(built, zivo::webext::kExtensionFolderName) &&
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

WebKitWebContext* WebContextForOrigin(const std::string& originForFileSystem) {
    auto& pool = contexts();
    auto found = pool.find(originForFileSystem);
    if (found != pool.end()) return found->second.get();
    auto context = GObjectPtr<WebKitWebContext>::adopt(webkit_web_context_new());
    const std::string folder = WebExtensionFolder();
    if (!WebExtensionInstalled()) {
        ZIVO_LOG(NorvUtils::kLogError, "WebViewDelegate",
                 "The web process extension is missing from \"%s\": pages get no bridge object", folder.c_str());
    }
    if (!folder.empty()) webkit_web_context_set_web_process_extensions_directory(context.get(), folder.c_str());
    char* origin = g_utf8_make_valid(originForFileSystem.c_str(), -1);
    webkit_web_context_set_web_process_extensions_initialization_user_data(
        context.get(), g_variant_new(zivo::webext::kInitializationFormat, origin));
    g_free(origin);
    WebKitWebContext* made = context.get();
    pool.emplace(originForFileSystem, std::move(context));
    return made;
}

WebKitNetworkSession* NetworkSessionForView(bool privateBrowsing, unsigned generation) {
    WebKitNetworkSession* session = nullptr;
    if (privateBrowsing) {
        EphemeralSession& ephemeral = ephemeralSession();
        // The views of the session before keep it as long as they live.
        if (!ephemeral.session || ephemeral.generation != generation) {
            ephemeral.session = GObjectPtr<WebKitNetworkSession>::adopt(webkit_network_session_new_ephemeral());
            ephemeral.generation = generation;
        }
        session = ephemeral.session.get();
    } else {
        session = webkit_network_session_get_default();
    }
    applyCookiePolicy(session);
    return session;
}

}  // namespace NorvUtils::UIUtils
