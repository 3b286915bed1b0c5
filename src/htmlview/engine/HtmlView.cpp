#include "htmlview/engine/HtmlView.h"

#include <atomic>
#include <mutex>

#include "htmlview/engine/HtmlViewController.h"
#include "htmlview/engine/MainThread.h"

namespace NorvUtils::UIUtils {

namespace {

struct FactoryState {
    std::mutex mutex;
    bool usePlatform = true;
    HtmlViewControllerFactory factory;
};

FactoryState& factoryState() {
    static FactoryState state;
    return state;
}

std::atomic<bool> gCookiesEnabled{false};

}  // namespace

HtmlViewController::~HtmlViewController() = default;

void SetHtmlViewControllerFactory(HtmlViewControllerFactory factory) {
    FactoryState& state = factoryState();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.usePlatform = false;
    state.factory = std::move(factory);
}

void ResetHtmlViewControllerFactory() {
    FactoryState& state = factoryState();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.usePlatform = true;
    state.factory = nullptr;
}

std::shared_ptr<HtmlViewController> MakeHtmlViewController() {
    HtmlViewControllerFactory factory;
    {
        FactoryState& state = factoryState();
        std::lock_guard<std::mutex> lock(state.mutex);
        if (state.usePlatform) return MakePlatformHtmlViewController();
        factory = state.factory;
    }
    return factory ? factory() : nullptr;
}

void EnableCookies() { gCookiesEnabled.store(true); }

bool CookiesEnabled() { return gCookiesEnabled.load(); }

HtmlView::HtmlView() = default;

HtmlView::~HtmlView() { deleteHtmlView(); }

std::shared_ptr<HtmlViewController> HtmlView::controller() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mController;
}

bool HtmlView::createHtmlView(const HtmlViewInitData& data) {
    deleteHtmlView();
    std::shared_ptr<HtmlViewController> created = MakeHtmlViewController();
    if (!created) return false;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mController = created;
        mMessageFromNativeFnName = data.messageFromNativeFnName;
    }
    if (!created->createWebView(data)) return false;
    if (data.initUrl.empty()) return true;
    return setUrl(data.initUrl);
}

bool HtmlView::deleteHtmlView() {
    std::shared_ptr<HtmlViewController> controller;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        controller = std::move(mController);
    }
    if (controller) {
        controller->removeWebViewReference();
        controller->deleteWebView();
    }
    return true;
}

bool HtmlView::setUrl(const std::string& url) {
    std::shared_ptr<HtmlViewController> controller = this->controller();
    if (!controller) return false;
    GetMainThreadExecutor()->runAndWait([&] { controller->loadUrl(url); });
    return true;
}

bool HtmlView::sendMessageToView(const std::string& name, const std::string& data) {
    std::weak_ptr<HtmlViewController> target;
    std::string function;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        if (!mController) return false;
        // The queued delivery holds no strong reference: a view deleted meanwhile gets nothing.
        target = mController;
        function = mMessageFromNativeFnName;
    }
    GetMainThreadExecutor()->post([target, function, name, data] {
        if (std::shared_ptr<HtmlViewController> controller = target.lock()) {
            controller->sendMessageToPage(function, name, data);
        }
    });
    return true;
}

std::string HtmlView::executeScript(const std::string& script, int32_t frameIndex) {
    std::shared_ptr<HtmlViewController> controller = this->controller();
    if (!controller) return "";
    std::string result;
    GetMainThreadExecutor()->runAndWait([&] { result = controller->executeScript(script, frameIndex != 0); });
    return result;
}

bool HtmlView::showView() {
    std::shared_ptr<HtmlViewController> controller = this->controller();
    if (!controller) return false;
    GetMainThreadExecutor()->runAndWait([&] { controller->setVisible(true); });
    return true;
}

bool HtmlView::hideView() {
    std::shared_ptr<HtmlViewController> controller = this->controller();
    if (!controller) return false;
    GetMainThreadExecutor()->runAndWait([&] { controller->setVisible(false); });
    return true;
}

HtmlViewFrame HtmlView::frameForResize(int32_t width, int32_t height, int32_t x, int32_t y, double parentHeight) {
    const double w = width, h = height;
    return HtmlViewFrame{double(x), parentHeight - h - double(y), w, h};
}

void HtmlView::ResizeView(int32_t width, int32_t height, int32_t x, int32_t y) {
    std::shared_ptr<HtmlViewController> controller = this->controller();
    if (!controller) return;
    controller->setFrame(frameForResize(width, height, x, y, controller->parentHeight()));
}

void HtmlView::setAuthProxy(const std::string& userName, const std::string& password) {
    std::shared_ptr<HtmlViewController> controller = this->controller();
    if (!controller) return;
    controller->setAuthProxy(userName, password);
}

}  // namespace NorvUtils::UIUtils
