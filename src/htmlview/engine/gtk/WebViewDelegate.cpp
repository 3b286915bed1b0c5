#include "htmlview/engine/gtk/WebViewDelegate.h"

#include "htmlview/engine/ViewOwnerLookups.h"

#include "htmlview/bridge/BridgeFrames.h"
#include "htmlview/bridge/BridgeProtocol.h"
#include "htmlview/bridge/BridgeScripts.h"
#include "htmlview/bridge/PageCalls.h"
#include "htmlview/engine/MainThread.h"
#include "htmlview/engine/ViewOwnerLookups.h"
#include "htmlview/engine/gtk/BoundaryGuard.h"
#include "htmlview/engine/gtk/DebugMode.h"
#include "htmlview/engine/gtk/HTMLViewProxyManager.h"
#include "htmlview/engine/gtk/InspectorWindow.h"
#include "htmlview/engine/gtk/LoadClassification.h"
#include "htmlview/engine/gtk/NewWindowPolicy.h"
#include "htmlview/engine/gtk/PageRequests.h"
#include "htmlview/engine/gtk/PageScripts.h"
#include "htmlview/engine/gtk/RenderingMode.h"
#include "htmlview/engine/gtk/ResourceReports.h"
#include "htmlview/engine/gtk/UiDelegateRules.h"
#include "htmlview/engine/gtk/UrlErrorCodes.h"
#include "htmlview/engine/gtk/WebContexts.h"
#include "utils/log/ZivoLog.h"

namespace zivo::engine::gtk {

using NorvUtils::UIUtils::GetMainThreadExecutor;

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

}  // namespace

WebViewDelegate::WebViewDelegate() = default;

WebViewDelegate::~WebViewDelegate() {
    // HtmlView deletes the web view before it lets the controller go; one let go with its view still
    // up has it torn down on the main thread all the same.
    if (!hasView()) return;
    RunGuarded("Deleting a web view", [&] { GetMainThreadExecutor()->runAndWait([this] { teardown(); }); });
}

void WebViewDelegate::setPageEventSink(PageEventSink sink) { mPageEvents = std::move(sink); }

bool WebViewDelegate::createWebView(const HtmlViewInitData& data) {
    return RunGuarded("Creating a web view", false, [&] {
        teardown();
        return create(data);
    });
}

void WebViewDelegate::deleteWebView() {
    RunGuarded("Deleting a web view", [&] { teardown(); });
}

double WebViewDelegate::parentHeight() const {
    return RunGuarded("Reading the parent's height", 0.0, [&] { return hasView() ? mPlacement.parentHeight() : 0.0; });
}

void WebViewDelegate::setFrame(const HtmlViewFrame& frame) {
    RunGuarded("Resizing a web view", [&] {
        if (hasView()) mPlacement.setFrame(frame);
    });
}

void WebViewDelegate::setAuthProxy(const std::string& userName, const std::string& password) {
    RunGuarded("Setting proxy credentials", [&] {
        if (!hasView()) return;
        HTMLViewProxyManager::getHTMLViewProxyManagerInstance()->setProxyCrdentials(userName, password);
        registerForProxy();
    });
}

void WebViewDelegate::removeWebViewReference() {
    RunGuarded("Unregistering a web view", [&] {
        if (hasView()) mProxy.leave();
    });
}

void WebViewDelegate::loadUrl(const std::string& url) {
    RunGuarded("Loading a URL", [&] {
        if (!hasView()) return;
        if (mData.enablePrivateBrowsing && mSessionGeneration != HTMLViewProxyManager::networkSessionGeneration()) {
            ZIVO_LOG(NorvUtils::kLogInfo, kComponent,
                     "The view loads in a new network session, with the new proxy credentials");
            rebuildEngineView();
        }
        if (std::optional<std::string> now = mLoads.request(url)) startLoad(std::move(*now));
    });
}

