// Everything of the bridge that page scripts could touch runs in the bridge's own script world,
// where they can neither see nor replace anything. The frame's origin is judged there too: a frame
// may use the bridge when it is the top-level document or when the top-level document is of its
// origin (reading top's location throws otherwise). The sender handed to an allowed frame joins a
// call into one frame of text (see ExtensionProtocol.h) and posts it to the bridge's handler: the
// view reads one value per call.
#include "htmlview/engine/webext/FrameBridge.h"

#include <string>

#include "htmlview/engine/webext/ExtensionGuard.h"
#include "htmlview/engine/webext/ExtensionProtocol.h"

namespace zivo::webext {

namespace {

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

// Only texts pass; anything else the page hands over counts as "", and the frame says so. A lone
// surrogate becomes U+FFFD (the lengths stay): the engine's UTF-8 of the frame would end at it.
// The frame is made well-formed as a whole, in the one pass that also flattens it for the post,
// unless a part ends with a high surrogate: the next part's low one would pair with it there, so
// each part is then made well-formed on its own.
constexpr const char* kSenderMaker =
    "(function (send) {"
    "  var endsHigh = function (text) {"
    "    var last = text.charCodeAt(text.length - 1);"
    "    return last >= 0xD800 && last <= 0xDBFF;"
    "  };"
    "  return function (method, count, first, second) {"
    "    if (typeof method !== 'string') return;"
    "    var a = typeof first === 'string' ? first : '';"
    "    var b = typeof second === 'string' ? second : '';"
    "    var head = 'c' + count + ' ' + (typeof first === 'string' ? 's' : 'x') +"
    "               (typeof second === 'string' ? 's' : 'x') + ' ' + method.length + ' ' + a.length + '\\n';"
    "    if (endsHigh(method) || endsHigh(a)) {"
    "      send(head + method.toWellFormed() + a.toWellFormed() + b.toWellFormed());"
    "    } else {"
    "      send((head + method + a + b).toWellFormed());"
    "    }"
    "  };"
    "})";

// The main frame's caller of the page function, made in the page's world before its scripts run:
// it holds that world's own Reflect.apply and window, which no page script can replace. The
// function is looked up at each call, as the page may define it at any time; a page without it
// gets nothing.
constexpr const char* kPageCallerMaker =
    "(function (apply, window) {"
    "  return function (functionName, name, data) {"
    "    var target = window[functionName];"
    "    if (typeof target === 'function') apply(target, window, [name, data]);"
    "  };"
    "})(Reflect.apply, window)";

constexpr const char* kSenderInstaller =
    "(function (send, name) {"
    "  Object.defineProperty(window, name, { value: send, configurable: true, writable: false, enumerable: false });"
    "})";

// The poster of the bridge world. The handler is looked up until it is found (in a page's first
// moments the view's registration of it may still be on its way to this process), and again when a
// post to it fails: the view may have replaced it.
std::string posterScript() {
    return std::string(
               "(function () {"
               "  var find = function () {"
               "    var handlers = window.webkit && window.webkit.messageHandlers;"
               "    return (handlers && handlers.") +
           kBridgeHandlerName +
           ") || null;"
           "  };"
           "  var handler = null;"
           "  return function (text) {"
           "    if (!handler) handler = find();"
           "    if (!handler) return;"
           "    try { handler.postMessage(text); } catch (e) {"
           "      handler = find();"
           "      if (handler) handler.postMessage(text);"
           "    }"
           "  };"
           "})()";
}

bool evaluatesToTrue(JSCContext* context, const char* script) {
    JSCValue* result = jsc_context_evaluate(context, script, -1);
    const bool yes = result && jsc_value_is_boolean(result) && jsc_value_to_boolean(result);
    if (result) g_object_unref(result);
    return yes;
}

// Calls the function the script evaluates to with the poster; returns what it returned.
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
        JSCValue* result =
            jsc_value_function_call(installer, JSC_TYPE_VALUE, sender, G_TYPE_STRING, kSenderProperty, G_TYPE_NONE);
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

// The page world context of the main frame's window and the caller made for it.
struct PageCaller {
    JSCContext* context = nullptr;
    JSCValue* call = nullptr;

