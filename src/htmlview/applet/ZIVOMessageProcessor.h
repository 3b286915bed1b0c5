// The HTML view applet: the library's one message processor. It keeps the registry of views by
// instance id, answers the view messages, forwards other applet messages to pages and turns the
// views' callbacks into messages for the host.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "ZivoExport.h"
#include "frame/AppletMessageManager.h"
#include "htmlview/engine/HtmlView.h"
#include "utils/locks/NativeCriticalSection.h"

namespace Analytics {
class ULMEvent;
}

// One view of the registry; its address is the callback context of its view.
struct ZIVO_EXPORT browserDetails {
    std::string sourceID;
    std::string sourceVersion;
    std::string sourceInstanceID;
    std::string callbackMessageName;
    std::string initURL;
    std::string instanceID;
    // Shared so that a handler still using the view keeps it alive through a concurrent delete.
    std::shared_ptr<NorvUtils::UIUtils::HtmlView> htmlView;
};

class ZIVO_EXPORT ZIVOMessageProcessor : public AppletMessageManager {
public:
    static constexpr const char* kRegistryLockName = "KOVA.ZIVO.BL.BROWSERINSTANCES.MAP.LOCK.ID";

    std::string mProxyUserName;
    std::string mProxyPassword;
    std::map<std::string, browserDetails> mBrowserInstances;
    NorvUtils::NativeCriticalSection mBrowserInstancesLock{kRegistryLockName};

    ZIVOMessageProcessor();
    ~ZIVOMessageProcessor() override;

    static ZIVOMessageProcessor* GetInstance();

    bool initialize(const char* commandLine, InitializationStructure* init) override;
    bool finalize(const char* argument) override;
    bool processMessage(const std::string& name, const std::string& payload, AppletMessageOutput& output,
                        const MessageObject& message) override;

    browserDetails* getBrowserDetailsForInstanceID(const std::string& instanceID);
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

    // The views' callbacks; the context is the address of a browserDetails record.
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
