// The one object through which the applet owns and drives an HTML view. It holds the rules that do
// not depend on the platform (answers of an empty view, frame arithmetic, which calls wait for the
// main thread) and leaves the platform work to its controller.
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

class ZIVO_EXPORT HtmlView {
public:
    HtmlView();
    ~HtmlView();
    HtmlView(const HtmlView&) = delete;
    HtmlView& operator=(const HtmlView&) = delete;

    bool createHtmlView(const HtmlViewInitData& data);
    bool deleteHtmlView();
    bool setUrl(const std::string& url);
    bool sendMessageToView(const std::string& name, const std::string& data);
    // The same, taking the data over instead of copying it.
    bool sendMessageToView(const std::string& name, std::string&& data);
    std::string executeScript(const std::string& script, int32_t frameIndex);
    bool showView();
    bool hideView();
    void ResizeView(int32_t width, int32_t height, int32_t x, int32_t y);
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
