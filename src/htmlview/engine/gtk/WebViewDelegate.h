// The WebKitGTK controller of one HTML view: the WebKitWebView in the host's parent widget, its
// signal handlers, the bridge both ways and the classification of its loads. HtmlView runs every
// method on the main thread, where GTK objects live; the handlers run there too. It is shared so
// that a handler, or a wait inside executeScript, keeps it alive while it runs even if the view is
// deleted meanwhile. After deleteWebView no handler of it runs any more.
#pragma once

#include "htmlview/engine/gtk/Toolkit.h"

#include <memory>
#include <string>
#include <string_view>

#include "htmlview/bridge/PageCallLog.h"
#include "htmlview/engine/HtmlViewController.h"
#include "htmlview/engine/HtmlViewTypes.h"
#include "htmlview/engine/gtk/GObjectPtr.h"
#include "htmlview/engine/gtk/LoadRequests.h"
#include "htmlview/engine/gtk/NavigationTracker.h"
#include "htmlview/engine/gtk/NewWindowPolicy.h"
#include "htmlview/engine/gtk/ProxyRegistration.h"
#include "htmlview/engine/gtk/ResourceWatch.h"
#include "htmlview/engine/gtk/SharedWebProcesses.h"
#include "htmlview/engine/gtk/ViewPlacement.h"
#include "htmlview/engine/gtk/WebViewSignals.h"

namespace zivo::engine::gtk {

using NorvUtils::UIUtils::HtmlViewController;
using NorvUtils::UIUtils::HtmlViewFrame;
using NorvUtils::UIUtils::HtmlViewInitData;

class WebViewDelegate final : public HtmlViewController,
                              public std::enable_shared_from_this<WebViewDelegate>,
                              public WebViewSignals::Listener,
                              private ResourceWatch::Listener {
public:
    WebViewDelegate();
    ~WebViewDelegate() override;
    WebViewDelegate(const WebViewDelegate&) = delete;
    WebViewDelegate& operator=(const WebViewDelegate&) = delete;

    bool reportsPageEvents() const override { return true; }
    void setPageEventSink(PageEventSink sink) override;
    // Logs why and returns false when no view can be made; nothing is left behind then.
    bool createWebView(const HtmlViewInitData& data) override;
    void deleteWebView() override;
    double parentHeight() const override;
    void setFrame(const HtmlViewFrame& frame) override;
    void setAuthProxy(const std::string& userName, const std::string& password) override;
    void removeWebViewReference() override;

    void loadUrl(const std::string& url) override;
    void sendMessageToPage(const std::string& functionName, const std::string& name, const std::string& data) override;
    void sendMessageToPage(const std::string& functionName, const std::string& name, std::string&& data) override;
    std::string executeScript(const std::string& script, bool inFirstChildFrame) override;
    void setVisible(bool visible) override;

private:
    bool hasView() const { return mView && !mTornDown; }
    bool create(const HtmlViewInitData& data);
    void teardown();
    // The engine's side of the view: settings, content manager, web view, handlers.
    void buildEngineView();
    void releaseEngineView();
    // A new web view in the same place, for a network session made after the old one's.
    void rebuildEngineView();
    // The view takes its challenges to the proxy manager, and its session the manager's proxy.
    void registerForProxy();
    void callPageFunction(const std::string& functionName, const std::string& name, std::string data);
    // Asks the engine for the load, and for the one that waited for it if the engine let it go at once.
    // `again` when it asks for a load the engine dropped once more.
    void startLoad(std::string url, bool again = false);
    // The engine started, went on with or let go the load it was last asked for.
    void releaseWaitingLoad();
    void apply(const NavigationTracker::Outcome& outcome);
    void notifyPage(PageEvent event);
    void reportLoadComplete(const std::string& url);
    std::string documentUrl() const;

    bool followsSignals() const override { return !mTornDown; }
    void onLoadChanged(WebKitLoadEvent event) override;
    void onLoadFailed(const char* failingUri, const GError* error) override;
    void onCertificateFailure(const char* failingUri) override;
    void onResourceLoadStarted(WebKitWebResource* resource) override;
    bool onDecidePolicy(WebKitPolicyDecision* decision, WebKitPolicyDecisionType type) override;
    void onPageMessage(std::string_view bytes) override;
    void onWebProcessTerminated(WebKitWebProcessTerminationReason reason) override;
    void onLoadingStopped() override { releaseWaitingLoad(); }
    bool showsContextMenu() const override;
    void onResourceFailed(WebKitWebResource* resource, const GError* error, bool statusReported) override;
    bool onResourceResponse(WebKitWebResource* resource) override;

    HtmlViewInitData mData;
    PageEventSink mPageEvents;  // set before the view is made
    bool mDebugMode = false;
    unsigned mSessionGeneration = 0;
    // The origins the view's bridge is for, as its owner named them when this web view was made.
    std::string mBridgeOrigins;
    NavigationTracker mNavigation;
    LoadRequests mLoads;
    zivo::bridge::PageCallLog mPageCalls;
    NewWindowGate mNewWindows;
    // The main resource of the navigation under way: its failure is the navigation's.
    GObjectPtr<WebKitWebResource> mMainResource;
    ProxyRegistration mProxy;
    bool mTornDown = false;
    GObjectPtr<WebKitWebView> mView;
    SharedProcessListing mProcessListing;
    GObjectPtr<WebKitUserContentManager> mContent;
    GObjectPtr<GCancellable> mCancellable;
    // Mutable: reading the parent's height keeps it for the frame given next.
    mutable ViewPlacement mPlacement;
    ResourceWatch mResources{*this};
    WebViewSignals mViewSignals;
    SignalConnections mSignals;
};

}  // namespace zivo::engine::gtk
