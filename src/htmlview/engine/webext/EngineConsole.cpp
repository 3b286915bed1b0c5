/*
 * Listens to a page's console signal and passes on the messages the bridge script does not cover.
 * The source decides whether a message is dropped or which origin it gets, the level supplies the
 * second half of its kind, and SendConsoleLine carries both with the text to the view. No state is
 * kept between messages.
 */
#include "htmlview/engine/webext/EngineConsole.h"

#include <string>

#include "htmlview/engine/webext/ExtensionGuard.h"
#include "htmlview/engine/webext/FrameBridge.h"

namespace zivo::webext {

namespace {

// Where a message came from, as the kinds of BridgeProtocol.h name it; null for those the bridge
// script forwards.
const char* originOf(WebKitConsoleMessageSource source) {
    switch (source) {
        case WEBKIT_CONSOLE_MESSAGE_SOURCE_CONSOLE_API:
        case WEBKIT_CONSOLE_MESSAGE_SOURCE_JAVASCRIPT:
            return nullptr;
        case WEBKIT_CONSOLE_MESSAGE_SOURCE_NETWORK:
            return "network";
        case WEBKIT_CONSOLE_MESSAGE_SOURCE_SECURITY:
            return "security";
        default:
            return "engine";
    }
}

const char* levelOf(WebKitConsoleMessageLevel level) {
    switch (level) {
        case WEBKIT_CONSOLE_MESSAGE_LEVEL_ERROR:
            return "error";
        case WEBKIT_CONSOLE_MESSAGE_LEVEL_WARNING:
            return "warn";
        case WEBKIT_CONSOLE_MESSAGE_LEVEL_LOG:
            return "log";
        case WEBKIT_CONSOLE_MESSAGE_LEVEL_DEBUG:
            return "debug";
        // INFO ends here, as does any level not listed above.
        default:
            return "info";
    }
}

void onConsoleMessage(WebKitWebPage* page, WebKitConsoleMessage* message, gpointer) {
    Guarded([&] {
        if (!page || !message) return;
        const char* origin = originOf(webkit_console_message_get_source(message));
        if (!origin) return;
        const char* url = webkit_console_message_get_source_id(message);
        const char* text = webkit_console_message_get_text(message);
        SendConsoleLine(page, std::string(origin) + "-" + levelOf(webkit_console_message_get_level(message)),
                        std::string(url ? url : "") + ":" + std::to_string(webkit_console_message_get_line(message)) +
                            ": " + (text ? text : ""));
    });
}

}  // namespace

void ForwardEngineConsole(WebKitWebPage* page) {
    // The connection ends with the page; a second call for the same page would forward each
    // message twice.
    g_signal_connect(page, "console-message-sent", G_CALLBACK(onConsoleMessage), nullptr);
}

}  // namespace zivo::webext
