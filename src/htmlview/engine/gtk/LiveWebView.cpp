#include "htmlview/engine/gtk/LiveWebView.h"

#include "utils/log/ZivoLog.h"
#include "htmlview/bridge/BridgeFrames.h"
#include "htmlview/bridge/BridgeProtocol.h"
#include "htmlview/bridge/BridgeScripts.h"
#include "htmlview/bridge/PageCalls.h"
#include "htmlview/engine/gtk/BoundaryGuard.h"
#include "htmlview/engine/gtk/DebugMarker.h"
#include "htmlview/engine/gtk/HTMLViewProxyManager.h"
#include "htmlview/engine/gtk/LoadClassification.h"
#include "htmlview/engine/gtk/NewWindowPolicy.h"
#include "htmlview/engine/gtk/PageRequests.h"
#include "htmlview/engine/gtk/PageScripts.h"
#include "htmlview/engine/gtk/RenderingMode.h"
#include "htmlview/engine/gtk/SharedWebProcesses.h"
#include "htmlview/engine/gtk/UiDelegateRules.h"
#include "htmlview/engine/gtk/UrlErrorCodes.h"
#include "htmlview/engine/gtk/WebContexts.h"

namespace NorvUtils::UIUtils {

namespace {

constexpr const char* kComponent = "WebViewDelegate";
// A script that has not answered by then is given up on, so the caller is never held for ever.
constexpr unsigned kScriptWaitSeconds = 30;

std::string text(const char* value) { return value ? value : ""; }

void addUserScript(WebKitUserContentManager* content, const std::string& source) {
    WebKitUserScript* script = webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                                      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, script);
    webkit_user_script_unref(script);
}

bool isHttpUrl(const char* url) {
    return url && (g_str_has_prefix(url, "http://") || g_str_has_prefix(url, "https://"));
}

// The live view behind a handler's data, kept alive until the handler is done; null once it is gone.
std::shared_ptr<LiveWebView> alive(gpointer self) {
    return self ? static_cast<LiveWebView*>(self)->weak_from_this().lock() : nullptr;
}

}  // namespace

LiveWebView::LiveWebView() = default;

LiveWebView::~LiveWebView() { teardown(); }

void LiveWebView::setPageEventSink(HtmlViewController::PageEventSink sink) { mPageEvents = std::move(sink); }

bool LiveWebView::create(const HtmlViewInitData& data) {
    const std::string unusable = ViewPlacement::WhyUnusable(data.parentViewPtr);
    if (!unusable.empty()) {
        ZIVO_LOG(NorvUtils::kLogError, kComponent, "The web view cannot be created: %s", unusable.c_str());
        return false;
    }
    ChooseRenderingMode();
    mDebugMode = CheckDebugMarker();
    mData = data;
    mTornDown = false;
    // The pair first: it decides the proxy of the view's network session.
    HTMLViewProxyManager::getHTMLViewProxyManagerInstance()->setProxyCrdentials(mData.proxyUserName,
                                                                                mData.proxyPassword);
    buildEngineView();
    setAuthProxy(mData.proxyUserName, mData.proxyPassword);
    connectChallengeFallback();
    gtk_widget_set_visible(GTK_WIDGET(mView.get()), mData.showOnInit);
    mPlacement.attach(GTK_WIDGET(mData.parentViewPtr), GTK_WIDGET(mView.get()));
    return true;
}

