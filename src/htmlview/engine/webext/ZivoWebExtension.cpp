// The library's web process extension: WebKit loads it into every web process of the library's
// views. It rewrites the Origin header as the view's creation record asks and carries the web
// process side of the script bridge. It lives as long as its process.
#include <optional>
#include <string>

#include "htmlview/bridge/BridgeProtocol.h"
#include "htmlview/engine/webext/EngineConsole.h"
#include "htmlview/engine/webext/ExtensionApi.h"
#include "htmlview/engine/webext/ExtensionGuard.h"
#include "htmlview/engine/webext/ExtensionProtocol.h"
#include "htmlview/engine/webext/FrameBridge.h"
#include "htmlview/engine/webext/OriginRules.h"

namespace zivo::webext {

namespace {

struct ExtensionState {
    std::string originForFileSystem;
    WebKitScriptWorld* bridgeWorld = nullptr;
};

gboolean onSendRequest(WebKitWebPage*, WebKitURIRequest* request, WebKitURIResponse*, gpointer data) {
    Guarded([&] {
        auto* state = static_cast<ExtensionState*>(data);
        if (!state || !request || state->originForFileSystem.empty()) return;
        SoupMessageHeaders* headers = webkit_uri_request_get_http_headers(request);
        if (!headers) return;
        const std::optional<std::string> origin =
            OriginToSend(soup_message_headers_get_one(headers, "Origin"), state->originForFileSystem);
        if (origin) soup_message_headers_replace(headers, "Origin", origin->c_str());
    });
    return FALSE;  // the request goes ahead
}

gboolean onUserMessage(WebKitWebPage* page, WebKitUserMessage* message, gpointer) {
    return DeliverToPage(page, message);
}

void onPageCreated(GObject*, WebKitWebPage* page, gpointer data) {
    if (!page) return;
    g_signal_connect(page, "send-request", G_CALLBACK(onSendRequest), data);
    g_signal_connect(page, "user-message-received", G_CALLBACK(onUserMessage), nullptr);
    ForwardEngineConsole(page);
}

void onWindowObjectCleared(WebKitScriptWorld*, WebKitWebPage* page, WebKitFrame* frame, gpointer data) {
    auto* state = static_cast<ExtensionState*>(data);
    if (state) SetUpFrame(state->bridgeWorld, page, frame);
}

}  // namespace

void StartExtension(GObject* extension, GVariant* userData) {
    Guarded([&] {
        if (!extension) return;
        auto* state = new ExtensionState;  // for the life of the process
        if (userData && g_variant_is_of_type(userData, G_VARIANT_TYPE(kInitializationFormat))) {
            const char* origin = nullptr;
            g_variant_get(userData, "(&s)", &origin);
            state->originForFileSystem = origin ? origin : "";
        }
        state->bridgeWorld = webkit_script_world_new_with_name(bridge::kBridgeWorldName);
        g_signal_connect(extension, "page-created", G_CALLBACK(onPageCreated), state);
        g_signal_connect(webkit_script_world_get_default(), "window-object-cleared", G_CALLBACK(onWindowObjectCleared),
                         state);
    });
}

}  // namespace zivo::webext
