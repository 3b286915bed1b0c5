// A view controller for tests: records every call HtmlView makes of it and fires the four view
// callbacks as a page would. Installed as the library's controller factory for the length of a test.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "htmlview/engine/HtmlViewController.h"

namespace zivo::test {

class RecordingHtmlViewController : public NorvUtils::UIUtils::HtmlViewController {
public:
    struct Call {
        std::string operation;
        std::vector<std::string> arguments;
    };

    bool reportsPageEvents() const override { return pageEvents; }
    void setPageEventSink(PageEventSink sink) override;
    bool createWebView(const NorvUtils::UIUtils::HtmlViewInitData& data) override;
    void deleteWebView() override;
    double parentHeight() const override { return mParentHeight; }
    void setFrame(const NorvUtils::UIUtils::HtmlViewFrame& frame) override;
    void setAuthProxy(const std::string& userName, const std::string& password) override;
    void removeWebViewReference() override;
    void loadUrl(const std::string& url) override;
    void sendMessageToPage(const std::string& functionName, const std::string& name, const std::string& data) override;
    std::string executeScript(const std::string& script, bool inFirstChildFrame) override;
    void setVisible(bool visible) override;

    // What the page does, through the callbacks of the record the view was created with.
    void pageSends(const std::string& first, const std::string& second) const;
    void loadCompletes(const std::string& url) const;
    void loadFails(NorvUtils::UIUtils::HtmlLoadErrorType type, const std::string& url, int code) const;
    void resourceFails(NorvUtils::UIUtils::HtmlLoadErrorType type, const std::string& documentUrl,
                       const std::string& failingUrl, int code) const;
    // What a controller that reports page events tells its view (call them on the main thread).
    void pageEvent(PageEvent event) const;

    NorvUtils::UIUtils::HtmlViewInitData data() const;
    std::vector<Call> calls() const;
    std::vector<std::string> operations() const;
    bool deleted() const;

    bool createResult = true;
    // Whether the controller reports page events (its page then takes messages only when told).
    bool pageEvents = false;
    // Called after each recorded call, outside the controller's lock, on the thread of the call.
    std::function<void(const std::string& operation)> onCall;
    double mParentHeight = 500;
    std::string scriptResult = "script-result";

private:
    void record(std::string operation, std::vector<std::string> arguments = {});

    mutable std::mutex mMutex;
    NorvUtils::UIUtils::HtmlViewInitData mData;
    PageEventSink mPageEvents;
    std::vector<Call> mCalls;
    bool mDeleted = false;
};

// Installs a factory of recording controllers while alive and keeps every controller it made.
class RecordingControllerFactory {
public:
    RecordingControllerFactory();
    ~RecordingControllerFactory();
    RecordingControllerFactory(const RecordingControllerFactory&) = delete;
    RecordingControllerFactory& operator=(const RecordingControllerFactory&) = delete;

    std::vector<std::shared_ptr<RecordingHtmlViewController>> created() const;
    std::shared_ptr<RecordingHtmlViewController> last() const;
    // Whether the next controllers report a failed creation.
    void failCreation(bool fail);
    // Whether the next controllers report page events.
    void reportPageEvents(bool report);

private:
    struct State;
    std::shared_ptr<State> mState;
};

}  // namespace zivo::test
