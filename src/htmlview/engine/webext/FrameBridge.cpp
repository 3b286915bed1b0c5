// Everything of the bridge that page scripts could touch runs in the bridge's own script world,
// where they can neither see nor replace anything. The frame's origin is judged there too: a frame
// may use the bridge when it is the top-level document or when the top-level document is of its
// origin (reading top's location throws otherwise). The sender handed to an allowed frame joins a
// call into one frame of text (see ExtensionProtocol.h) and passes it to a native function, which
// sends it to the view: the view reads one value per call.
#include "htmlview/engine/webext/FrameBridge.h"

#include <string>

#include "htmlview/engine/webext/ExtensionGuard.h"
#include "htmlview/engine/webext/ExtensionProtocol.h"

namespace zivo::webext {

namespace {

WebKitWebProcessExtension* gExtension = nullptr;

constexpr const char* kSameOriginAsTop =
    "(function () {"
    "  try { return window.top === window || window.top.location.origin === window.location.origin; }"
    "  catch (e) { return false; }"
    "})()";

// Reports trusted load events only: a page cannot dispatch one itself.
constexpr const char* kLoadReporter =
    "(function (send) {"
    "  addEventListener('load', function (event) {"
    "    if (event.isTrusted) send('l\\n' + location.href);"
    "  }, true);"
    "})";

// Only texts pass; anything else the page hands over counts as "", and the frame says so.
constexpr const char* kSenderMaker =
    "(function (send) {"
    "  return function (method, count, first, second) {"
    "    if (typeof method !== 'string') return;"
    "    var a = typeof first === 'string' ? first : '';"
    "    var b = typeof second === 'string' ? second : '';"
    "    send('c' + count + ' ' + (typeof first === 'string' ? 's' : 'x') + (typeof second === 'string' ? 's' : 'x') +"
    "         ' ' + method.length + ' ' + a.length + '\\n' + method + a + b);"
    "  };"
    "})";

constexpr const char* kSenderInstaller =
    "(function (send, name) {"
    "  Object.defineProperty(window, name, { value: send, configurable: true, writable: false, enumerable: false });"
    "})";

// The native end of a frame's sender: the page is looked up by its id at each call, so a frame that
// outlives its page sends nothing.
void sendToView(JSCValue* frameText, gpointer pageId) {
    Guarded([&] {
        if (!gExtension || !frameText || !jsc_value_is_string(frameText)) return;
        WebKitWebPage* page = webkit_web_process_extension_get_page(gExtension, GPOINTER_TO_SIZE(pageId));
        if (!page) return;
        GBytes* bytes = jsc_value_to_string_as_bytes(frameText);
        if (!bytes) return;
        GVariant* parameters = g_variant_new_from_bytes(G_VARIANT_TYPE(kPageMessageFormat), bytes, TRUE);
        g_bytes_unref(bytes);
        webkit_web_page_send_message_to_view(page, webkit_user_message_new(kPageMessageName, parameters), nullptr,
                                             nullptr, nullptr);
    });
}

bool evaluatesToTrue(JSCContext* context, const char* script) {
    JSCValue* result = jsc_context_evaluate(context, script, -1);
    const bool yes = result && jsc_value_is_boolean(result) && jsc_value_to_boolean(result);
    if (result) g_object_unref(result);
    return yes;
}

// Calls the function the script evaluates to with the native sender; returns what it returned.
JSCValue* callWithSender(JSCContext* context, const char* script, JSCValue* nativeSend) {
    JSCValue* maker = jsc_context_evaluate(context, script, -1);
    JSCValue* result = nullptr;
    if (maker && jsc_value_is_function(maker)) {
        result = jsc_value_function_call(maker, JSC_TYPE_VALUE, nativeSend, G_TYPE_NONE);
    }
    if (maker) g_object_unref(maker);
    return result;
}

void installSender(JSCContext* bridgeContext, WebKitFrame* frame, JSCValue* nativeSend) {
    JSCValue* sender = callWithSender(bridgeContext, kSenderMaker, nativeSend);
    JSCContext* pageContext = webkit_frame_get_js_context(frame);
    JSCValue* installer = pageContext ? jsc_context_evaluate(pageContext, kSenderInstaller, -1) : nullptr;
    if (sender && installer && jsc_value_is_function(sender) && jsc_value_is_function(installer)) {
        JSCValue* result = jsc_value_function_call(installer, JSC_TYPE_VALUE, sender, G_TYPE_STRING, kSenderProperty,
                                                   G_TYPE_NONE);
        if (result) g_object_unref(result);
    }
    if (installer) g_object_unref(installer);
    if (pageContext) {
        // A failure here must not stay pending for the page's own scripts.
        jsc_context_clear_exception(pageContext);
        g_object_unref(pageContext);
    }
    if (sender) g_object_unref(sender);
}

void setUpFrame(WebKitScriptWorld* bridgeWorld, WebKitWebPage* page, WebKitFrame* frame) {
    if (!bridgeWorld || !page || !frame) return;
    JSCContext* bridgeContext = webkit_frame_get_js_context_for_script_world(frame, bridgeWorld);
    if (!bridgeContext) return;
    JSCValue* nativeSend =
        jsc_value_new_function(bridgeContext, nullptr, G_CALLBACK(&sendToView),
                               GSIZE_TO_POINTER(webkit_web_page_get_id(page)), nullptr, G_TYPE_NONE, 1, JSC_TYPE_VALUE);
    if (!webkit_frame_is_main_frame(frame)) {
        if (JSCValue* done = callWithSender(bridgeContext, kLoadReporter, nativeSend)) g_object_unref(done);
    }
    if (evaluatesToTrue(bridgeContext, kSameOriginAsTop)) installSender(bridgeContext, frame, nativeSend);
    g_object_unref(nativeSend);
    jsc_context_clear_exception(bridgeContext);
    g_object_unref(bridgeContext);
}

gboolean deliverToPage(WebKitWebPage* page, WebKitUserMessage* message) {
    GVariant* parameters = webkit_user_message_get_parameters(message);
    if (!parameters || !g_variant_is_of_type(parameters, G_VARIANT_TYPE(kToPageMessageFormat))) return TRUE;
    const char* function = nullptr;
    const char* name = nullptr;
    const char* data = nullptr;
    g_variant_get(parameters, "(&s&s&s)", &function, &name, &data);
    // Deprecated with the engine's move to frames in other processes, and still the way to the
    // main frame of a page that lives in this one.
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    WebKitFrame* frame = webkit_web_page_get_main_frame(page);
    G_GNUC_END_IGNORE_DEPRECATIONS
    JSCContext* context = frame ? webkit_frame_get_js_context(frame) : nullptr;
    if (!context) return TRUE;
    // Called as a method of the page's window, as the page would call it; a page without the
    // function gets nothing, and what it throws stays with it.
    JSCValue* target = jsc_context_get_value(context, function);
    if (target && jsc_value_is_function(target)) {
        JSCValue* global = jsc_context_get_global_object(context);
        JSCValue* result =
            jsc_value_object_invoke_method(global, function, G_TYPE_STRING, name, G_TYPE_STRING, data, G_TYPE_NONE);
        if (result) g_object_unref(result);
        g_object_unref(global);
    }
    if (target) g_object_unref(target);
    jsc_context_clear_exception(context);
    g_object_unref(context);
    return TRUE;
}

}  // namespace

void SetBridgeExtension(WebKitWebProcessExtension* extension) { gExtension = extension; }

void SetUpFrame(WebKitScriptWorld* bridgeWorld, WebKitWebPage* page, WebKitFrame* frame) {
    Guarded([&] { setUpFrame(bridgeWorld, page, frame); });
}

gboolean DeliverToPage(WebKitWebPage* page, WebKitUserMessage* message) {
    if (!page || !message) return FALSE;
    const char* name = webkit_user_message_get_name(message);
    if (!name || std::string(name) != kToPageMessageName) return FALSE;
    gboolean handled = TRUE;
    Guarded([&] { handled = deliverToPage(page, message); });
    return handled;
}

}  // namespace zivo::webext
