#include "htmlview/engine/gtk/ScriptBridge.h"

#include <array>
#include <cstdio>

#include "frame/FrameLog.h"
#include "htmlview/engine/webext/ExtensionProtocol.h"

namespace NorvUtils::UIUtils {

namespace {

struct LogMethod {
    std::string_view name;
    int level;
};

constexpr std::array<LogMethod, 5> kLogMethods = {{
    {"logError", NorvUtils::kLogError},
    {"logWarn", NorvUtils::kLogWarning},
    {"logInfo", NorvUtils::kLogInfo},
    {"logDebug", NorvUtils::kLogDebug},
    {"logTrace", NorvUtils::kLogTrace},
}};

}  // namespace

BridgeMethod ResolveBridgeMethod(std::string_view method, std::string_view messageFromHtmlFnName) {
    if (method == messageFromHtmlFnName) return {BridgeMethod::Action::SendMessage, 0};
    for (const LogMethod& log : kLogMethods) {
        if (method == log.name) return {BridgeMethod::Action::Log, log.level};
    }
    return {};
}

void DispatchPageCall(const HtmlViewInitData& data, const std::string& method, const std::string& first,
                      const std::string& second) {
    const BridgeMethod resolved = ResolveBridgeMethod(method, data.messageFromHtmlFnName);
    switch (resolved.action) {
        case BridgeMethod::Action::SendMessage:
            if (data.messageCallbackFnPtr) data.messageCallbackFnPtr(first, second, data.callbackContext);
            break;
        case BridgeMethod::Action::Log:
            ZIVO_LOG(resolved.logLevel, "JS", "%s", first.c_str());
            break;
        case BridgeMethod::Action::Ignore:
            break;
    }
}

std::string JavaScriptStringLiteral(std::string_view text) {
    std::string literal = "\"";
    for (size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte == '"' || byte == '\\') {
            literal += '\\';
            literal += text[i];
        } else if (byte < 0x20 || byte == 0x7f) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            literal += escaped;
        } else if (text.substr(i, 3) == "\xe2\x80\xa8" || text.substr(i, 3) == "\xe2\x80\xa9") {
            // U+2028 and U+2029 end a line for older parsers.
            literal += text[i + 2] == '\xa8' ? "\\u2028" : "\\u2029";
            i += 2;
        } else {
            literal += text[i];
        }
    }
    return literal + "\"";
}

std::string BridgeUserScript(std::string_view jsObjectName) {
    const std::string sender = JavaScriptStringLiteral(zivo::webext::kSenderProperty);
    return "(function () {\n"
           "  'use strict';\n"
           "  var send = window[" + sender + "];\n"
           "  try { delete window[" + sender + "]; } catch (e) {}\n"
           "  if (typeof send !== 'function') return;\n"
           "  var methods = new Map();\n"
           "  var bridge = new Proxy(Object.create(null), {\n"
           "    get: function (target, method) {\n"
           "      if (typeof method !== 'string') return undefined;\n"
           "      var call = methods.get(method);\n"
           "      if (!call) {\n"
           "        call = function () { send(method, arguments.length, arguments[0], arguments[1]); return null; };\n"
           "        methods.set(method, call);\n"
           "      }\n"
           "      return call;\n"
           "    }\n"
           "  });\n"
           "  Object.defineProperty(window, " + JavaScriptStringLiteral(jsObjectName) +
           ", { value: bridge, writable: true, configurable: true, enumerable: false });\n"
           "})();\n";
}

std::string DragRuleUserScript() {
    return "addEventListener('dragstart', function (event) {\n"
           "  var node = event.target;\n"
           "  var element = node && node.nodeType === 1 ? node : node && node.parentElement;\n"
           "  if (!element || !element.closest('[draggable=\"true\"]')) event.preventDefault();\n"
           "}, true);\n";
}

}  // namespace NorvUtils::UIUtils
