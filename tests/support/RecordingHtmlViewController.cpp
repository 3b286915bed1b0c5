/*
 * Stands in for a real view controller: calls made by the view are written down, and a test plays
 * the page by firing the callbacks stored at creation. Each operation goes through record, which
 * stores it under the mutex and then tells onCall. The factory half installs a function that makes
 * these controllers and keeps them in a shared State, so a test can reach the controller behind a
 * view it created indirectly.
 */
#include "support/RecordingHtmlViewController.h"

using NorvUtils::UIUtils::HtmlLoadErrorType;
using NorvUtils::UIUtils::HtmlViewFrame;
using NorvUtils::UIUtils::HtmlViewInitData;

namespace zivo::test {

namespace {
// Trims the six decimals of std::to_string so that tests can compare short text: 12.5 gives
// "12.500000" and then "12.5", while 640 gives "640.000000", then "640." and finally "640".
std::string number(double value) {
    std::string text = std::to_string(value);
    text.erase(text.find_last_not_of('0') + 1);
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text;
}
}  // namespace

void RecordingHtmlViewController::record(std::string operation, std::vector<std::string> arguments) {
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mCalls.push_back({operation, std::move(arguments)});
    }
    // Called after the lock is released, since the mutex is not recursive: a handler that reads
    // calls() or data() would otherwise block on itself.
    if (onCall) onCall(operation);
}

void RecordingHtmlViewController::setPageEventSink(PageEventSink sink) {
    std::lock_guard<std::mutex> lock(mMutex);
    mPageEvents = std::move(sink);
}

void RecordingHtmlViewController::pageEvent(PageEvent event) const {
    PageEventSink sink;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        // The sink is copied under the lock and called outside it, so it may call back into the
        // controller or replace the sink.
        sink = mPageEvents;
    }
    if (sink) sink(event);
}

bool RecordingHtmlViewController::createWebView(const HtmlViewInitData& data) {
    {
        std::lock_guard<std::mutex> lock(mMutex);
        // Stored before the call is recorded, so an onCall handler for "createWebView" can already
        // fire the page callbacks.
        mData = data;
    }
    record("createWebView", {data.initUrl});
    return createResult;
}

void RecordingHtmlViewController::deleteWebView() {
    {
        std::lock_guard<std::mutex> lock(mMutex);
        // Only the flag changes. The creation record is kept, so a test can still fire callbacks
        // after the deletion, as a late page would.
        mDeleted = true;
    }
    record("deleteWebView");
}

void RecordingHtmlViewController::setFrame(const HtmlViewFrame& frame) {
    record("setFrame", {number(frame.x), number(frame.y), number(frame.width), number(frame.height)});
}

void RecordingHtmlViewController::setAuthProxy(const std::string& userName, const std::string& password) {
    record("setAuthProxy", {userName, password});
}

void RecordingHtmlViewController::removeWebViewReference() { record("removeWebViewReference"); }

void RecordingHtmlViewController::loadUrl(const std::string& url) { record("loadUrl", {url}); }

void RecordingHtmlViewController::sendMessageToPage(const std::string& functionName, const std::string& name,
                                                    const std::string& data) {
    record("sendMessageToPage", {functionName, name, data});
}

std::string RecordingHtmlViewController::executeScript(const std::string& script, bool inFirstChildFrame) {
    // The script is not run. A call with "1" and true is recorded as {"1", "child"}, and the
    // answer is whatever scriptResult holds.
    record("executeScript", {script, inFirstChildFrame ? "child" : "main"});
    return scriptResult;
}

void RecordingHtmlViewController::setVisible(bool visible) { record("setVisible", {visible ? "true" : "false"}); }

void RecordingHtmlViewController::pageSends(const std::string& first, const std::string& second) const {
    // Works on a copy, so the mutex is free while the callback runs and the callback may call the
    // controller again. The other three callback methods do the same.
    const HtmlViewInitData d = data();
    if (d.messageCallbackFnPtr) d.messageCallbackFnPtr(first, second, d.callbackContext);
}

void RecordingHtmlViewController::loadCompletes(const std::string& url) const {
    const HtmlViewInitData d = data();
    if (d.loadCompleteCallbackFnPtr) d.loadCompleteCallbackFnPtr(url, d.callbackContext);
}

void RecordingHtmlViewController::loadFails(HtmlLoadErrorType type, const std::string& url, int code) const {
    const HtmlViewInitData d = data();
    if (d.loadErrorCallbackFnPtr) d.loadErrorCallbackFnPtr(type, url, code, d.callbackContext);
}

void RecordingHtmlViewController::resourceFails(HtmlLoadErrorType type, const std::string& documentUrl,
                                                const std::string& failingUrl, int code) const {
    const HtmlViewInitData d = data();
    if (d.loadWarningCallbackFnPtr) d.loadWarningCallbackFnPtr(type, documentUrl, failingUrl, code, d.callbackContext);
}

HtmlViewInitData RecordingHtmlViewController::data() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mData;
}

std::vector<RecordingHtmlViewController::Call> RecordingHtmlViewController::calls() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mCalls;
}

std::vector<std::string> RecordingHtmlViewController::operations() const {
    std::vector<std::string> names;
    for (const Call& call : calls()) names.push_back(call.operation);
    return names;
}

bool RecordingHtmlViewController::deleted() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mDeleted;
}

// Shared by the factory object and the function it installs. Its mutex guards the list and both
// settings, as controllers may be made on another thread.
struct RecordingControllerFactory::State {
    mutable std::mutex mutex;
    std::vector<std::shared_ptr<RecordingHtmlViewController>> created;
    bool failCreation = false;
    bool pageEvents = false;
};

RecordingControllerFactory::RecordingControllerFactory() : mState(std::make_shared<State>()) {
    // The installed function holds the state weakly, so it does not keep the controllers alive. If
    // it is called after the factory object is gone, it returns no controller.
    std::weak_ptr<State> state = mState;
    NorvUtils::UIUtils::SetHtmlViewControllerFactory(
        [state]() -> std::shared_ptr<NorvUtils::UIUtils::HtmlViewController> {
            std::shared_ptr<State> held = state.lock();
            if (!held) return nullptr;
            auto controller = std::make_shared<RecordingHtmlViewController>();
            std::lock_guard<std::mutex> lock(held->mutex);
            // The settings are copied when a controller is made, so changing them later affects
            // only the controllers that follow.
            controller->createResult = !held->failCreation;
            controller->pageEvents = held->pageEvents;
            held->created.push_back(controller);
            return controller;
        });
}

RecordingControllerFactory::~RecordingControllerFactory() { NorvUtils::UIUtils::ResetHtmlViewControllerFactory(); }

std::vector<std::shared_ptr<RecordingHtmlViewController>> RecordingControllerFactory::created() const {
    std::lock_guard<std::mutex> lock(mState->mutex);
    return mState->created;
}

std::shared_ptr<RecordingHtmlViewController> RecordingControllerFactory::last() const {
    std::lock_guard<std::mutex> lock(mState->mutex);
    // Null until the first controller has been made.
    return mState->created.empty() ? nullptr : mState->created.back();
}

void RecordingControllerFactory::failCreation(bool fail) {
    std::lock_guard<std::mutex> lock(mState->mutex);
    mState->failCreation = fail;
}

}  // namespace zivo::test

namespace zivo::test {
void RecordingControllerFactory::reportPageEvents(bool report) {
    std::lock_guard<std::mutex> lock(mState->mutex);
    mState->pageEvents = report;
}
}  // namespace zivo::test
