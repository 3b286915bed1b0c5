#include "htmlview/engine/gtk/PageRequests.h"

#include <string>

#include "htmlview/bridge/Utf8Text.h"
#include "htmlview/engine/gtk/BoundaryGuard.h"
#include "utils/log/UtilsLog.h"
#include "utils/log/ZivoLog.h"

namespace zivo::engine::gtk {

namespace {

constexpr const char* kComponent = "PageRequests";

std::string text(const char* value) { return value ? zivo::bridge::ValidUtf8(value) : std::string(); }

std::string pageUrl(WebKitWebView* view) { return view ? text(webkit_web_view_get_uri(view)) : std::string(); }

gboolean onScriptDialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer) noexcept {
    if (!dialog) return TRUE;
    RunGuarded("Answering a script dialog", [&] {
        const std::string message = text(webkit_script_dialog_get_message(dialog));
        switch (webkit_script_dialog_get_dialog_type(dialog)) {
            case WEBKIT_SCRIPT_DIALOG_ALERT:
                ZIVO_LOG(NorvUtils::kLogInfo, "JS", "alert: %s", message.c_str());
                break;
            case WEBKIT_SCRIPT_DIALOG_CONFIRM:
                webkit_script_dialog_confirm_set_confirmed(dialog, FALSE);
                ZIVO_LOG(NorvUtils::kLogInfo, "JS", "confirm (answered false): %s", message.c_str());
                break;
            case WEBKIT_SCRIPT_DIALOG_PROMPT:
                // Left without a text, the page's prompt() gets null.
                ZIVO_LOG(NorvUtils::kLogInfo, "JS", "prompt (answered null): %s", message.c_str());
                break;
            case WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM:
                webkit_script_dialog_confirm_set_confirmed(dialog, TRUE);
                break;
        }
    });
    return TRUE;
}

gboolean onPrint(WebKitWebView* view, WebKitPrintOperation*, gpointer) noexcept {
    RunGuarded("Refusing to print", [&] {
        ZIVO_LOG(NorvUtils::kLogInfo, kComponent, "The page %s asked to print; views do not print",
                 pageUrl(view).c_str());
    });
    return TRUE;
}

gboolean onFileChooser(WebKitWebView* view, WebKitFileChooserRequest* request, gpointer) noexcept {
    RunGuarded("Refusing a file chooser", [&] {
        if (request) webkit_file_chooser_request_cancel(request);
        ZIVO_LOG(NorvUtils::kLogInfo, kComponent, "The page %s asked to choose a file; views open no file chooser",
                 pageUrl(view).c_str());
    });
    return TRUE;
}

gboolean onColorChooser(WebKitWebView* view, WebKitColorChooserRequest* request, gpointer) noexcept {
    RunGuarded("Refusing a colour chooser", [&] {
        if (request) webkit_color_chooser_request_cancel(request);
        ZIVO_LOG(NorvUtils::kLogInfo, kComponent, "The page %s asked to choose a colour; views open no chooser",
                 pageUrl(view).c_str());
    });
    return TRUE;
}

gboolean onEnterFullscreen(WebKitWebView* view, gpointer) noexcept {
    RunGuarded("Refusing fullscreen", [&] {
        ZIVO_LOG(NorvUtils::kLogInfo, kComponent, "The page %s asked for fullscreen; the host's window keeps its state",
                 pageUrl(view).c_str());
    });
    return TRUE;
}

void onClose(WebKitWebView* view, gpointer) noexcept {
    RunGuarded("Ignoring window.close()", [&] {
        ZIVO_LOG(NorvUtils::kLogInfo, kComponent,
                 "The page %s asked to close its window; the view stays (DeleteView removes it)",
                 pageUrl(view).c_str());
    });
}

gboolean onPermissionRequest(WebKitWebView* view, WebKitPermissionRequest* request, gpointer) noexcept {
    RunGuarded("Denying a permission", [&] {
        if (request) webkit_permission_request_deny(request);
        ZIVO_LOG(NorvUtils::kLogInfo, kComponent, "The page %s asked for a permission (%s); denied",
                 pageUrl(view).c_str(), request ? G_OBJECT_TYPE_NAME(request) : "");
    });
    return TRUE;
}

gboolean onPermissionQuery(WebKitWebView*, WebKitPermissionStateQuery* query, gpointer) noexcept {
    RunGuarded("Answering a permission query", [&] {
        if (query) webkit_permission_state_query_finish(query, WEBKIT_PERMISSION_STATE_DENIED);
    });
    return TRUE;
}

gboolean onShowNotification(WebKitWebView*, WebKitNotification*, gpointer) noexcept { return TRUE; }

gboolean onDecideDestination(WebKitDownload* download, gchar*, gpointer) noexcept {
    RunGuarded("Refusing a download's destination", [&] {
        if (download) webkit_download_cancel(download);
    });
    return TRUE;
}

void onDownloadStarted(GObject*, WebKitDownload* download, gpointer) noexcept {
    if (!download) return;
    RunGuarded("Cancelling a download", [&] {
        WebKitURIRequest* request = webkit_download_get_request(download);
        const std::string url = request ? text(webkit_uri_request_get_uri(request)) : std::string();
        // Before any destination is chosen: nothing is written anywhere.
        g_signal_connect(download, "decide-destination", G_CALLBACK(&onDecideDestination), nullptr);
        webkit_download_cancel(download);
        ZIVO_LOG(NorvUtils::kLogWarning, kComponent, "A download of %s was cancelled: views save no files",
                 url.c_str());
    });
}

gboolean onAuthenticate(WebKitWebView*, WebKitAuthenticationRequest* request, gpointer) noexcept {
    if (!request) return FALSE;
    RunGuarded("Refusing an authentication challenge",
               [&] { webkit_authentication_request_authenticate(request, nullptr); });
    return TRUE;
}

// Set on a view once its page was told about window.open(); cleared by each new page.
constexpr const char* kWindowOpenWarned = "zivo-window-open-warned";

// Every window.open() reaches here (the engine's pop-up blocker would hide some of them): none
// opens anything, and the page's window.open() returns null.
GtkWidget* onCreate(WebKitWebView* view, WebKitNavigationAction*, gpointer) noexcept {
    RunGuarded("Refusing window.open()", [&] {
        if (!view || g_object_get_data(G_OBJECT(view), kWindowOpenWarned)) return;
        g_object_set_data(G_OBJECT(view), kWindowOpenWarned, GINT_TO_POINTER(1));
        ZIVO_LOG(NorvUtils::kLogWarning, kComponent,
                 "The page %s called window.open(): views open no windows, so it returned null (said once per page)",
                 pageUrl(view).c_str());
    });
    return nullptr;
}

void onLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer) noexcept {
    if (view && event == WEBKIT_LOAD_COMMITTED) g_object_set_data(G_OBJECT(view), kWindowOpenWarned, nullptr);
}