void LiveWebView::buildEngineView() {
    WebKitSettings* settings = webkit_settings_new();
    webkit_settings_set_enable_tabs_to_links(settings, TRUE);
    // The host's window is the host's: a page's fullscreen request is refused outright.
    webkit_settings_set_enable_fullscreen(settings, FALSE);
    if (DeveloperExtrasEnabled()) webkit_settings_set_enable_developer_extras(settings, TRUE);

    mContent = GObjectPtr<WebKitUserContentManager>::adopt(webkit_user_content_manager_new());
    addUserScript(mContent.get(), zivo::bridge::BridgeUserScript(mData.jsObjectName));
    if (mData.enableUIDelegate) addUserScript(mContent.get(), zivo::bridge::kDragRuleUserScript);

    mSessionGeneration = HTMLViewProxyManager::networkSessionGeneration();
    mView = GObjectPtr<WebKitWebView>::adopt(NewWebViewOfOwner(
        mData.ownerID,
        Toolkit::SessionForView(mData.originForFileSystem, mData.enablePrivateBrowsing, mSessionGeneration),
        mContent.get(), settings));
    g_object_unref(settings);
    mProcessListing.join(mData.ownerID, mView.get());
    mCancellable = GObjectPtr<GCancellable>::adopt(g_cancellable_new());

    connectSignals();
    AnswerPageRequests(mView.get(), mSignals);
    RefuseDownloads(Toolkit::DownloadSource(mView.get()));
    if (mData.enableUIDelegate) Toolkit::RefuseDrops(GTK_WIDGET(mView.get()));
}

void LiveWebView::connectChallengeFallback() {
    // After the proxy manager's handler: whatever it leaves is answered without credentials, so
    // the engine never shows a login dialog of its own.
    mSignals.add(mView.get(), g_signal_connect(mView.get(), "authenticate",
                                               G_CALLBACK(&LiveWebView::refuseChallengeThunk), nullptr));
}

void LiveWebView::connectSignals() {
    gpointer self = this;
    WebKitWebView* view = mView.get();
    mSignals.add(view, g_signal_connect(view, "load-changed", G_CALLBACK(&LiveWebView::loadChangedThunk), self));
    mSignals.add(view, g_signal_connect(view, "load-failed", G_CALLBACK(&LiveWebView::loadFailedThunk), self));
    mSignals.add(
        view, g_signal_connect(view, "load-failed-with-tls-errors", G_CALLBACK(&LiveWebView::tlsFailureThunk), self));
    mSignals.add(view, g_signal_connect(view, "resource-load-started",
                                        G_CALLBACK(&LiveWebView::resourceLoadStartedThunk), self));
    mSignals.add(view, g_signal_connect(view, "decide-policy", G_CALLBACK(&LiveWebView::decidePolicyThunk), self));
    mSignals.add(view,
                 g_signal_connect(view, "user-message-received", G_CALLBACK(&LiveWebView::pageMessageThunk), self));
    mSignals.add(view, g_signal_connect(view, "web-process-terminated",
                                        G_CALLBACK(&LiveWebView::webProcessTerminatedThunk), self));
    // A load the engine drops before it starts (a navigation refused by policy) ends only here.
    mSignals.add(view,
                 g_signal_connect(view, "notify::is-loading", G_CALLBACK(&LiveWebView::loadingChangedThunk), self));
    if (mData.enableUIDelegate) {
        // Swapped: the two toolkits' "context-menu" signals differ in their arguments, and only the
        // view is needed.
        mSignals.add(view,
                     g_signal_connect_swapped(view, "context-menu", G_CALLBACK(&LiveWebView::contextMenuThunk), self));
    }
}

void LiveWebView::releaseEngineView() {
    mProcessListing.leave();
    mSignals.disconnectAll();
    mResources.clear();
    mMainResource.reset();
    if (mCancellable) g_cancellable_cancel(mCancellable.get());
    if (mContent) webkit_user_content_manager_remove_all_scripts(mContent.get());
}

void LiveWebView::rebuildEngineView() {
    GObjectPtr<WebKitWebView> previous = mView;
    const bool wasRegistered = mRegisteredWithProxyManager;
    releaseEngineView();
    buildEngineView();
    // The process-wide pair stays as the host last set it: the new view joins before the old one
    // leaves, so the manager never runs out of views and forgets the pair.
    HTMLViewProxyManager::addWebViewReference(mView.get());
    mRegisteredWithProxyManager = true;
    if (wasRegistered && previous) HTMLViewProxyManager::removeWebViewReference(previous.get());
    connectChallengeFallback();
    mPlacement.replaceView(GTK_WIDGET(mView.get()));
    if (previous) webkit_web_view_stop_loading(previous.get());
    notifyPage(HtmlViewController::PageEvent::Gone);
    mNavigation = NavigationTracker();
    mLoads.reset();
}

