// The WebKitGTK controller of one HTML view. The operations HtmlView runs on the calling thread are
// carried over to the thread that owns GLib's main context here (GTK objects live there) and waited
// for; from that thread they run at once. The view itself is a LiveWebView, torn down on the main
// thread before it is let go, so nothing of it is ever touched from another thread.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "htmlview/engine/HtmlViewController.h"

namespace NorvUtils::UIUtils {

class LiveWebView;

class WebViewDelegate final : public HtmlViewController {
public:
    WebViewDelegate();
    ~WebViewDelegate() override;

    bool reportsPageEvents() const override { return true; }
    void setPageEventSink(PageEventSink sink) override;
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
    std::shared_ptr<LiveWebView> live() const;

    mutable std::mutex mMutex;  // guards the reference only
    std::shared_ptr<LiveWebView> mLive;
    PageEventSink mPageEvents;  // set before the view is made
};

}  // namespace NorvUtils::UIUtils
