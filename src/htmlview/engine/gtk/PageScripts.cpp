#include "htmlview/engine/gtk/PageScripts.h"

#include <memory>

#include "htmlview/bridge/BridgeScripts.h"
#include "htmlview/bridge/Utf8Text.h"
#include "htmlview/engine/gtk/BoundaryGuard.h"
#include "utils/log/ZivoLog.h"

namespace zivo::engine::gtk {

// Checked once here; the variant is then made from the checked bytes without a second check. A
// text holding NUL, which a variant string cannot, is cut there.
GVariant* TextVariant(const std::string& text) {
    if (!zivo::bridge::IsValidUtf8(text)) return g_variant_new_string(zivo::bridge::ValidUtf8(text).c_str());
    GBytes* bytes = g_bytes_new(text.c_str(), text.size() + 1);
    GVariant* variant = g_variant_new_from_bytes(G_VARIANT_TYPE_STRING, bytes, TRUE);
    g_bytes_unref(bytes);
    return variant;
}

GVariant* Utf8BytesVariant(std::string&& text) {
    auto* owned = new std::string(zivo::bridge::IsValidUtf8(text) ? std::move(text) : zivo::bridge::ValidUtf8(text));
    GBytes* bytes = g_bytes_new_with_free_func(
        owned->data(), owned->size(), [](gpointer data) { delete static_cast<std::string*>(data); }, owned);
    GVariant* variant = g_variant_new_from_bytes(G_VARIANT_TYPE_BYTESTRING, bytes, TRUE);
    g_bytes_unref(bytes);
    return variant;
}

namespace {

struct ScriptWait {
    bool done = false;
    bool timedOut = false;
    bool mainFrame = true;
    std::string result;
};

std::string valueText(JSCValue* value, bool mainFrame) {
    if (!value) return {};
    const bool text =
        jsc_value_is_string(value) || (mainFrame && (jsc_value_is_number(value) || jsc_value_is_boolean(value)));
    if (!text) return {};
    char* converted = jsc_value_to_string(value);
    std::string result = converted ? converted : "";
    g_free(converted);
    return result;
}

// The wait's state is shared with the callback, which may come after the waiter gave up.
void onScriptFinished(GObject* source, GAsyncResult* asyncResult, gpointer data) noexcept {
    std::unique_ptr<std::shared_ptr<ScriptWait>> holder(static_cast<std::shared_ptr<ScriptWait>*>(data));
    if (!holder || !*holder) return;
    ScriptWait& wait = **holder;
    RunGuarded("Reading a script's value", [&] {
        GError* error = nullptr;
        JSCValue* value = nullptr;
        if (source && WEBKIT_IS_WEB_VIEW(source)) {
            value = wait.mainFrame
                        ? webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), asyncResult, &error)
                        : webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), asyncResult,
                                                                                &error);
        }
        wait.result = valueText(value, wait.mainFrame);
        if (value) g_object_unref(value);
        g_clear_error(&error);
    });
    wait.done = true;
}

gboolean onWaitLimit(gpointer data) {
    static_cast<ScriptWait*>(data)->timedOut = true;
    return G_SOURCE_REMOVE;
}

}  // namespace

void CallPageFunction(WebKitWebView* view, const std::string& functionName, const std::string& name,
                      const std::string& data) {
    if (!view) return;
    GVariantBuilder arguments;
    g_variant_builder_init(&arguments, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&arguments, "{sv}", "functionName", TextVariant(functionName));
    g_variant_builder_add(&arguments, "{sv}", "messageName", TextVariant(name));
    g_variant_builder_add(&arguments, "{sv}", "messageData", TextVariant(data));
    webkit_web_view_call_async_javascript_function(view, zivo::bridge::kCallPageFunction, -1,
                                                   g_variant_builder_end(&arguments), nullptr, nullptr, nullptr,
                                                   nullptr, nullptr);
}

std::string RunScriptAndWait(WebKitWebView* view, GCancellable* cancellable, const std::string& script,
                             bool inFirstChildFrame, const std::function<bool()>& stopWaiting, unsigned limitSeconds) {
    if (!view) return {};
    auto wait = std::make_shared<ScriptWait>();
    wait->mainFrame = !inFirstChildFrame;
    auto* holder = new std::shared_ptr<ScriptWait>(wait);
    if (inFirstChildFrame) {
        GVariantBuilder arguments;
        g_variant_builder_init(&arguments, G_VARIANT_TYPE("a{sv}"));
        g_variant_builder_add(&arguments, "{sv}", "script", TextVariant(script));
        webkit_web_view_call_async_javascript_function(view, zivo::bridge::kEvaluateInFirstChild, -1,
                                                       g_variant_builder_end(&arguments), nullptr, nullptr, cancellable,
                                                       onScriptFinished, holder);
    } else {
        const std::string valid = zivo::bridge::ValidUtf8(script);
        webkit_web_view_evaluate_javascript(view, valid.c_str(), -1, nullptr, nullptr, cancellable, onScriptFinished,
                                            holder);
    }

    GMainContext* context = g_main_context_default();
    GSource* limit = g_timeout_source_new_seconds(limitSeconds);
    g_source_set_callback(limit, onWaitLimit, wait.get(), nullptr);
    g_source_attach(limit, context);
    while (!wait->done && !wait->timedOut && !(stopWaiting && stopWaiting())) g_main_context_iteration(context, TRUE);
    g_source_destroy(limit);
    g_source_unref(limit);
    if (wait->timedOut && !wait->done) {
        ZIVO_LOG(NorvUtils::kLogWarning, "WebViewDelegate", "A script gave no value within %u seconds", limitSeconds);
    }
    return wait->done ? wait->result : std::string();
}

}  // namespace zivo::engine::gtk