void LiveWebView::teardown() {
    if (mTornDown || !mView) {
        mTornDown = true;
        return;
    }
    mTornDown = true;
    releaseEngineView();
    removeFromProxyManager();
    mPlacement.detach();
    mView.reset();
    mContent.reset();
}

void LiveWebView::loadUrl(const std::string& url) {
    if (mTornDown || !mView) return;
    if (mData.enablePrivateBrowsing && mSessionGeneration != HTMLViewProxyManager::networkSessionGeneration()) {
        ZIVO_LOG(NorvUtils::kLogInfo, kComponent,
                 "The view loads in a new network session, with the new proxy credentials");
        rebuildEngineView();
    }
    if (std::optional<std::string> now = mLoads.request(url)) startLoad(std::move(*now));
}

void LiveWebView::startLoad(std::string url, bool again) {
    bool askingAgain = again;
    for (std::optional<std::string> next = std::move(url); next && !mTornDown && mView; next = mLoads.released()) {
        // Held: the engine reports the load this one replaces during the call, and the host may
        // delete the view when it hears of it.
        GObjectPtr<WebKitWebView> view = mView;
        mNavigation.overtaken();
        mLoads.asking(true, *next, askingAgain);
        askingAgain = false;
        webkit_web_view_load_uri(view.get(), next->c_str());
        mLoads.asking(false);
        // After its process ended, the load starts a new one: the view can be shared again.
        if (!mTornDown && !mProcessListing.listed()) mProcessListing.join(mData.ownerID, mView.get());
        // Still loading: the engine took the load and reports its start later.
        if (mTornDown || webkit_web_view_is_loading(view.get())) break;
    }
}

void LiveWebView::releaseWaitingLoad() {
    if (mTornDown) return;
    if (std::optional<std::string> next = mLoads.released()) {
        startLoad(std::move(*next));
    } else if (std::optional<std::string> dropped = mLoads.restart()) {
        startLoad(std::move(*dropped), true);
    }
}

void LiveWebView::callPageFunction(const std::string& functionName, const std::string& name, std::string data) {
    if (mTornDown || !mView) return;
    if (!WebExtensionInstalled()) {
        CallPageFunction(mView.get(), functionName, name, data);
        return;
    }
    // One message to the page's web process, whose extension calls the function with both texts.
    GVariant* texts[] = {TextVariant(functionName), TextVariant(name), Utf8BytesVariant(std::move(data))};
    webkit_web_view_send_message_to_page(
        mView.get(), webkit_user_message_new(zivo::bridge::kToPageMessageName, g_variant_new_tuple(texts, 3)), nullptr,
        nullptr, nullptr);
}

std::string LiveWebView::executeScript(const std::string& script, bool inFirstChildFrame) {
    if (mTornDown || !mView) return {};
    // Held for the wait: a delete meanwhile ends the wait but frees nothing under it.
    std::shared_ptr<LiveWebView> self = shared_from_this();
    GObjectPtr<WebKitWebView> view = mView;
    GObjectPtr<GCancellable> cancellable = mCancellable;
    return RunScriptAndWait(
        view.get(), cancellable.get(), script, inFirstChildFrame, [self] { return self->mTornDown; },
        kScriptWaitSeconds);
}

void LiveWebView::setVisible(bool visible) {
    if (mTornDown || !mView) return;
    gtk_widget_set_visible(GTK_WIDGET(mView.get()), visible);
}

double LiveWebView::parentHeight() { return mTornDown ? 0 : mPlacement.parentHeight(); }