void WebViewDelegate::sendMessageToPage(const std::string& functionName, const std::string& name,
                                        const std::string& data) {
    RunGuarded("Sending a message to a page", [&] { callPageFunction(functionName, name, data); });
}

void WebViewDelegate::sendMessageToPage(const std::string& functionName, const std::string& name, std::string&& data) {
    RunGuarded("Sending a message to a page", [&] { callPageFunction(functionName, name, std::move(data)); });
}

std::string WebViewDelegate::executeScript(const std::string& script, bool inFirstChildFrame) {
    return RunGuarded("Running a script", std::string(), [&] {
        if (!hasView()) return std::string();
        // Held for the wait: a delete meanwhile ends the wait but frees nothing under it.
        std::shared_ptr<WebViewDelegate> self = shared_from_this();
        GObjectPtr<WebKitWebView> view = mView;
        GObjectPtr<GCancellable> cancellable = mCancellable;
        return RunScriptAndWait(
            view.get(), cancellable.get(), script, inFirstChildFrame, [self] { return self->mTornDown; },
            kScriptWaitSeconds);
    });
}

void WebViewDelegate::setVisible(bool visible) {
    RunGuarded("Showing or hiding a web view", [&] {
        if (hasView()) gtk_widget_set_visible(GTK_WIDGET(mView.get()), visible);
    });
}

bool WebViewDelegate::create(const HtmlViewInitData& data) {
    const std::string unusable = ViewPlacement::WhyUnusable(data.parentViewPtr);
    if (!unusable.empty()) {
        ZIVO_LOG(NorvUtils::kLogError, kComponent, "The web view cannot be created: %s", unusable.c_str());
        return false;
    }
    ChooseRenderingMode();
    mDebugMode = DebugModeForNewView();
    mData = data;
    mTornDown = false;
    // Nothing of an earlier web view of this controller carries over.
    mNavigation = NavigationTracker();
    mLoads.reset();
    mPageCalls = zivo::bridge::PageCallLog();
    // The pair first: it decides the proxy of the view's network session.
    HTMLViewProxyManager::getHTMLViewProxyManagerInstance()->setProxyCrdentials(mData.proxyUserName,
                                                                                mData.proxyPassword);
    buildEngineView();
    registerForProxy();
    // After the proxy manager's handler: what that one leaves is answered without credentials.
    RefuseRemainingChallenges(mView.get(), mSignals);
    gtk_widget_set_visible(GTK_WIDGET(mView.get()), mData.showOnInit);
    mPlacement.attach(GTK_WIDGET(mData.parentViewPtr), GTK_WIDGET(mView.get()));
    return true;
}

void WebViewDelegate::buildEngineView() {
    WebKitSettings* settings = webkit_settings_new();
    webkit_settings_set_enable_tabs_to_links(settings, TRUE);
    // The host's window is the host's: a page's fullscreen request is refused outright.
    webkit_settings_set_enable_fullscreen(settings, FALSE);
    const bool inspector = DeveloperExtrasEnabled();
    if (inspector) webkit_settings_set_enable_developer_extras(settings, TRUE);

    mContent = GObjectPtr<WebKitUserContentManager>::adopt(webkit_user_content_manager_new());
    addUserScript(mContent.get(), zivo::bridge::BridgeUserScript(mData.jsObjectName, mData.enablePrivateBrowsing));
    if (mData.enableUIDelegate) addUserScript(mContent.get(), zivo::bridge::kDragRuleUserScript);

    mSessionGeneration = HTMLViewProxyManager::networkSessionGeneration();
    mView = GObjectPtr<WebKitWebView>::adopt(NewWebViewOfOwner(
        mData.ownerID,
        toolkit::SessionForView(mData.originForFileSystem, mData.enablePrivateBrowsing, mSessionGeneration),
        mContent.get(), settings));
    g_object_unref(settings);
    mProcessListing.join(mData.ownerID, mView.get());
    // Fixed for the web view's life ("CreateView" with other origins makes a new one): asked once, not
    // at every message.
    mBridgeOrigins = zivo::engine::BridgeOriginsOf(mData.callbackContext);
    mCancellable = GObjectPtr<GCancellable>::adopt(g_cancellable_new());
    if (inspector) OfferInspector(mView.get());

    mViewSignals.connect(mView.get(), weak_from_this(), mData.enableUIDelegate);
    AnswerPageRequests(mView.get(), mSignals);
    RefuseDownloads(toolkit::DownloadSource(mView.get()));
    if (mData.enableUIDelegate) toolkit::RefuseDrops(GTK_WIDGET(mView.get()));
}

