// The HTML view applet: the library's one message processor. It keeps the views in a registry by
// instance id, answers the view messages, forwards other applet messages to pages and turns the
// views' callbacks into messages for the host. Where each part is:
//   ZIVOMessageProcessor.cpp  initialize (it fills the handler tables), processMessage, finalize,
//                             sendAnalytics and the lookups of views for the handlers
//   ViewCommands.cpp          "CreateView", "ChangeURL", "ShowView", "HideView", "DeleteView",
//                             "SetProxyCredentials", "UserContextData"
//   ViewNotifications.cpp     the views' callbacks: page messages and load results sent to the host
//   ForwardToPage.cpp         applet messages no handler takes, forwarded to the page they name
//   ViewRegistry.cpp          the registry: the views' records and the proxy credentials
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ZivoExport.h"
#include "frame/AppletMessageManager.h"
#include "htmlview/applet/ViewRegistry.h"
#include "htmlview/engine/HtmlView.h"

namespace Analytics {
class ULMEvent;
}

class ZIVO_EXPORT ZIVOMessageProcessor : public AppletMessageManager {
public:
    zivo::applet::ViewRegistry mViews;  // the views, and the proxy credentials new views start with

    ZIVOMessageProcessor();
    ~ZIVOMessageProcessor() override;

    static ZIVOMessageProcessor* GetInstance();

    bool initialize(const char* commandLine, InitializationStructure* init) override;
    bool finalize(const char* argument) override;
    bool processMessage(const std::string& name, const std::string& payload, AppletMessageOutput& output,
                        const MessageObject& message) override;

    // The registry's record of `instanceID`, valid while the view stays; null when there is none.
    browserDetails* getBrowserDetailsForInstanceID(const std::string& instanceID);
    // Whether `details` is a record of the registry.
    bool isBrowserDetailsValid(const browserDetails* details);
    std::string SendMessageToApplet(const MessageObject& message);
    std::string sendAnalytics(const Analytics::ULMEvent& event);

    // Handlers of the payload table.
    AppletMessageOutput SetProxyCredentials(const std::string& payload);
    AppletMessageOutput UserContextData(const std::string& payload);
    // Handlers of the message table.
    AppletMessageOutput ChangeURL(const MessageObject& message);
    AppletMessageOutput CreateView(const MessageObject& message);
    AppletMessageOutput ShowView(const MessageObject& message);
    AppletMessageOutput HideView(const MessageObject& message);
    AppletMessageOutput DeleteView(const MessageObject& message);

    // The views' callbacks; the context is the view's handle in the registry.
    static bool htmlMessageCallbackFn(std::string_view first, std::string_view second, void* context);
    static bool htmlLoadCompleteCallbackFnPtr(const std::string& url, void* context);
    static bool htmlLoadErrorCallbackFnPtr(NorvUtils::UIUtils::HtmlLoadErrorType type, const std::string& url,
                                           int32_t code, void* context);
    static bool htmlLoadWarningCallbackFnPtr(NorvUtils::UIUtils::HtmlLoadErrorType type, const std::string& documentUrl,
                                             const std::string& failingUrl, int32_t code, void* context);

private:
    enum class ViewAction { Show, Hide };
    AppletMessageOutput showOrHide(const MessageObject& message, ViewAction action);
    // The view of a live entry, or the result text that says why there is none.
    std::shared_ptr<NorvUtils::UIUtils::HtmlView> findView(const std::string& instanceID, std::string& failure);
    void sendLoadFailure(const char* status, NorvUtils::UIUtils::HtmlLoadErrorType type, const std::string& url,
                         int32_t code, void* context);
};
