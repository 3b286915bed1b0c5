// WebKitGTK 4.1 for the GTK 3 raw_webkit_baseline: views in an ephemeral web context (it carries
// the website data), script messages that arrive wrapped in a WebKitJavascriptResult.
#pragma once

#include <webkit2/webkit2.h>

namespace zivo::bench {

using RawSession = WebKitWebContext;
using ScriptMessage = WebKitJavascriptResult*;

inline RawSession* newEphemeralSession() { return webkit_web_context_new_ephemeral(); }
inline JSCValue* scriptMessageValue(ScriptMessage message) { return webkit_javascript_result_get_js_value(message); }

inline void registerScriptMessageHandler(WebKitUserContentManager* content, const char* name) {
    webkit_user_content_manager_register_script_message_handler(content, name);
}

// Related to `related` when given: then it shares that view's web process and web context.
inline WebKitWebView* newRawView(RawSession* session, WebKitWebView* related, WebKitUserContentManager* content) {
    return WEBKIT_WEB_VIEW(
        related ? g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", related, "user-content-manager", content, nullptr)
                : g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", session, "user-content-manager", content, nullptr));
}

}  // namespace zivo::bench
