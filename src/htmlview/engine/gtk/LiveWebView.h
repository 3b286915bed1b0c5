// The platform side of one live view: the WebKitWebView in the host's parent widget, its signal
// handlers, the bridge both ways and the classification of its loads. Main thread only; it is
// shared so that a handler, or a wait inside executeScript, keeps it alive while it runs even if
// the view is deleted meanwhile. After teardown() no handler of it runs any more.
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
#include "htmlview/engine/gtk/ResourceWatch.h"
#include "htmlview/engine/gtk/SharedWebProcesses.h"
#include "htmlview/engine/gtk/ViewPlacement.h"

namespace NorvUtils::UIUtils {

class LiveWebView final : public std::enable_shared_from_this<LiveWebView>, private ResourceWatch::Listener {
public:
    LiveWebView();
    ~LiveWebView() override;
    LiveWebView(const LiveWebView&) = delete;
    LiveWebView& operator=(const LiveWebView&) = delete;

    // Where the page's events go; set before create.
    void setPageEventSink(HtmlViewController::PageEventSink sink);
    // Logs why and returns false when no view can be made; nothing is left behind then.
    bool create(const HtmlViewInitData& data);
    void teardown();

    void loadUrl(const std::string& url);
    void callPageFunction(const std::string& functionName, const std::string& name, std::string data);
    std::string executeScript(const std::string& script, bool inFirstChildFrame);
    void setVisible(bool visible);
    double parentHeight();
    void setFrame(const HtmlViewFrame& frame);
    void setAuthProxy(const std::string& userName, const std::string& password);
    void removeFromProxyManager();

private:
    // The engine's side of the view: settings, content manager, web view, handlers, proxy registration.
    void buildEngineView();
    void releaseEngineView();
    // A new web view in the same place, for a network session made after the old one's.
    void rebuildEngineView();
    void connectSignals();
    void connectChallengeFallback();
    // Asks the engine for the load, and for the one that waited for it if the engine let it go at once.
    // `again` when it asks for a load the engine dropped once more.
    void startLoad(std::string url, bool again = false);
    // The engine started, went on with or let go the load it was last asked for.
    void releaseWaitingLoad();
    void apply(const NavigationTracker::Outcome& outcome);
    void notifyPage(HtmlViewController::PageEvent event);
    void onLoadChanged(WebKitLoadEvent event);
    void onLoadFailed(const char* failingUri, const GError* error);
    bool onDecidePolicy(WebKitPolicyDecision* decision, WebKitPolicyDecisionType type);
    void onPageMessage(std::string_view bytes);
    void onWebProcessTerminated(WebKitWebProcessTerminationReason reason);
    void onResourceFailed(WebKitWebResource* resource, const GError* error, bool statusReported) override;
    bool onResourceResponse(WebKitWebResource* resource) override;
    void reportLoadComplete(const std::string& url);
    std::string documentUrl() const;

    static void loadChangedThunk(WebKitWebView*, WebKitLoadEvent event, gpointer self) noexcept;
    static gboolean loadFailedThunk(WebKitWebView*, WebKitLoadEvent, gchar* failingUri, GError* error,
                                    gpointer self) noexcept;
    static gboolean tlsFailureThunk(WebKitWebView*, gchar* failingUri, GTlsCertificate*, GTlsCertificateFlags,
                                    gpointer self) noexcept;
    static gboolean refuseChallengeThunk(WebKitWebView*, WebKitAuthenticationRequest* request, gpointer) noexcept;
    static void resourceLoadStartedThunk(WebKitWebView*, WebKitWebResource* resource, WebKitURIRequest*,
                                         gpointer self) noexcept;
    static gboolean decidePolicyThunk(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                      gpointer self) noexcept;
    static gboolean contextMenuThunk(gpointer self) noexcept;
    static gboolean pageMessageThunk(WebKitWebView*, WebKitUserMessage* message, gpointer self) noexcept;
    static void webProcessTerminatedThunk(WebKitWebView*, WebKitWebProcessTerminationReason reason,
                                          gpointer self) noexcept;
    static void loadingChangedThunk(WebKitWebView* view, GParamSpec*, gpointer self) noexcept;

    HtmlViewInitData mData;
    HtmlViewController::PageEventSink mPageEvents;
    bool mDebugMode = false;
    unsigned mSessionGeneration = 0;
    NavigationTracker mNavigation;
    LoadRequests mLoads;
    PageCallLog mPageCalls;
    // The main resource of the navigation under way: its failure is the navigation's.
    GObjectPtr<WebKitWebResource> mMainResource;
    bool mRegisteredWithProxyManager = false;
    bool mTornDown = false;
    GObjectPtr<WebKitWebView> mView;
    SharedProcessListing mProcessListing;
    GObjectPtr<WebKitUserContentManager> mContent;
    GObjectPtr<GCancellable> mCancellable;
    ViewPlacement mPlacement;
    ResourceWatch mResources{*this};
    SignalConnections mSignals;
};

}  // namespace NorvUtils::UIUtils