void WebViewDelegate::registerForProxy() {
    mProxy.join(mView.get());
    ApplyProxyRoute(toolkit::SessionOfView(mView.get()));
}

void WebViewDelegate::releaseEngineView() {
    mProcessListing.leave();
    mViewSignals.disconnect();
    mSignals.disconnectAll();
    mResources.clear();
    mMainResource.reset();
    if (mCancellable) g_cancellable_cancel(mCancellable.get());
    if (mContent) webkit_user_content_manager_remove_all_scripts(mContent.get());
}

void WebViewDelegate::rebuildEngineView() {
    GObjectPtr<WebKitWebView> previous = mView;
    releaseEngineView();
    buildEngineView();
    // The process-wide pair stays as the host last set it: the new view takes the old one's place.
    mProxy.replace(mView.get());
    // After the proxy manager's handler: what that one leaves is answered without credentials.
    RefuseRemainingChallenges(mView.get(), mSignals);
    mPlacement.replaceView(GTK_WIDGET(mView.get()));
    if (previous) webkit_web_view_stop_loading(previous.get());
    notifyPage(PageEvent::Gone);
    mNavigation = NavigationTracker();
    mLoads.reset();
}

void WebViewDelegate::teardown() {
    if (mTornDown || !mView) {
        mTornDown = true;
        return;
    }
    mTornDown = true;
    releaseEngineView();
    mProxy.leave();
    mPlacement.detach();
    mView.reset();
    mContent.reset();
}