void LiveWebView::setFrame(const HtmlViewFrame& frame) {
    if (!mTornDown) mPlacement.setFrame(frame);
}

void LiveWebView::setAuthProxy(const std::string& userName, const std::string& password) {
    if (mTornDown || !mView) return;
    HTMLViewProxyManager::getHTMLViewProxyManagerInstance()->setProxyCrdentials(userName, password);
    HTMLViewProxyManager::addWebViewReference(mView.get());
    mRegisteredWithProxyManager = true;
    ApplyProxyRoute(Toolkit::SessionOfView(mView.get()));
}

void LiveWebView::removeFromProxyManager() {
    if (!mRegisteredWithProxyManager || !mView) return;
    mRegisteredWithProxyManager = false;
    HTMLViewProxyManager::removeWebViewReference(mView.get());
}

std::string LiveWebView::documentUrl() const { return mView ? text(webkit_web_view_get_uri(mView.get())) : ""; }

void LiveWebView::reportLoadComplete(const std::string& url) {
    if (mData.loadCompleteCallbackFnPtr) mData.loadCompleteCallbackFnPtr(url, mData.callbackContext);
}

void LiveWebView::notifyPage(HtmlViewController::PageEvent event) {
    if (mPageEvents) mPageEvents(event);
}

// Each callback may reach the host, which may delete the view before it returns.
void LiveWebView::apply(const NavigationTracker::Outcome& outcome) {
    if (outcome.pageGone) notifyPage(HtmlViewController::PageEvent::Gone);
    if (outcome.report.kind != LoadReport::Kind::None && !mTornDown) DeliverLoadReport(outcome.report, mData);
    if (outcome.loadFailed && !mTornDown) notifyPage(HtmlViewController::PageEvent::LoadFailed);
    if (!outcome.loadCompleteUrl.empty() && !mTornDown) reportLoadComplete(outcome.loadCompleteUrl);
    if (outcome.pageReady && !mTornDown) notifyPage(HtmlViewController::PageEvent::Ready);
}

void LiveWebView::onLoadChanged(WebKitLoadEvent event) {
    switch (event) {
        case WEBKIT_LOAD_STARTED:
            mMainResource.reset();
            mNavigation.started(documentUrl());
            break;
        case WEBKIT_LOAD_REDIRECTED:
            mNavigation.redirected(documentUrl());
            break;
        case WEBKIT_LOAD_COMMITTED:
            mPageCalls.pageChanged();
            apply(mNavigation.committed(documentUrl()));
            break;
        case WEBKIT_LOAD_FINISHED:
            // Kept: the engine may report its main resource's failure after the load finished.
            apply(mNavigation.finished(documentUrl()));
            break;
    }
    // Last: the load that waited replaces this one, and the engine reports that at once.
    releaseWaitingLoad();
}

void LiveWebView::onLoadFailed(const char* failingUri, const GError* error) {
    if (IsNetworkLayerCancellation(error) && !mNavigation.overtakenByAnother() &&
        mLoads.dropped(mNavigation.startUrl())) {
        ZIVO_LOG(NorvUtils::kLogInfo, kComponent, "The engine dropped the load of %s on its own; it is asked for again",
                 mNavigation.startUrl().c_str());
        mNavigation.dropped();
    } else {
        apply(mNavigation.failed(text(failingUri),
                                 HTMLViewProxyManager::relayedErrorCode(failingUri, UrlErrorCode(error))));
    }
    // The next load waits until the engine has ended this one: asked for before, it is lost.
    mLoads.failed();
}

