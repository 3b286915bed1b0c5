// The creation record, failure kinds and callback signatures shared by the applet and the view engine.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace NorvUtils::UIUtils {

enum HtmlLoadErrorType : int {
    OtherLoadError = 0,  // neither of the two below: the notification names no error type
    ProxyError = 1,      // the connection to the server failed (-1004)
    NetworkError = 2,    // every other load failure, and HTTP statuses from 401 on
};

// Error codes of the views themselves, beside the URL-loading ones, in load error notifications.
inline constexpr int32_t kViewErrorWebProcessEnded = -2001;  // the view's web process ended
inline constexpr int32_t kViewErrorViewNotCreated = -2002;   // the view's web view could not be made

// All callbacks run on the main thread; their results are ignored. The texts of a page message are
// views valid for the call only: the page's own bytes, not copied on the way.
using HtmlMessageCallbackFn = bool (*)(std::string_view first, std::string_view second, void* context);
using HtmlLoadCompleteCallbackFn = bool (*)(const std::string& url, void* context);
using HtmlLoadErrorCallbackFn = bool (*)(HtmlLoadErrorType type, const std::string& failingUrl, int32_t code,
                                         void* context);
using HtmlLoadWarningCallbackFn = bool (*)(HtmlLoadErrorType type, const std::string& documentUrl,
                                           const std::string& failingUrl, int32_t code, void* context);

struct HtmlViewInitData {
    void* parentViewPtr = nullptr;
    // Whom the view belongs to (the sender of "CreateView"): views of one owner share a web process
    // where they can. "" shares with no view.
    std::string ownerID;
    std::string initUrl;
    bool showOnInit = true;
    bool enablePrivateBrowsing = true;
    bool enableUIDelegate = true;
    void* callbackContext = nullptr;
    HtmlMessageCallbackFn messageCallbackFnPtr = nullptr;
    HtmlLoadCompleteCallbackFn loadCompleteCallbackFnPtr = nullptr;
    HtmlLoadErrorCallbackFn loadErrorCallbackFnPtr = nullptr;
    HtmlLoadWarningCallbackFn loadWarningCallbackFnPtr = nullptr;
    std::string jsObjectName = "JSObject";
    std::string messageFromHtmlFnName = "messageFromHtml";
    std::string messageFromNativeFnName = "messageFromNative";
    std::string proxyUserName;
    std::string proxyPassword;
    std::string originForFileSystem;
    std::string headerForServerAuthDialog = "Connecting to {0}";
    std::string titleForServerAuthDialog = "Kestro Installer";
};

// A rectangle in the parent's coordinates with a bottom-left origin.
struct HtmlViewFrame {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
};

}  // namespace NorvUtils::UIUtils
