// Everything of the bridge that page scripts could touch runs in the bridge's own script world,
// where they can neither see nor replace anything. The frame's origin is judged there too: a frame
// may use the bridge when it is the top-level document or when the top-level document is of its
// origin (reading top's location throws otherwise). The sender handed to an allowed frame joins a
// call into one frame of text (see BridgeProtocol.h), which goes to the view as the UTF-8 bytes of a
// user message: the view never holds a script value of the page. The scripts are in BridgeScripts.h.
#include "htmlview/engine/webext/FrameBridge.h"

#include <string>

#include "htmlview/bridge/BridgeProtocol.h"
#include "htmlview/bridge/BridgeScripts.h"
#include "htmlview/engine/webext/ExtensionGuard.h"

namespace zivo::webext {

namespace {

// The page world context of the main frame's window and the caller made for it.
struct PageCaller {
    JSCContext* context = nullptr;
    JSCValue* call = nullptr;
    // The host's messages this window had no function for, and the function they were for.
    unsigned missed = 0;
    std::string missedFunction;
    std::string url;
    std::string origin;          // the serialized origin of the window's document
    bool refusedOrigin = false;  // a message of the host was kept from this window for its origin

    ~PageCaller() {
        if (call) g_object_unref(call);
        if (context) g_object_unref(context);
    }
};

GQuark pageCallerQuark() {
    static const GQuark quark = g_quark_from_static_string("zivo-page-caller");
    return quark;
}

void sendBytes(WebKitWebPage* page, GBytes* bytes) {
    GVariant* frame = g_variant_new_from_bytes(G_VARIANT_TYPE(bridge::kFromPageMessageFormat), bytes, TRUE);
    webkit_web_page_send_message_to_view(page, webkit_user_message_new(bridge::kFromPageMessageName, frame), nullptr,
                                         nullptr, nullptr);
}

// A warning of the extension's own, to the host's log through the view.
void sendWarning(WebKitWebPage* page, const std::string& line) {
    SendConsoleLine(page, bridge::kExtensionWarningKind, line);
}

// Said when the page goes: how many of the host's messages it did not take.
void reportMissed(WebKitWebPage* page, const PageCaller& caller) {
    if (caller.missed < 2) return;
    sendWarning(page, caller.url + ": the page did not take " + std::to_string(caller.missed) +
                          " messages of the host in all: it had no function " + caller.missedFunction);
}

// Sends one frame to the page's view. The page is held weakly: a frame's script may outlive it.
void postToView(JSCValue* text, gpointer pageRef) {
    Guarded([&] {
        if (!text || !jsc_value_is_string(text)) return;
        auto* page = static_cast<WebKitWebPage*>(g_weak_ref_get(static_cast<GWeakRef*>(pageRef)));
        if (!page) return;
        if (GBytes* bytes = jsc_value_to_string_as_bytes(text)) {
            sendBytes(page, bytes);
            g_bytes_unref(bytes);
        }
        g_object_unref(page);
    });
}

JSCValue* newPoster(JSCContext* context, WebKitWebPage* page) {
    auto* pageRef = g_new0(GWeakRef, 1);
    g_weak_ref_init(pageRef, page);
    return jsc_value_new_function(
        context, nullptr, G_CALLBACK(postToView), pageRef,
        [](gpointer data) {
            g_weak_ref_clear(static_cast<GWeakRef*>(data));
            g_free(data);
        },
        G_TYPE_NONE, 1, JSC_TYPE_VALUE);
}

// The sender the bridge world makes for the frame, or null when the frame may not use the bridge.
// `origin` gets the serialized origin of the frame's document, read where no page script can change it.
JSCValue* makeSender(WebKitScriptWorld* bridgeWorld, WebKitWebPage* page, WebKitFrame* frame, bool mainFrame,
                     std::string& origin) {
    if (!bridgeWorld || !page) return nullptr;
    JSCContext* bridgeContext = webkit_frame_get_js_context_for_script_world(frame, bridgeWorld);
    if (!bridgeContext) return nullptr;
    if (JSCValue* value = jsc_context_evaluate(bridgeContext, "String(location.origin)", -1)) {
        if (jsc_value_is_string(value)) {
            char* text = jsc_value_to_string(value);
            origin = text ? text : "";
            g_free(text);
        }
        g_object_unref(value);
    }
    JSCValue* sender = nullptr;
    JSCValue* setUp = jsc_context_evaluate(bridgeContext, bridge::kBridgeWorldSetUp, -1);
    if (setUp && jsc_value_is_function(setUp)) {
        JSCValue* poster = newPoster(bridgeContext, page);
        JSCValue* result =
            jsc_value_function_call(setUp, G_TYPE_BOOLEAN, mainFrame, JSC_TYPE_VALUE, poster, G_TYPE_NONE);
        g_object_unref(poster);
        if (result && jsc_value_is_function(result)) {
            sender = result;
        } else if (result) {
            g_object_unref(result);
        }
    }
    if (setUp) g_object_unref(setUp);
    jsc_context_clear_exception(bridgeContext);
    g_object_unref(bridgeContext);
    return sender;
}

// Hands the sender to the page's world and, for the main frame, keeps the caller it returns as the
// page's caller for the main frame's new window object.
void setUpPageWorld(WebKitWebPage* page, WebKitFrame* frame, JSCValue* sender, bool mainFrame,
                    const std::string& origin) {
    if (!sender && !mainFrame) return;
    JSCContext* context = webkit_frame_get_js_context(frame);
    if (!context) return;
    JSCValue* call = nullptr;
    JSCValue* setUp = jsc_context_evaluate(context, bridge::kPageWorldSetUp, -1);
    if (setUp && jsc_value_is_function(setUp)) {
        JSCValue* handed = sender ? JSC_VALUE(g_object_ref(sender)) : jsc_value_new_null(context);
        call =
            jsc_value_function_call(setUp, JSC_TYPE_VALUE, handed, G_TYPE_STRING, bridge::kSenderProperty, G_TYPE_NONE);
        g_object_unref(handed);
    }
    if (setUp) g_object_unref(setUp);
    // A failure here must not stay pending for the page's own scripts.
    jsc_context_clear_exception(context);
    if (!mainFrame || !page) {
        if (call) g_object_unref(call);
        g_object_unref(context);
        return;
    }
    if (auto* previous = static_cast<PageCaller*>(g_object_get_qdata(G_OBJECT(page), pageCallerQuark()))) {
        reportMissed(page, *previous);
    }
    auto* caller = new PageCaller;
    caller->context = context;
    if (const char* uri = webkit_web_page_get_uri(page)) caller->url = uri;
    caller->origin = origin;
    if (call && jsc_value_is_function(call)) {
        caller->call = call;
    } else if (call) {
        g_object_unref(call);
    }
    g_object_set_qdata_full(G_OBJECT(page), pageCallerQuark(), caller,
                            [](gpointer data) { delete static_cast<PageCaller*>(data); });
}

void setUpFrame(WebKitScriptWorld* bridgeWorld, WebKitWebPage* page, WebKitFrame* frame) {
    if (!frame) return;
    const bool mainFrame = webkit_frame_is_main_frame(frame);
    std::string origin;
    JSCValue* sender = makeSender(bridgeWorld, page, frame, mainFrame, origin);
    setUpPageWorld(page, frame, sender, mainFrame, origin);
    if (sender) g_object_unref(sender);
}

// Called as a method of the page's window, as the page would call it, with both texts; what the
// page throws stays with it.
// True unless the page has no such function (a call that throws was taken).
bool callPageFunction(WebKitWebPage* page, JSCContext* context, const char* function, const char* name, GBytes* data) {
    auto* caller = static_cast<PageCaller*>(g_object_get_qdata(G_OBJECT(page), pageCallerQuark()));
    if (caller && caller->call && caller->context == context) {
        JSCValue* text = jsc_value_new_string_from_bytes(context, data);
        JSCValue* result = jsc_value_function_call(caller->call, G_TYPE_STRING, function, G_TYPE_STRING, name,
                                                   JSC_TYPE_VALUE, text, G_TYPE_NONE);
        const bool taken = !(result && jsc_value_is_boolean(result) && !jsc_value_to_boolean(result));
        if (result) g_object_unref(result);
        g_object_unref(text);
        return taken;
    }
    // A window without a caller of its own: the same call, through the engine's lookups.
    JSCValue* target = jsc_context_get_value(context, function);
    const bool taken = target && jsc_value_is_function(target);
    if (taken) {
        JSCValue* global = jsc_context_get_global_object(context);
        JSCValue* text = jsc_value_new_string_from_bytes(context, data);
        JSCValue* result =
            jsc_value_object_invoke_method(global, function, G_TYPE_STRING, name, JSC_TYPE_VALUE, text, G_TYPE_NONE);
        if (result) g_object_unref(result);
        g_object_unref(text);
        g_object_unref(global);
    }
    if (target) g_object_unref(target);
    return taken;
}

// The page had no function for a message of the host: said at the first of each page, counted until
// the page goes.
void noteMissed(WebKitWebPage* page, const char* function) {
    auto* caller = static_cast<PageCaller*>(g_object_get_qdata(G_OBJECT(page), pageCallerQuark()));
    if (!caller) return;
    if (caller->missed++ > 0) return;
    caller->missedFunction = function ? function : "";
    sendWarning(page,
                caller->url + ": the page has no function " + caller->missedFunction +
                    ": a message of the host was not taken (if more follow, their number is said when the page goes)");
}

// Whether the page's current document is of one of the origins the view's bridge is for; said once
// per page when it is not.
bool mayDeliver(WebKitWebPage* page, std::string_view origins) {
    if (origins.empty()) return true;
    auto* caller = static_cast<PageCaller*>(g_object_get_qdata(G_OBJECT(page), pageCallerQuark()));
    if (caller && bridge::OriginAllowed(origins, caller->origin)) return true;
    if (caller && !caller->refusedOrigin) {
        caller->refusedOrigin = true;
        sendWarning(page, caller->url + ": the page is of origin \"" + caller->origin +
                              "\", which the view's bridge is not for: the host's messages are not delivered to it");
    }
    return false;
}

gboolean deliverToPage(WebKitWebPage* page, WebKitUserMessage* message) {
    GVariant* parameters = webkit_user_message_get_parameters(message);
    if (!parameters || !g_variant_is_of_type(parameters, G_VARIANT_TYPE(bridge::kToPageMessageFormat))) return TRUE;
    const char* origins = nullptr;
    g_variant_get_child(parameters, 2, "&s", &origins);
    if (!mayDeliver(page, origins ? origins : "")) return TRUE;
    GVariant* functionValue = g_variant_get_child_value(parameters, 0);
    GVariant* nameValue = g_variant_get_child_value(parameters, 1);
    GVariant* dataValue = g_variant_get_child_value(parameters, 3);
    GBytes* data = g_variant_get_data_as_bytes(dataValue);
    // Deprecated with the engine's move to frames in other processes, and still the way to the
    // main frame of a page that lives in this one.
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    WebKitFrame* frame = webkit_web_page_get_main_frame(page);
    G_GNUC_END_IGNORE_DEPRECATIONS
    if (JSCContext* context = frame ? webkit_frame_get_js_context(frame) : nullptr) {
        const char* function = g_variant_get_string(functionValue, nullptr);
        if (!callPageFunction(page, context, function, g_variant_get_string(nameValue, nullptr), data)) {
            noteMissed(page, function);
        }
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

void SendConsoleLine(WebKitWebPage* page, std::string_view kind, const std::string& line) {
    const std::string frame = bridge::ConsoleFrame(kind, line);
    GBytes* bytes = g_bytes_new(frame.data(), frame.size());
    sendBytes(page, bytes);
    g_bytes_unref(bytes);
}

void SetUpFrame(WebKitScriptWorld* bridgeWorld, WebKitWebPage* page, WebKitFrame* frame) {
    Guarded([&] { setUpFrame(bridgeWorld, page, frame); });
}

gboolean DeliverToPage(WebKitWebPage* page, WebKitUserMessage* message) {
    if (!page || !message) return FALSE;
    const char* name = webkit_user_message_get_name(message);
    if (!name || std::string(name) != bridge::kToPageMessageName) return FALSE;
    gboolean handled = TRUE;
    Guarded([&] { handled = deliverToPage(page, message); });
    return handled;
}

}  // namespace zivo::webext