    ~PageCaller() {
        if (call) g_object_unref(call);
        if (context) g_object_unref(context);
    }
};

GQuark pageCallerQuark() {
    static const GQuark quark = g_quark_from_static_string("zivo-page-caller");
    return quark;
}

// Replaces the page's caller with one for the main frame's new window object.
void setUpPageCaller(WebKitWebPage* page, WebKitFrame* frame) {
    auto* caller = new PageCaller;
    caller->context = webkit_frame_get_js_context(frame);
    JSCValue* call = caller->context ? jsc_context_evaluate(caller->context, kPageCallerMaker, -1) : nullptr;
    if (call && jsc_value_is_function(call)) {
        caller->call = call;
    } else if (call) {
        g_object_unref(call);
    }
    if (caller->context) jsc_context_clear_exception(caller->context);
    g_object_set_qdata_full(G_OBJECT(page), pageCallerQuark(), caller,
                            [](gpointer data) { delete static_cast<PageCaller*>(data); });
}

void setUpFrame(WebKitScriptWorld* bridgeWorld, WebKitWebPage* page, WebKitFrame* frame) {
    if (!frame) return;
    if (page && webkit_frame_is_main_frame(frame)) setUpPageCaller(page, frame);
    if (!bridgeWorld) return;
    JSCContext* bridgeContext = webkit_frame_get_js_context_for_script_world(frame, bridgeWorld);
    if (!bridgeContext) return;
    JSCValue* poster = jsc_context_evaluate(bridgeContext, posterScript().c_str(), -1);
    if (poster && jsc_value_is_function(poster)) {
        if (!webkit_frame_is_main_frame(frame)) {
            if (JSCValue* done = callWithSender(bridgeContext, kLoadReporter, poster)) g_object_unref(done);
        }
        if (evaluatesToTrue(bridgeContext, kSameOriginAsTop)) installSender(bridgeContext, frame, poster);
    }
    if (poster) g_object_unref(poster);
    jsc_context_clear_exception(bridgeContext);
    g_object_unref(bridgeContext);
}

// Called as a method of the page's window, as the page would call it, with both texts; what the
// page throws stays with it.
void callPageFunction(WebKitWebPage* page, JSCContext* context, const char* function, const char* name, GBytes* data) {
    auto* caller = static_cast<PageCaller*>(g_object_get_qdata(G_OBJECT(page), pageCallerQuark()));
    if (caller && caller->call && caller->context == context) {
        JSCValue* text = jsc_value_new_string_from_bytes(context, data);
        JSCValue* result = jsc_value_function_call(caller->call, G_TYPE_STRING, function, G_TYPE_STRING, name,
                                                   JSC_TYPE_VALUE, text, G_TYPE_NONE);
        if (result) g_object_unref(result);
        g_object_unref(text);
        return;
    }
    // A window without a caller of its own: the same call, through the engine's lookups.
    JSCValue* target = jsc_context_get_value(context, function);
    if (target && jsc_value_is_function(target)) {
        JSCValue* global = jsc_context_get_global_object(context);
        JSCValue* text = jsc_value_new_string_from_bytes(context, data);
        JSCValue* result =
            jsc_value_object_invoke_method(global, function, G_TYPE_STRING, name, JSC_TYPE_VALUE, text, G_TYPE_NONE);
        if (result) g_object_unref(result);
        g_object_unref(text);
        g_object_unref(global);
    }
    if (target) g_object_unref(target);
}

gboolean deliverToPage(WebKitWebPage* page, WebKitUserMessage* message) {
    GVariant* parameters = webkit_user_message_get_parameters(message);
    if (!parameters || !g_variant_is_of_type(parameters, G_VARIANT_TYPE(kToPageMessageFormat))) return TRUE;
    GVariant* functionValue = g_variant_get_child_value(parameters, 0);
    GVariant* nameValue = g_variant_get_child_value(parameters, 1);
    GVariant* dataValue = g_variant_get_child_value(parameters, 2);
    GBytes* data = g_variant_get_data_as_bytes(dataValue);
    // Deprecated with the engine's move to frames in other processes, and still the way to the
    // main frame of a page that lives in this one.
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    WebKitFrame* frame = webkit_web_page_get_main_frame(page);
    G_GNUC_END_IGNORE_DEPRECATIONS
    if (JSCContext* context = frame ? webkit_frame_get_js_context(frame) : nullptr) {
        callPageFunction(page, context, g_variant_get_string(functionValue, nullptr),
                         g_variant_get_string(nameValue, nullptr), data);
        jsc_context_clear_exception(context);
        g_object_unref(context);
    }
    g_bytes_unref(data);
    g_variant_unref(dataValue);
    g_variant_unref(nameValue);
    g_variant_unref(functionValue);
    return TRUE;
}

}  // namespace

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
