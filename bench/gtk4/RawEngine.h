// WebKitGTK 6.0 for raw_webkit_baseline: views in an ephemeral network session, script messages
// that arrive as the page's value itself.
#pragma once

#include <webkit/webkit.h>

namespace zivo::bench {

using RawSession = WebKitNetworkSession;
using ScriptMessage = JSCValue*;

inline RawSession* newEphemeralSession() { return webkit_network_session_new_ephemeral(); }
inline JSCValue* scriptMessageValue(ScriptMessage message) { return message; }

inline void registerScriptMessageHandler(WebKitUserContentManager* content, const char* name) {
    webkit_user_content_manager_register_script_message_handler(content, name, nullptr);
}

// Related to `related` when given: then it shares that view's web process and session.
inline WebKitWebView* newRawView(RawSession* session, WebKitWebView* related, WebKitUserContentManager* content) {
    return WEBKIT_WEB_VIEW(
        related
            ? g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", related, "user-content-manager", content, nullptr)
            : g_object_new(WEBKIT_TYPE_WEB_VIEW, "network-session", session, "user-content-manager", content, nullptr));
}

}  // namespace zivo::bench
