// Everything here runs in the bridge's script world, where page scripts can neither see nor replace
// anything. The frame's origin is judged there too: a frame may use the bridge when it is the
// top-level document or when the top-level document is of its origin (reading top's location
// throws otherwise). The sender handed to an allowed frame is a function of the bridge's world, so a
// page's call reaches the handler without leaving the script engine.
#include "htmlview/engine/webext/FrameBridge.h"

#include <string>

#include "htmlview/engine/webext/ExtensionGuard.h"
#include "htmlview/engine/webext/ExtensionProtocol.h"

namespace zivo::webext {

namespace {

std::string handlerExpression() {
    return std::string("window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.") +
           kBridgeHandlerName;
}

std::string sameOriginAsTopScript() {
    return "(function () {"
           "  if (!(" + handlerExpression() + ")) return false;"
           "  try { return window.top === window || window.top.location.origin === window.location.origin; }"
           "  catch (e) { return false; }"
           "})()";
}

// Reports trusted load events only: a page cannot dispatch one itself.
std::string loadReporterScript() {
    return "(function () {"
           "  var handler = " + handlerExpression() + ";"
           "  if (!handler) return;"
           "  addEventListener('load', function (event) {"
           "    if (event.isTrusted) handler.postMessage(['" + kFrameLoadedKind + "', location.href]);"
           "  }, true);"
           "})()";
}

// Only texts pass; anything else the page hands over counts as "".
std::string senderScript() {
    return "(function () {"
           "  var handler = " + handlerExpression() + ";"
           "  function text(value) { return typeof value === 'string' ? value : ''; }"
           "  return function (method, first, second) {"
           "    if (typeof method !== 'string') return;"
           "    handler.postMessage(['" + std::string(kPageCallKind) + "', method, text(first), text(second)]);"
           "  };"
           "})()";
}

constexpr const char* kSenderInstaller =
    "(function (send, name) {"
    "  Object.defineProperty(window, name, { value: send, configurable: true, writable: false, enumerable: false });"
    "})";

bool evaluatesToTrue(JSCContext* context, const std::string& script) {
    JSCValue* result = jsc_context_evaluate(context, script.c_str(), -1);
    const bool yes = result && jsc_value_is_boolean(result) && jsc_value_to_boolean(result);
    if (result) g_object_unref(result);
    return yes;
}

void evaluate(JSCContext* context, const std::string& script) {
    JSCValue* result = jsc_context_evaluate(context, script.c_str(), -1);
    if (result) g_object_unref(result);
}

void installSender(JSCContext* bridgeContext, WebKitFrame* frame) {
    JSCValue* sender = jsc_context_evaluate(bridgeContext, senderScript().c_str(), -1);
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

void setUpFrame(WebKitScriptWorld* bridgeWorld, WebKitFrame* frame) {
    if (!bridgeWorld || !frame) return;
    JSCContext* bridgeContext = webkit_frame_get_js_context_for_script_world(frame, bridgeWorld);
    if (!bridgeContext) return;
    const bool isMainFrame = webkit_frame_is_main_frame(frame);
    if (!isMainFrame) evaluate(bridgeContext, loadReporterScript());
    if (evaluatesToTrue(bridgeContext, sameOriginAsTopScript())) installSender(bridgeContext, frame);
    jsc_context_clear_exception(bridgeContext);
    g_object_unref(bridgeContext);
}

}  // namespace

void SetUpFrame(WebKitScriptWorld* bridgeWorld, WebKitFrame* frame) {
    Guarded([&] { setUpFrame(bridgeWorld, frame); });
}

}  // namespace zivo::webext
