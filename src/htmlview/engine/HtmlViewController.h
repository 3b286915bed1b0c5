// What HtmlView asks of the platform: one controller per view. HtmlView carries every call it makes
// of its controller to the main thread (MainThread.h), so a controller runs on the main thread only
// and only does the platform work.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "ZivoExport.h"
#include "htmlview/engine/HtmlViewTypes.h"

namespace NorvUtils::UIUtils {

// The platform side of one view: makes its web view and does what HtmlView asks of it. Every method
// is called on the main thread.
class ZIVO_EXPORT HtmlViewController {
public:
    // What a controller tells its view of the page, on the main thread. The view opens or closes its
    // page's outbox on them; what waited reaches the page by the view's delivery, as every message does.
    enum class PageEvent {
        Ready,       // the main frame finished loading: the page takes messages
        Gone,        // the page that took messages is gone (a navigation committed, its process ended)
        LoadFailed,  // the main frame's load failed
    };
    // Receives the controller's page events.
    using PageEventSink = std::function<void(PageEvent)>;

    virtual ~HtmlViewController();

    // A controller that reports page events has messages held back while its page cannot take
    // them; the page of any other controller always takes them. The sink is set before
    // createWebView.
    virtual bool reportsPageEvents() const;
    virtual void setPageEventSink(PageEventSink sink);

    // The controller keeps its own copy of the record.
    virtual bool createWebView(const HtmlViewInitData& data) = 0;
    virtual void deleteWebView() = 0;
    virtual double parentHeight() const = 0;
    virtual void setFrame(const HtmlViewFrame& frame) = 0;
    // Hands the pair to the platform's process-wide store of it, which holds it for every view, and
    // registers the web view with that store.
    virtual void setAuthProxy(const std::string& userName, const std::string& password) = 0;
    virtual void removeWebViewReference() = 0;

    // Loads `url` in the web view.
    virtual void loadUrl(const std::string& url) = 0;
    // Calls the page's global function `functionName` with the message's name and data.
    virtual void sendMessageToPage(const std::string& functionName, const std::string& name,
                                   const std::string& data) = 0;
    // The same, taking the data over; by default it is handed on as a copy would be.
    virtual void sendMessageToPage(const std::string& functionName, const std::string& name, std::string&& data);
    virtual std::string executeScript(const std::string& script, bool inFirstChildFrame) = 0;
    virtual void setVisible(bool visible) = 0;
};

// Makes the controller of a new view; a null one means the view is not created.
using HtmlViewControllerFactory = std::function<std::shared_ptr<HtmlViewController>()>;

// The factory behind every new HtmlView: the platform's (WebKitGTK) until another is set. An empty
// factory makes createHtmlView fail; resetting brings the platform's back.
ZIVO_EXPORT void SetHtmlViewControllerFactory(HtmlViewControllerFactory factory);
ZIVO_EXPORT void ResetHtmlViewControllerFactory();
ZIVO_EXPORT std::shared_ptr<HtmlViewController> MakeHtmlViewController();

// The platform's controller; null where no web view can be made.
std::shared_ptr<HtmlViewController> MakePlatformHtmlViewController();
// "" when this build's views can live in this process, else why not (the host runs the other GTK).
std::string PlatformToolkitMismatch();

}  // namespace NorvUtils::UIUtils
