// The manager is one object for the life of the process: callers on any thread hold the pointer
// the accessor hands out, so "destroying" the instance when the last view leaves clears its
// state (credentials, views) instead of freeing memory another thread may be using. A later
// accessor call then finds a fresh manager with no credentials.
//
// Credentials go to the proxy only, from the relay, in answer to its challenge. The engine is never
// given them: it keeps a proxy pair for its whole network session and adds it to every request of
// that session, also to those that go straight to a web server.
#include "htmlview/engine/gtk/HTMLViewProxyManager.h"

#include <algorithm>
#include <atomic>
#include <utility>

#include "htmlview/engine/ProxyPair.h"
#include "htmlview/engine/gtk/BoundaryGuard.h"
#include "htmlview/engine/gtk/ProxyRelay.h"
#include "htmlview/engine/gtk/UrlErrorCodes.h"
#include "utils/log/UtilsLog.h"
#include "utils/log/ZivoLog.h"

namespace zivo::engine::gtk {

namespace {

constexpr const char* kComponent = "HTMLViewProxyManager";

}  // namespace

struct HTMLViewProxyManager::Impl {
    struct Registration {
        WebKitWebView* webView = nullptr;  // one strong reference while registered
        gulong authenticateHandler = 0;
    };

    ProxyPairStore credentials;
    mutable std::mutex mutex;  // guards everything below
    bool live = false;
    std::vector<Registration> views;
    bool refusedSinceChange = false;
    std::atomic<unsigned> sessionGeneration{0};