void LiveWebView::onResourceFailed(WebKitWebResource* resource, const GError* error, bool statusReported) {
    std::shared_ptr<LiveWebView> self = alive(this);
    if (!self || mTornDown) return;
    // The main resource's failure is the navigation's, reported from "load-failed".
    if (resource == mMainResource.get()) return;
    const int32_t code =
        HTMLViewProxyManager::relayedErrorCode(webkit_web_resource_get_uri(resource), UrlErrorCode(error));
    // The engine stops loading the body of some resources with an error status; that stop is not a
    // second failure of the resource.
    if (statusReported && code == kURLErrorCancelled) return;
    DeliverLoadReport(
        ClassifyResourceFailure(mNavigation.committedUrl(), text(webkit_web_resource_get_uri(resource)), code), mData);
}

bool LiveWebView::onResourceResponse(WebKitWebResource* resource) {
    std::shared_ptr<LiveWebView> self = alive(this);
    if (!self || mTornDown) return false;
    WebKitURIResponse* response = webkit_web_resource_get_response(resource);
    if (!response) return false;
    const std::string responseUrl = text(webkit_uri_response_get_uri(response));
    const unsigned status = webkit_uri_response_get_status_code(response);
    const bool mainResource = resource == mMainResource.get();
    // The main resource's response is the document itself.
    const std::string document = mainResource ? responseUrl : mNavigation.committedUrl();
    LoadReport report = ClassifyResponse(document, responseUrl, isHttpUrl(responseUrl.c_str()) && status > 0, status);
    if (report.kind == LoadReport::Kind::None) return false;
    if (status == 401 && HTMLViewProxyManager::isProxyRefusal(response)) report.type = ProxyError;
    if (mainResource) mNavigation.mainStatusReported();
    DeliverLoadReport(report, mData);
    return true;
}

bool LiveWebView::onDecidePolicy(WebKitPolicyDecision* decision, WebKitPolicyDecisionType type) {
    if (IgnoreUnshowableResponse(decision, type)) return true;
    if (type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) return false;
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    WebKitURIRequest* request = action ? webkit_navigation_action_get_request(action) : nullptr;
    const std::string url = request ? text(webkit_uri_request_get_uri(request)) : "";
    // Ignored before the opener runs: the view never opens a window, whatever the opener does.
    webkit_policy_decision_ignore(decision);
    if (!url.empty()) OpenNewWindowUrl(url);
    return true;
}

void LiveWebView::onPageMessage(std::string_view bytes) {
    // The frame's second text is a view of these bytes, which the message holds until it is handled.
    std::string repaired;
    const std::optional<BridgeFrame> frame = ReadBridgeFrame(bytes, repaired);
    if (frame && frame->kind == BridgeFrame::Kind::Call) {
        DispatchPageCall(mData, *frame, mPageCalls);
    } else if (frame && !frame->second.empty()) {
        reportLoadComplete(std::string(frame->second));
    }
}

void LiveWebView::onWebProcessTerminated(WebKitWebProcessTerminationReason reason) {
    const char* why = reason == WEBKIT_WEB_PROCESS_CRASHED                 ? "it crashed"
                      : reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT ? "it exceeded its memory limit"
                                                                           : "it was ended";
    ZIVO_LOG(NorvUtils::kLogWarning, kComponent,
             "The web process of a view ended (%s); the view stays empty until it loads a URL again", why);
    mProcessListing.leave();
    mResources.clear();
    mMainResource.reset();
    apply(mNavigation.processEnded());
    // What the host asked for last starts a new process.
    releaseWaitingLoad();
}

void LiveWebView::loadingChangedThunk(WebKitWebView* webView, GParamSpec*, gpointer self) noexcept {
    RunGuarded("Following a view's loading", [&] {
        auto view = alive(self);
        if (view && !view->mTornDown && !webkit_web_view_is_loading(webView)) view->releaseWaitingLoad();
    });
}

void LiveWebView::loadChangedThunk(WebKitWebView*, WebKitLoadEvent event, gpointer self) noexcept {
    RunGuarded("Handling a load change", [&] {
        if (auto view = alive(self); view && !view->mTornDown) view->onLoadChanged(event);
    });
}

