#include "htmlview/engine/gtk/WebViewDelegate.h"

#include "htmlview/engine/MainThread.h"
#include "htmlview/engine/gtk/BoundaryGuard.h"
#include "htmlview/engine/gtk/LiveWebView.h"

namespace NorvUtils::UIUtils {

namespace {

// True when the work ran; the executor withdraws work the main thread never got to.
template <typename Work>
bool runOnMainThread(Work&& work) {
    bool ran = false;
    GetMainThreadExecutor()->runAndWait([&] {
        work();
        ran = true;
    });
    return ran;
}

}  // namespace

WebViewDelegate::WebViewDelegate() = default;

WebViewDelegate::~WebViewDelegate() { deleteWebView(); }

std::shared_ptr<LiveWebView> WebViewDelegate::live() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mLive;
}

void WebViewDelegate::setPageEventSink(PageEventSink sink) { mPageEvents = std::move(sink); }

bool WebViewDelegate::createWebView(const HtmlViewInitData& data) {
    return RunGuarded("Creating a web view", false, [&] {
        deleteWebView();
        auto created = std::make_shared<LiveWebView>();
        created->setPageEventSink(mPageEvents);
        bool made = false;
        if (!runOnMainThread([&] { made = created->create(data); }) || !made) return false;
        std::lock_guard<std::mutex> lock(mMutex);
        mLive = std::move(created);
        return true;
    });
}

void WebViewDelegate::deleteWebView() {
    RunGuarded("Deleting a web view", [&] {
        std::shared_ptr<LiveWebView> released;
        {
            std::lock_guard<std::mutex> lock(mMutex);
            released = std::move(mLive);
        }
        if (!released) return;
        if (runOnMainThread([&] { released->teardown(); })) return;
        // The main thread was not reached in time: the view goes when it is, and stays alive until then.
        GetMainThreadExecutor()->post([released] { released->teardown(); });
    });
}

double WebViewDelegate::parentHeight() const {
    return RunGuarded("Reading the parent's height", 0.0, [&] {
        double height = 0;
        if (std::shared_ptr<LiveWebView> view = live()) runOnMainThread([&] { height = view->parentHeight(); });
        return height;
    });
}

void WebViewDelegate::setFrame(const HtmlViewFrame& frame) {
    RunGuarded("Resizing a web view", [&] {
        if (std::shared_ptr<LiveWebView> view = live()) runOnMainThread([&] { view->setFrame(frame); });
    });
}

void WebViewDelegate::setAuthProxy(const std::string& userName, const std::string& password) {
    RunGuarded("Setting proxy credentials", [&] {
        if (std::shared_ptr<LiveWebView> view = live()) {
            runOnMainThread([&] { view->setAuthProxy(userName, password); });
        }
    });
}

void WebViewDelegate::removeWebViewReference() {
    RunGuarded("Unregistering a web view", [&] {
        if (std::shared_ptr<LiveWebView> view = live()) runOnMainThread([&] { view->removeFromProxyManager(); });
    });
}

void WebViewDelegate::loadUrl(const std::string& url) {
    RunGuarded("Loading a URL", [&] {
        if (std::shared_ptr<LiveWebView> view = live()) view->loadUrl(url);
    });
}

void WebViewDelegate::sendMessageToPage(const std::string& functionName, const std::string& name,
                                        const std::string& data) {
    RunGuarded("Sending a message to a page", [&] {
        if (std::shared_ptr<LiveWebView> view = live()) view->callPageFunction(functionName, name, data);
    });
}

void WebViewDelegate::sendMessageToPage(const std::string& functionName, const std::string& name, std::string&& data) {
    RunGuarded("Sending a message to a page", [&] {
        if (std::shared_ptr<LiveWebView> view = live()) view->callPageFunction(functionName, name, std::move(data));
    });
}

std::string WebViewDelegate::executeScript(const std::string& script, bool inFirstChildFrame) {
    return RunGuarded("Running a script", std::string(), [&] {
        std::shared_ptr<LiveWebView> view = live();
        return view ? view->executeScript(script, inFirstChildFrame) : std::string();
    });
}

void WebViewDelegate::setVisible(bool visible) {
    RunGuarded("Showing or hiding a web view", [&] {
        if (std::shared_ptr<LiveWebView> view = live()) view->setVisible(visible);
    });
}

}  // namespace NorvUtils::UIUtils
