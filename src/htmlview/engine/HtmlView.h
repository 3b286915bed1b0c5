// The one object through which the applet owns and drives an HTML view. It holds the rules that do
// not depend on the platform (answers of an empty view, frame arithmetic, the page's outbox) and is
// the one place that decides threads: every call of its controller runs on the main thread, and the
// operations below wait for it unless they say otherwise. The platform work is the controller's.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "ZivoExport.h"
#include "htmlview/engine/HtmlViewController.h"
#include "htmlview/engine/HtmlViewTypes.h"

namespace NorvUtils::UIUtils {

class PageOutbox;

// One HTML view of the applet: its web view, through a platform controller, and its page's outbox.
class ZIVO_EXPORT HtmlView {
public:
    HtmlView();
    ~HtmlView();
    HtmlView(const HtmlView&) = delete;
    HtmlView& operator=(const HtmlView&) = delete;

    // Makes the web view of `data`, deleting any earlier one; false, with an error notification to the
    // owner, when it cannot be made.
    bool createHtmlView(const HtmlViewInitData& data);
    // Deletes the web view, if any, and drops the messages that wait for it. Always true. When the
    // main thread is not reached in time, the web view is deleted there once it is.
    bool deleteHtmlView();
    // Loads `url`, on the main thread, waiting for it; false when there is no web view.
    bool setUrl(const std::string& url);
    // Hands a message to the page's messageFromNative, or to the outbox while the page takes none;
    // false when the outbox is full. Does not wait: the page gets it from the main thread.
    bool sendMessageToView(const std::string& name, const std::string& data);
    // The same as the copying overload, taking the data over instead of copying it.
    bool sendMessageToView(const std::string& name, std::string&& data);
    // Runs `script` in the main frame (frameIndex 0) or the first child frame, on the main thread,
    // and returns its result as text; "" when there is no web view.
    std::string executeScript(const std::string& script, int32_t frameIndex);
    // Shows the web view, on the main thread; false when there is none.
    bool showView();
    // Hides the web view, on the main thread; false when there is none.
    bool hideView();
    // Places the web view at x, y with the given size inside its parent (see frameForResize).
    void ResizeView(int32_t width, int32_t height, int32_t x, int32_t y);
    // Makes the pair the process-wide proxy credentials (the platform keeps one pair for every view)
    // and registers the web view for them.
    void setAuthProxy(const std::string& userName, const std::string& password);
    // Drops the messages that wait for the page, with one log line giving the reason.
    void discardWaitingMessages(const char* why);

    // The frame ResizeView hands the controller: bottom-left origin inside a parent of that height.
    static HtmlViewFrame frameForResize(int32_t width, int32_t height, int32_t x, int32_t y, double parentHeight);

private:
    // A view whose web view could not be made is never silent: its owner gets an error notification
    // (kViewErrorViewNotCreated) for the URL it was to show. Returns false.
    static bool notifyNotCreated(const HtmlViewInitData& data);
    std::shared_ptr<HtmlViewController> controller() const;
    // Delivers what waits in the outbox on the main thread, unless the controller is gone by then.
    void scheduleDelivery(std::weak_ptr<HtmlViewController> target, const std::string& function);
    static HtmlViewController::PageEventSink pageEventSink(std::weak_ptr<HtmlViewController> controller,
                                                           std::weak_ptr<PageOutbox> outbox, std::string functionName);

    // Guards the reference only: calls into the controller run outside it, so a wait for the main
    // thread never blocks a concurrent delete.
    mutable std::mutex mMutex;
    std::shared_ptr<HtmlViewController> mController;
    const std::shared_ptr<PageOutbox> mOutbox;
    std::string mMessageFromNativeFnName;
};

// Every network session the views use accepts all cookies from then on.
ZIVO_EXPORT void EnableCookies();
ZIVO_EXPORT bool CookiesEnabled();

}  // namespace NorvUtils::UIUtils