    Registration* find(WebKitWebView* webView) {
        auto it = std::find_if(views.begin(), views.end(), [&](const Registration& r) { return r.webView == webView; });
        return it == views.end() ? nullptr : &*it;
    }
};

HTMLViewProxyManager::HTMLViewProxyManager() : mImpl(std::make_unique<Impl>()) {}

HTMLViewProxyManager::~HTMLViewProxyManager() {
    for (Impl::Registration& registration : mImpl->views) {
        g_signal_handler_disconnect(registration.webView, registration.authenticateHandler);
        g_object_unref(registration.webView);
    }
}

HTMLViewProxyManager& HTMLViewProxyManager::processManager() {
    // Never freed: see the note at the top of the file.
    static HTMLViewProxyManager* const instance = new HTMLViewProxyManager();
    return *instance;
}

HTMLViewProxyManager* HTMLViewProxyManager::getHTMLViewProxyManagerInstance() {
    HTMLViewProxyManager& manager = processManager();
    std::lock_guard<std::mutex> lock(manager.mImpl->mutex);
    manager.mImpl->live = true;
    return &manager;
}

void HTMLViewProxyManager::addWebViewReference(WebKitWebView* webView) {
    if (!webView || !WEBKIT_IS_WEB_VIEW(webView)) return;
    HTMLViewProxyManager* manager = &processManager();
    Impl& impl = *manager->mImpl;
    std::lock_guard<std::mutex> lock(impl.mutex);
    impl.live = true;
    if (impl.find(webView)) return;
    Impl::Registration registration;
    registration.webView = WEBKIT_WEB_VIEW(g_object_ref(webView));
    registration.authenticateHandler =
        g_signal_connect(webView, "authenticate", G_CALLBACK(&HTMLViewProxyManager::onAuthenticate), manager);
    impl.views.push_back(registration);
}

void HTMLViewProxyManager::removeWebViewReference(WebKitWebView* webView) {
    if (!webView) return;
    Impl& impl = *processManager().mImpl;
    WebKitWebView* released = nullptr;
    {
        std::lock_guard<std::mutex> lock(impl.mutex);
        if (!impl.live) return;
        auto it = std::find_if(impl.views.begin(), impl.views.end(),
                               [&](const Impl::Registration& r) { return r.webView == webView; });
        if (it != impl.views.end()) {
            // A view disposed of with its window has lost its handlers already.
            if (g_signal_handler_is_connected(it->webView, it->authenticateHandler)) {
                g_signal_handler_disconnect(it->webView, it->authenticateHandler);
            }
            released = it->webView;
            impl.views.erase(it);
        }
        if (impl.views.empty()) {
            impl.credentials.clear();
            impl.live = false;
        }
    }
    // Outside the lock: the last reference may finalize the view.
    if (released) g_object_unref(released);
}

bool HTMLViewProxyManager::isProxyRefusal(WebKitURIResponse* response) {
    SoupMessageHeaders* headers = response ? webkit_uri_response_get_http_headers(response) : nullptr;
    if (!headers) return false;
    const auto& [name, value] = ProxyRelay::RefusalMarker();
    const char* found = soup_message_headers_get_one(headers, name.c_str());
    return found && value == found;
}

unsigned HTMLViewProxyManager::networkSessionGeneration() {
    return processManager().mImpl->sessionGeneration.load(std::memory_order_acquire);
}

std::optional<std::string> HTMLViewProxyManager::engineProxyUrl() {
    HTMLViewProxyManager& manager = processManager();
    const std::shared_ptr<const ProxyPair> pair = manager.mImpl->credentials.get();
    if (!pair || pair->userName.empty()) return std::nullopt;
    // Stopped, with its threads, when the library is unloaded or the process ends.
    static ProxyRelay relay(ProxyRelay::Delegate{[&manager] { return manager.mImpl->credentials.get(); },
                                                 [&manager] { manager.noteProxyRefusal(); }});
    static const bool running = relay.start();
    if (!running) return std::nullopt;
    return relay.url();
}

int32_t HTMLViewProxyManager::relayedErrorCode(const char* url, int32_t code) {
    if (code != kURLErrorNetworkConnectionLost || !url) return code;
    GUri* uri = g_uri_parse(url, G_URI_FLAGS_NONE, nullptr);
    if (!uri) return code;
    const char* scheme = g_uri_get_scheme(uri);
    const bool secure = g_ascii_strcasecmp(scheme, "https") == 0 || g_ascii_strcasecmp(scheme, "wss") == 0;
    const int port = g_uri_get_port(uri) > 0 ? g_uri_get_port(uri) : (secure ? 443 : 80);
    const std::string origin = std::string(secure ? "https://" : "http://") +
                               (g_uri_get_host(uri) ? g_uri_get_host(uri) : "") + ":" + std::to_string(port);
    g_uri_unref(uri);
    return ProxyRelay::TakeHopFailure(origin).value_or(code);
}

void HTMLViewProxyManager::noteProxyRefusal() {
    std::lock_guard<std::mutex> lock(mImpl->mutex);
    mImpl->refusedSinceChange = true;
}

void HTMLViewProxyManager::setProxyCrdentials(const std::string& userName, const std::string& password) {
    const std::shared_ptr<const ProxyPair> previous = mImpl->credentials.get();
    const bool changed = !previous || previous->userName != userName || previous->password != password;
    mImpl->credentials.set(userName, password);
    if (!changed) return;
    std::lock_guard<std::mutex> lock(mImpl->mutex);
    if (!mImpl->refusedSinceChange) return;
    mImpl->refusedSinceChange = false;
    mImpl->sessionGeneration.fetch_add(1, std::memory_order_acq_rel);
    ZIVO_LOG(NorvUtils::kLogInfo, kComponent,
             "New proxy credentials replace a pair the proxy refused: views load in a fresh network session");
}

std::optional<std::string> HTMLViewProxyManager::getProxyUsername() const {
    std::shared_ptr<const ProxyPair> pair = mImpl->credentials.get();
    if (!pair) return std::nullopt;
    return pair->userName;
}

std::optional<std::string> HTMLViewProxyManager::getProxyPassword() const {
    std::shared_ptr<const ProxyPair> pair = mImpl->credentials.get();
    if (!pair) return std::nullopt;
    return pair->password;
}

std::vector<WebKitWebView*> HTMLViewProxyManager::getWebViewInstances() const {
    std::lock_guard<std::mutex> lock(mImpl->mutex);
    std::vector<WebKitWebView*> views;
    views.reserve(mImpl->views.size());
    for (const Impl::Registration& registration : mImpl->views) views.push_back(registration.webView);
    return views;
}

gboolean HTMLViewProxyManager::onAuthenticate(WebKitWebView*, WebKitAuthenticationRequest* request, gpointer) noexcept {
    if (!request) return FALSE;
    RunGuarded("Answering an authentication challenge", [&] {
        const bool forProxy = webkit_authentication_request_is_for_proxy(request);
        const char* host = webkit_authentication_request_get_host(request);
        const unsigned port = webkit_authentication_request_get_port(request);
        if (forProxy) {
            ZIVO_LOG(NorvUtils::kLogWarning, kComponent,
                     "The proxy %s:%u asked the view for credentials; only the library's relay answers a proxy",
                     host ? host : "", port);
        } else {
            ZIVO_LOG(NorvUtils::kLogInfo, kComponent,
                     "The web server %s:%u asked for credentials; the view goes on without them", host ? host : "",
                     port);
        }
    });
    // Without credentials the refusal becomes the response, which the load classification reports
    // as an error; a cancelled challenge would pass for a load the user cancelled. No challenge may
    // fall through to a prompt.
    webkit_authentication_request_authenticate(request, nullptr);
    return TRUE;
}

}  // namespace zivo::engine::gtk
