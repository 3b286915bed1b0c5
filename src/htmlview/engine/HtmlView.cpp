#include "htmlview/engine/HtmlView.h"

#include <atomic>
#include <mutex>

#include "htmlview/engine/HtmlViewController.h"
#include "htmlview/engine/MainThread.h"
#include "htmlview/engine/MainThreadLater.h"
#include "htmlview/engine/PageOutbox.h"

namespace NorvUtils::UIUtils {

namespace {

// The flag is separate from the function because an empty factory is a valid setting: it makes
// MakeHtmlViewController return null, while usePlatform selects the platform's own controller.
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

// Runs a call of the controller on the main thread and waits for it; false when it never ran (the
// executor withdraws work the main thread did not start in time).
template <typename Call>
bool onMainThread(Call&& call) {
    bool ran = false;
    GetMainThreadExecutor()->runAndWait([&] {
        call();
        ran = true;
    });
    return ran;
}

// The view's one delivery: hands what waits in the outbox to the page, on the main thread, unless
// the controller or the outbox is gone by then.
void postDelivery(std::weak_ptr<HtmlViewController> target, std::weak_ptr<PageOutbox> box, std::string function) {
    GetMainThreadExecutor()->post([target = std::move(target), box = std::move(box), function = std::move(function)] {
        std::shared_ptr<HtmlViewController> controller = target.lock();
        std::shared_ptr<PageOutbox> pending = box.lock();
        if (!controller || !pending) return;
        pending->deliver([&](PageOutbox::Message& message) {
            controller->sendMessageToPage(function, message.name, std::move(message.data));
        });
    });
}

}  // namespace

HtmlViewController::~HtmlViewController() = default;

// With this default, createHtmlView opens the outbox itself instead of waiting for a Ready event.
bool HtmlViewController::reportsPageEvents() const { return false; }

void HtmlViewController::setPageEventSink(PageEventSink) {}

// Fallback for controllers that do not take the text over: the caller's string is passed on by
// const reference and not moved from here.
void HtmlViewController::sendMessageToPage(const std::string& functionName, const std::string& name,
                                           std::string&& data) {
    sendMessageToPage(functionName, name, static_cast<const std::string&>(data));
}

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
    // The copied factory runs after the lock is released, so it may itself set or reset the
    // factory without deadlocking.
    return factory ? factory() : nullptr;
}

void EnableCookies() { gCookiesEnabled.store(true); }

bool CookiesEnabled() { return gCookiesEnabled.load(); }

// A view takes no messages before its controller is made; they wait for it.
HtmlView::HtmlView() : mOutbox(std::make_shared<PageOutbox>(false)) {}

HtmlView::~HtmlView() { deleteHtmlView(); }

std::shared_ptr<HtmlViewController> HtmlView::controller() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mController;
}

HtmlViewController::PageEventSink HtmlView::pageEventSink(std::weak_ptr<HtmlViewController> controller,
                                                          std::weak_ptr<PageOutbox> outbox, std::string functionName) {
    // The events only open and close the outbox: what waited reaches the page by the view's one
    // delivery, as every other message does, not by a call of the report's own.
    return [controller, outbox, functionName](HtmlViewController::PageEvent event) {
        std::shared_ptr<PageOutbox> box = outbox.lock();
        if (!box) return;
        switch (event) {
            case HtmlViewController::PageEvent::Ready:
                if (controller.expired()) break;
                box->openForMessages();
                // Whether or not a delivery is queued already: what waited is for this page, and a queued
                // delivery may run only after the next commit.
                postDelivery(controller, outbox, functionName);
                break;
            case HtmlViewController::PageEvent::Gone:
                box->pageGone();
                break;
            case HtmlViewController::PageEvent::LoadFailed:
                box->dropWaiting("the page they waited for did not load");
                break;
        }
    };
}

bool HtmlView::notifyNotCreated(const HtmlViewInitData& data) {
    // From the main loop, after the "CreateView" that asked for the view has returned: a host that
    // quits its loop on the notification must not do so inside its own call.
    if (HtmlLoadErrorCallbackFn callback = data.loadErrorCallbackFnPtr) {
        zivo::engine::RunLater([callback, url = data.initUrl, context = data.callbackContext] {
            callback(OtherLoadError, url, kViewErrorViewNotCreated, context);
        });
    }
    return false;
}