gboolean LiveWebView::loadFailedThunk(WebKitWebView*, WebKitLoadEvent, gchar* failingUri, GError* error,
                                      gpointer self) noexcept {
    RunGuarded("Handling a failed load", [&] {
        if (auto view = alive(self); view && !view->mTornDown) view->onLoadFailed(failingUri, error);
    });
    // Handled, so WebKit shows no error page of its own.
    return TRUE;
}

gboolean LiveWebView::tlsFailureThunk(WebKitWebView*, gchar* failingUri, GTlsCertificate*, GTlsCertificateFlags,
                                      gpointer self) noexcept {
    // Reported here, as the page's secure-connection failure; no exception is ever made for the
    // certificate.
    RunGuarded("Handling a certificate failure", [&] {
        if (auto view = alive(self); view && !view->mTornDown) {
            view->apply(view->mNavigation.failed(text(failingUri), kURLErrorSecureConnectionFailed));
            view->mLoads.failed();
        }
    });
    return TRUE;
}

gboolean LiveWebView::refuseChallengeThunk(WebKitWebView*, WebKitAuthenticationRequest* request, gpointer) noexcept {
    if (!request) return FALSE;
    RunGuarded("Refusing an authentication challenge",
               [&] { webkit_authentication_request_authenticate(request, nullptr); });
    return TRUE;
}

void LiveWebView::resourceLoadStartedThunk(WebKitWebView*, WebKitWebResource* resource, WebKitURIRequest*,
                                           gpointer self) noexcept {
    RunGuarded("Following a resource", [&] {
        auto view = alive(self);
        if (!view || view->mTornDown || !resource) return;
        // A navigation the page starts names its URL only here, with its main resource.
        if (webkit_web_view_get_main_resource(view->mView.get()) == resource) {
            view->mMainResource = GObjectPtr<WebKitWebResource>::retain(resource);
            view->mNavigation.redirected(text(webkit_web_resource_get_uri(resource)));
        }
        view->mResources.watch(resource);
    });
}

gboolean LiveWebView::decidePolicyThunk(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                        gpointer self) noexcept {
    if (!decision) return FALSE;
    return RunGuarded("Deciding a navigation policy", FALSE, [&]() -> gboolean {
        auto view = alive(self);
        return view && !view->mTornDown && view->onDecidePolicy(decision, type) ? TRUE : FALSE;
    });
}

gboolean LiveWebView::contextMenuThunk(gpointer self) noexcept {
    auto view = alive(self);
    if (!view) return TRUE;
    // TRUE keeps the menu from being shown.
    return ShowsContextMenu(view->mData.enableUIDelegate, view->mDebugMode) ? FALSE : TRUE;
}

gboolean LiveWebView::pageMessageThunk(WebKitWebView*, WebKitUserMessage* message, gpointer self) noexcept {
    const char* name = message ? webkit_user_message_get_name(message) : nullptr;
    if (!name || std::string_view(name) != zivo::bridge::kFromPageMessageName) return FALSE;
    GVariant* frame = webkit_user_message_get_parameters(message);
    if (!frame || !g_variant_is_of_type(frame, G_VARIANT_TYPE(zivo::bridge::kFromPageMessageFormat))) return TRUE;
    RunGuarded("Handling a page message", [&] {
        const auto* data = static_cast<const char*>(g_variant_get_data(frame));
        const std::string_view bytes(data ? data : "", data ? g_variant_get_size(frame) : 0);
        if (auto view = alive(self); view && !view->mTornDown) view->onPageMessage(bytes);
    });
    return TRUE;
}

void LiveWebView::webProcessTerminatedThunk(WebKitWebView*, WebKitWebProcessTerminationReason reason,
                                            gpointer self) noexcept {
    RunGuarded("Handling the end of a web process", [&] {
        if (auto view = alive(self); view && !view->mTornDown) view->onWebProcessTerminated(reason);
    });
}

}  // namespace NorvUtils::UIUtils