template <typename Handler>
void connect(WebKitWebView* view, SignalConnections& connections, const char* signal, Handler handler) {
    connections.add(view, g_signal_connect(view, signal, G_CALLBACK(handler), nullptr));
}

}  // namespace

void AnswerPageRequests(WebKitWebView* view, SignalConnections& connections) {
    if (!view) return;
    connect(view, connections, "script-dialog", &onScriptDialog);
    connect(view, connections, "print", &onPrint);
    connect(view, connections, "run-file-chooser", &onFileChooser);
    connect(view, connections, "run-color-chooser", &onColorChooser);
    connect(view, connections, "enter-fullscreen", &onEnterFullscreen);
    connect(view, connections, "close", &onClose);
    connect(view, connections, "permission-request", &onPermissionRequest);
    connect(view, connections, "query-permission-state", &onPermissionQuery);
    connect(view, connections, "show-notification", &onShowNotification);
    connect(view, connections, "create", &onCreate);
    connect(view, connections, "load-changed", &onLoadChanged);
    webkit_settings_set_javascript_can_open_windows_automatically(webkit_web_view_get_settings(view), TRUE);
}

void RefuseRemainingChallenges(WebKitWebView* view, SignalConnections& connections) {
    if (view) connect(view, connections, "authenticate", &onAuthenticate);
}

void RefuseDownloads(GObject* source) {
    if (!source) return;
    // The handler lives as long as its session.
    static const char* const kMarker = "zivo-downloads-refused";
    if (g_object_get_data(source, kMarker)) return;
    g_object_set_data(source, kMarker, GINT_TO_POINTER(1));
    g_signal_connect(source, "download-started", G_CALLBACK(&onDownloadStarted), nullptr);
}

bool IgnoreUnshowableResponse(WebKitPolicyDecision* decision, WebKitPolicyDecisionType type) {
    if (type != WEBKIT_POLICY_DECISION_TYPE_RESPONSE || !WEBKIT_IS_RESPONSE_POLICY_DECISION(decision)) return false;
    auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
    if (webkit_response_policy_decision_is_mime_type_supported(response)) return false;
    WebKitURIRequest* request = webkit_response_policy_decision_get_request(response);
    const std::string url = request ? text(webkit_uri_request_get_uri(request)) : std::string();
    webkit_policy_decision_ignore(decision);
    ZIVO_LOG(NorvUtils::kLogWarning, kComponent, "%s is not shown and not saved: views show pages and save no files",
             url.c_str());
    return true;
}

}  // namespace zivo::engine::gtk