bool HtmlView::createHtmlView(const HtmlViewInitData& data) {
    deleteHtmlView();
    std::shared_ptr<HtmlViewController> created = MakeHtmlViewController();
    if (!created) return notifyNotCreated(data);
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mController = created;
        mMessageFromNativeFnName = data.messageFromNativeFnName;
    }
    bool made = false;
    onMainThread([&] {
        created->setPageEventSink(pageEventSink(created, mOutbox, data.messageFromNativeFnName));
        // Its page takes messages from the start: what waited goes to it now.
        if (!created->reportsPageEvents() && mOutbox->openForMessages()) {
            scheduleDelivery(created, data.messageFromNativeFnName);
        }
        made = created->createWebView(data);
    });
    if (!made) return notifyNotCreated(data);
    if (data.initUrl.empty()) return true;
    return setUrl(data.initUrl);
}

bool HtmlView::deleteHtmlView() {
    std::shared_ptr<HtmlViewController> controller;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        controller = std::move(mController);
    }
    if (!controller) return true;
    mOutbox->pageGone();
    mOutbox->dropAll("the view was deleted");
    const auto tearDown = [controller] {
        controller->removeWebViewReference();
        controller->deleteWebView();
    };
    // The main thread was not reached in time: the view goes when it is, and stays alive until then.
    if (!onMainThread(tearDown)) GetMainThreadExecutor()->post(tearDown);
    return true;
}

bool HtmlView::setUrl(const std::string& url) {
    std::shared_ptr<HtmlViewController> controller = this->controller();
    if (!controller) return false;
    onMainThread([&] { controller->loadUrl(url); });
    return true;
}

bool HtmlView::sendMessageToView(const std::string& name, const std::string& data) {
    // The temporary selects the overload that takes the text over; passing data itself would call
    // this function again without end.
    return sendMessageToView(name, std::string(data));
}

bool HtmlView::sendMessageToView(const std::string& name, std::string&& data) {
    std::weak_ptr<HtmlViewController> target;
    std::string function;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        // The queued delivery holds no strong reference: a view deleted meanwhile gets nothing.
        target = mController;
        // Read under the same lock as the target, so both come from the same creation of the view.
        function = mMessageFromNativeFnName;
    }
    // True means the outbox took the message, not that the page has received it. Only DeliverSoon
    // posts a task.
    switch (mOutbox->accept(name, std::move(data))) {
        case PageOutbox::Accepted::Refused:
            return false;
        case PageOutbox::Accepted::Waiting:
        case PageOutbox::Accepted::AlreadyDue:
            return true;
        case PageOutbox::Accepted::DeliverSoon:
            break;
    }
    scheduleDelivery(target, function);
    return true;
}

void HtmlView::scheduleDelivery(std::weak_ptr<HtmlViewController> target, const std::string& function) {
    postDelivery(std::move(target), mOutbox, function);
}

void HtmlView::discardWaitingMessages(const char* why) { mOutbox->dropAll(why); }

std::string HtmlView::executeScript(const std::string& script, int32_t frameIndex) {
    std::shared_ptr<HtmlViewController> controller = this->controller();
    if (!controller) return "";
    std::string result;
    onMainThread([&] { result = controller->executeScript(script, frameIndex != 0); });
    return result;
}

bool HtmlView::showView() {
    std::shared_ptr<HtmlViewController> controller = this->controller();
    if (!controller) return false;
    onMainThread([&] { controller->setVisible(true); });
    return true;
}

bool HtmlView::hideView() {
    std::shared_ptr<HtmlViewController> controller = this->controller();
    if (!controller) return false;
    onMainThread([&] { controller->setVisible(false); });
    return true;
}

// Flips y from the parent's top edge to its bottom edge. A view 200 high at y 20 in a parent 600
// high gets 600 - 200 - 20 = 380. Nothing is clamped: with height 700 the result is -120. Working
// in double avoids integer overflow.
HtmlViewFrame HtmlView::frameForResize(int32_t width, int32_t height, int32_t x, int32_t y, double parentHeight) {
    const double w = width, h = height;
    return HtmlViewFrame{double(x), parentHeight - h - double(y), w, h};
}

void HtmlView::ResizeView(int32_t width, int32_t height, int32_t x, int32_t y) {
    std::shared_ptr<HtmlViewController> controller = this->controller();
    if (!controller) return;
    // The frame is read against the parent's height of the same moment.
    onMainThread([&] { controller->setFrame(frameForResize(width, height, x, y, controller->parentHeight())); });
}

void HtmlView::setAuthProxy(const std::string& userName, const std::string& password) {
    std::shared_ptr<HtmlViewController> controller = this->controller();
    if (!controller) return;
    onMainThread([&] { controller->setAuthProxy(userName, password); });
}

}  // namespace NorvUtils::UIUtils
