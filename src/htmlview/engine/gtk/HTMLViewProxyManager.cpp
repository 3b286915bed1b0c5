// The manager is one object for the life of the process: callers on any thread hold the pointer
// the accessor hands out, so "destroying" the instance when the last view leaves clears its
// state (credentials, views) instead of freeing memory another thread may be using. A later
// accessor call then finds a fresh manager with no credentials.
//
// Credentials go to the proxy only, in answer to its challenge; nothing is ever added to requests
// ahead of a challenge, which would hand the proxy's password to every web server.
#include "htmlview/engine/gtk/HTMLViewProxyManager.h"

#include <algorithm>
#include <atomic>
#include <utility>

#include "frame/FrameLog.h"
#include "htmlview/engine/HTMLViewProxyHandler.h"
#include "htmlview/engine/ProxyCredentials.h"
#include "htmlview/engine/gtk/BoundaryGuard.h"
#include "utils/log/UtilsLog.h"

namespace NorvUtils::UIUtils {

namespace {

constexpr const char* kComponent = "HTMLViewProxyManager";

}  // namespace

struct HTMLViewProxyManager::Impl {
    struct Registration {
        WebKitWebView* webView = nullptr;  // one strong reference while registered
        gulong authenticateHandler = 0;
        // The pair this view last answered a proxy with; a retry with the same pair is declined.
        std::shared_ptr<const ProxyCredentials> lastOffered;
        // The realm of the proxy challenge answered last, and whether its refusal awaits the view.
        std::optional<std::string> answeredProxyRealm;
        bool proxyRefusal = false;
    };

    ProxyCredentialStore credentials;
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
    impl.views.push_back(std::move(registration));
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
            g_signal_handler_disconnect(it->webView, it->authenticateHandler);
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

bool HTMLViewProxyManager::takeProxyRefusal(WebKitWebView* webView) {
    Impl& impl = *processManager().mImpl;
    std::lock_guard<std::mutex> lock(impl.mutex);
    Impl::Registration* registration = impl.find(webView);
    if (!registration || !registration->proxyRefusal) return false;
    registration->proxyRefusal = false;
    return true;
}

unsigned HTMLViewProxyManager::networkSessionGeneration() {
    return processManager().mImpl->sessionGeneration.load(std::memory_order_acquire);
}

void HTMLViewProxyManager::setProxyCrdentials(const std::string& userName, const std::string& password) {
    const std::shared_ptr<const ProxyCredentials> previous = mImpl->credentials.get();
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
    std::shared_ptr<const ProxyCredentials> pair = mImpl->credentials.get();
    if (!pair) return std::nullopt;
    return pair->userName;
}

std::optional<std::string> HTMLViewProxyManager::getProxyPassword() const {
    std::shared_ptr<const ProxyCredentials> pair = mImpl->credentials.get();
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

gboolean HTMLViewProxyManager::onAuthenticate(WebKitWebView* webView, WebKitAuthenticationRequest* request,
                                              gpointer manager) noexcept {
    if (!webView || !request || !manager) return FALSE;
    enum class Outcome { Answered, NotOurs, Failed };
    const Outcome outcome = RunGuarded("Answering an authentication challenge", Outcome::Failed, [&] {
        return static_cast<HTMLViewProxyManager*>(manager)->answerChallenge(webView, request) ? Outcome::Answered
                                                                                              : Outcome::NotOurs;
    });
    if (outcome != Outcome::Failed) return outcome == Outcome::Answered ? TRUE : FALSE;
    // No challenge may fall through to a prompt.
    webkit_authentication_request_authenticate(request, nullptr);
    return TRUE;
}

bool HTMLViewProxyManager::answerChallenge(WebKitWebView* webView, WebKitAuthenticationRequest* request) {
    HTMLViewProxyHandler::Challenge challenge;
    challenge.isForProxy = webkit_authentication_request_is_for_proxy(request);
    challenge.isRetry = webkit_authentication_request_is_retry(request);
    const char* realmText = webkit_authentication_request_get_realm(request);
    const std::string realm = realmText ? realmText : "";

    std::shared_ptr<const ProxyCredentials> stored = mImpl->credentials.get();
    if (!stored) stored = std::make_shared<const ProxyCredentials>();
    bool proxyRefusedAsServer = false;
    HTMLViewProxyHandler::ChallengeDecision decision = HTMLViewProxyHandler::ChallengeDecision::Decline;
    {
        std::lock_guard<std::mutex> lock(mImpl->mutex);
        Impl::Registration* registration = mImpl->find(webView);
        if (challenge.isForProxy) {
            challenge.storedPairAlreadyOffered =
                registration && registration->lastOffered && *registration->lastOffered == *stored;
            if (registration) registration->lastOffered = stored;
        } else if (registration && registration->answeredProxyRealm == realm) {
            // Some proxies refuse a pair with 401 and a challenge in their own realm, as a web
            // server would: right after the view answered that proxy, it is the proxy speaking.
            proxyRefusedAsServer = true;
            registration->answeredProxyRealm.reset();
            registration->proxyRefusal = true;
            mImpl->refusedSinceChange = true;
        }
        decision = HTMLViewProxyHandler::decideChallenge(challenge);
        if (challenge.isForProxy && registration) {
            if (decision == HTMLViewProxyHandler::ChallengeDecision::UseStoredCredentials) {
                registration->answeredProxyRealm = realm;
            } else {
                mImpl->refusedSinceChange = true;
            }
        }
    }

    const char* host = webkit_authentication_request_get_host(request);
    const unsigned port = webkit_authentication_request_get_port(request);
    switch (decision) {
        case HTMLViewProxyHandler::ChallengeDecision::UseStoredCredentials: {
            WebKitCredential* credential = webkit_credential_new(stored->userName.c_str(), stored->password.c_str(),
                                                                 WEBKIT_CREDENTIAL_PERSISTENCE_NONE);
            webkit_authentication_request_authenticate(request, credential);
            webkit_credential_free(credential);
            ZIVO_LOG(NorvUtils::kLogDebug, kComponent, "Answered the challenge of the proxy %s:%u", host ? host : "",
                     port);
            return true;
        }
        case HTMLViewProxyHandler::ChallengeDecision::Decline:
            // Without credentials the refusal becomes the response, which the load classification
            // reports as an error; a cancelled challenge would pass for a load the user cancelled.
            webkit_authentication_request_authenticate(request, nullptr);
            if (challenge.isForProxy || proxyRefusedAsServer) {
                ZIVO_LOG(NorvUtils::kLogWarning, kComponent,
                         "The proxy rejected the stored credentials (answering for %s:%u); they are not offered again",
                         host ? host : "", port);
            } else {
                ZIVO_LOG(NorvUtils::kLogInfo, kComponent,
                         "The web server %s:%u asked for credentials; the view goes on without them", host ? host : "",
                         port);
            }
            return true;
    }
    return false;
}

}  // namespace NorvUtils::UIUtils
