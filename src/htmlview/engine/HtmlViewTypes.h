// The creation record, failure kinds and callback signatures shared by the applet and the view engine.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace NorvUtils::UIUtils {

// The kind of a load failure, as load error and warning notifications name it.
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

// What a view is created with: its parent widget, first page, settings and callbacks.
struct HtmlViewInitData {
    void* parentViewPtr = nullptr;  // the GtkWidget the view is placed in; a view needs one
    // Whom the view belongs to (the sender of "CreateView"): views of one owner share a web process
    // where they can. "" shares with no view.
    std::string ownerID;

    std::string initUrl;                                   // the page loaded once the view is made; "" loads none
    bool showOnInit = true;                                // whether the view is visible from the start
    bool enablePrivateBrowsing = true;                     // true: an ephemeral network session; false: the default one
    bool enableUIDelegate = true;                          // true: no context menu (outside debug mode) and no drops
    void* callbackContext = nullptr;                       // handed to every callback below as its last argument
    HtmlMessageCallbackFn messageCallbackFnPtr = nullptr;  // the page's messages; may be null
    HtmlLoadCompleteCallbackFn loadCompleteCallbackFnPtr = nullptr;  // a finished load; may be null
    HtmlLoadErrorCallbackFn loadErrorCallbackFnPtr = nullptr;        // the page's own load failed; may be null
    HtmlLoadWarningCallbackFn loadWarningCallbackFnPtr = nullptr;    // another load of the page failed; may be null
    std::string jsObjectName = "JSObject";                           // the page's bridge object, window[jsObjectName]
    std::string messageFromHtmlFnName = "messageFromHtml";           // the bridge method that sends a message
    std::string messageFromNativeFnName = "messageFromNative";       // the page function that receives messages
    std::string proxyUserName;                                       // the user name answering an authenticating proxy
    std::string proxyPassword;                                       // the password answering an authenticating proxy
    std::string originForFileSystem;  // the Origin of the requests with none or a file: one; "" leaves them
    std::string headerForServerAuthDialog = "Connecting to {0}";  // kept in the record; the views show no dialog
    std::string titleForServerAuthDialog = "Kestro Installer";    // kept in the record; the views show no dialog
};

// A rectangle in the parent's coordinates with a bottom-left origin.
struct HtmlViewFrame {
    double x = 0;       // the left edge
    double y = 0;       // the bottom edge, counted from the parent's bottom
    double width = 0;   // the width
    double height = 0;  // the height
};

}  // namespace NorvUtils::UIUtils