void WebViewDelegate::startLoad(std::string url, bool again) {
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

void WebViewDelegate::releaseWaitingLoad() {
    if (mTornDown) return;
    if (std::optional<std::string> next = mLoads.released()) {
        startLoad(std::move(*next));
    } else if (std::optional<std::string> dropped = mLoads.restart()) {
        startLoad(std::move(*dropped), true);
    }
}

void WebViewDelegate::callPageFunction(const std::string& functionName, const std::string& name, std::string data) {
    if (!hasView()) return;
    // The web process checks the origin of the page it delivers to, which may have moved on by then.
    if (!WebExtensionInstalled()) {
        if (mBridgeOrigins.empty()) CallPageFunction(mView.get(), functionName, name, data);
        return;
    }
    // One message to the page's web process, whose extension calls the function with both texts.
    GVariant* texts[] = {TextVariant(functionName), TextVariant(name), TextVariant(mBridgeOrigins),
                         Utf8BytesVariant(std::move(data))};
    webkit_web_view_send_message_to_page(
        mView.get(), webkit_user_message_new(zivo::bridge::kToPageMessageName, g_variant_new_tuple(texts, 4)), nullptr,
        nullptr, nullptr);
}

std::string WebViewDelegate::documentUrl() const { return mView ? text(webkit_web_view_get_uri(mView.get())) : ""; }

void WebViewDelegate::reportLoadComplete(const std::string& url) {
    if (mData.loadCompleteCallbackFnPtr) mData.loadCompleteCallbackFnPtr(url, mData.callbackContext);
}

void WebViewDelegate::notifyPage(PageEvent event) {
    if (mPageEvents) mPageEvents(event);
}

// Each callback may reach the host, which may delete the view before it returns.
void WebViewDelegate::apply(const NavigationTracker::Outcome& outcome) {
    if (outcome.pageGone) notifyPage(PageEvent::Gone);
    if (outcome.report.kind != LoadReport::Kind::None && !mTornDown) DeliverLoadReport(outcome.report, mData);
    if (outcome.loadFailed && !mTornDown) notifyPage(PageEvent::LoadFailed);
    if (!outcome.loadCompleteUrl.empty() && !mTornDown) reportLoadComplete(outcome.loadCompleteUrl);
    if (outcome.pageReady && !mTornDown) notifyPage(PageEvent::Ready);
}

void WebViewDelegate::onLoadChanged(WebKitLoadEvent event) {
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

void WebViewDelegate::onLoadFailed(const char* failingUri, const GError* error) {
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

void WebViewDelegate::onResourceFailed(WebKitWebResource* resource, const GError* error, bool statusReported) {
    // Held: a report reaches the host, which may delete the view before it returns.
    std::shared_ptr<WebViewDelegate> self = weak_from_this().lock();
    if (!self || mTornDown) return;
    // The main resource's failure is the navigation's, reported from "load-failed".
    if (resource == mMainResource.get()) return;
    DeliverLoadReport(ResourceFailureReport(mNavigation.committedUrl(), resource, error, statusReported), mData);
}

bool WebViewDelegate::onResourceResponse(WebKitWebResource* resource) {
    // Held: a report reaches the host, which may delete the view before it returns.
    std::shared_ptr<WebViewDelegate> self = weak_from_this().lock();
    if (!self || mTornDown) return false;
    const bool mainResource = resource == mMainResource.get();
    const LoadReport report = ResourceResponseReport(mNavigation.committedUrl(), resource, mainResource);
    if (report.kind == LoadReport::Kind::None) return false;
    if (mainResource) mNavigation.mainStatusReported();
    DeliverLoadReport(report, mData);
    return true;
}

bool WebViewDelegate::onDecidePolicy(WebKitPolicyDecision* decision, WebKitPolicyDecisionType type) {
    if (IgnoreUnshowableResponse(decision, type)) return true;
    if (type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) return false;
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    WebKitURIRequest* request = action ? webkit_navigation_action_get_request(action) : nullptr;
    const std::string url = request ? text(webkit_uri_request_get_uri(request)) : "";
    // Ignored before the opener runs: the view never opens a window, whatever the opener does.
    webkit_policy_decision_ignore(decision);
    if (!url.empty()) mNewWindows.open(url, documentUrl());
    return true;
}

void WebViewDelegate::onPageMessage(std::string_view bytes) {
    // The frame's second text is a view of these bytes, which the message holds until it is handled.
    std::string repaired;
    const std::optional<zivo::bridge::BridgeFrame> frame = zivo::bridge::ReadBridgeFrame(bytes, repaired);
    if (frame && frame->kind == zivo::bridge::BridgeFrame::Kind::Call) {
        zivo::bridge::DispatchPageCall(mData, *frame, mPageCalls);
    } else if (frame && !frame->second.empty()) {
        reportLoadComplete(std::string(frame->second));
    }
}

void WebViewDelegate::onWebProcessTerminated(WebKitWebProcessTerminationReason reason) {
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

void WebViewDelegate::onCertificateFailure(const char* failingUri) {
    apply(mNavigation.failed(text(failingUri), kURLErrorSecureConnectionFailed));
    mLoads.failed();
}

void WebViewDelegate::onResourceLoadStarted(WebKitWebResource* resource) {
    // A navigation the page starts names its URL only here, with its main resource.
    if (webkit_web_view_get_main_resource(mView.get()) == resource) {
        mMainResource = GObjectPtr<WebKitWebResource>::retain(resource);
        mNavigation.redirected(text(webkit_web_resource_get_uri(resource)));
    }
    mResources.watch(resource);
}

bool WebViewDelegate::showsContextMenu() const { return ShowsContextMenu(mData.enableUIDelegate, mDebugMode); }

}  // namespace zivo::engine::gtk
