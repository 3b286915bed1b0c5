#include "htmlview/engine/gtk/ScriptBridge.h"

#include <array>
#include <cstdio>

#include "utils/log/ZivoLog.h"
#include "htmlview/engine/PageCallChecks.h"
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

struct ConsoleKind {
    std::string_view name;
    int level;
    const char* label;
};

constexpr std::array<ConsoleKind, 7> kConsoleKinds = {{
    {"error", NorvUtils::kLogError, "console.error"},
    {"warn", NorvUtils::kLogWarning, "console.warn"},
    {"info", NorvUtils::kLogInfo, "console.info"},
    {"log", NorvUtils::kLogDebug, "console.log"},
    {"debug", NorvUtils::kLogTrace, "console.debug"},
    {"exception", NorvUtils::kLogError, "uncaught exception"},
    {"rejection", NorvUtils::kLogError, "unhandled rejection"},
}};

// first: the kind; second: "source:line: text", as the bridge script writes them.
void logConsoleLine(const BridgeFrame& call, PageCallLog& log) {
    for (const ConsoleKind& kind : kConsoleKinds) {
        if (call.first != kind.name) continue;
        if (log.admitConsoleLine()) ZIVO_LOG(kind.level, "JS", "%s %s", kind.label, std::string(call.second).c_str());
        return;
    }
}

}  // namespace

BridgeMethod ResolveBridgeMethod(std::string_view method, std::string_view messageFromHtmlFnName) {
    if (method == messageFromHtmlFnName) return {BridgeMethod::Action::SendMessage, 0};
    for (const LogMethod& log : kLogMethods) {
        if (method == log.name) return {BridgeMethod::Action::Log, log.level};
    }
    return {};
}

void DispatchPageCall(const HtmlViewInitData& data, const BridgeFrame& call, PageCallLog& log) {
    if (call.method == kConsoleMethod) {
        logConsoleLine(call, log);
        return;
    }
    const BridgeMethod resolved = ResolveBridgeMethod(call.method, data.messageFromHtmlFnName);
    switch (resolved.action) {
        case BridgeMethod::Action::SendMessage:
            if (const char* why =
                    WhyNotACommandCall(call.argumentCount, call.firstWasText, call.secondWasText, call.second)) {
                LogMalformedPageCall(call.method, why);
            }
            if (data.messageCallbackFnPtr) data.messageCallbackFnPtr(call.first, call.second, data.callbackContext);
            break;
        case BridgeMethod::Action::Log:
            ZIVO_LOG(resolved.logLevel, "JS", "%s", call.first.c_str());
            break;
        case BridgeMethod::Action::Ignore:
            if (log.firstUnknownCall(call.method)) {
                ZIVO_LOG(NorvUtils::kLogWarning, "JS",
                         "The page called %s.%s, a method the bridge does not know: it did nothing",
                         data.jsObjectName.c_str(), call.method.c_str());
            }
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
    const std::string consoleMethod = JavaScriptStringLiteral(kConsoleMethod);
    return "(function () {\n"
           "  'use strict';\n"
           "  var send = window[" +
           sender +
           "];\n"
           "  try { delete window[" +
           sender +
           "]; } catch (e) {}\n"
           "  if (typeof send !== 'function') return;\n"
           "  var methods = new Map();\n"
           "  var bridge = new Proxy(Object.create(null), {\n"
           "    get: function (target, method) {\n"
           "      if (typeof method !== 'string' || method === " +
           consoleMethod +
           ") return undefined;\n"
           "      var call = methods.get(method);\n"
           "      if (!call) {\n"
           "        call = function () { send(method, arguments.length, arguments[0], arguments[1]); return null; };\n"
           "        methods.set(method, call);\n"
           "      }\n"
           "      return call;\n"
           "    }\n"
           "  });\n"
           "  Object.defineProperty(window, " +
           JavaScriptStringLiteral(jsObjectName) +
           ", { value: bridge, writable: true, configurable: true, enumerable: false });\n" +
           ConsoleForwarding(consoleMethod) + "})();\n";
}

std::string ConsoleForwarding(const std::string& consoleMethodLiteral) {
    // The caller's frame in a JavaScriptCore stack line is "function@url:line:column".
    return "  var caller = function () {\n"
           "    var frame = String(new Error().stack || '').split('\\n')[2] || '';\n"
           "    return frame.slice(frame.lastIndexOf('@') + 1).replace(/:\\d+$/, '');\n"
           "  };\n"
           "  var show = function (value) {\n"
           "    if (typeof value === 'string' || value instanceof Error) return String(value);\n"
           "    try { var json = JSON.stringify(value); if (json !== undefined) return json; } catch (e) {}\n"
           "    return String(value);\n"
           "  };\n"
           "  var forward = function (kind, source, values) {\n"
           "    try {\n"
           "      var text = Array.prototype.map.call(values, show).join(' ');\n"
           "      send(" +
           consoleMethodLiteral +
           ", 2, kind, source + ': ' + text);\n"
           "    } catch (e) {}\n"
           "  };\n"
           "  ['error', 'warn', 'info', 'log', 'debug'].forEach(function (kind) {\n"
           "    var original = console[kind];\n"
           "    console[kind] = function () {\n"
           "      forward(kind, caller(), arguments);\n"
           "      if (typeof original === 'function') return original.apply(console, arguments);\n"
           "    };\n"
           "  });\n"
           "  addEventListener('error', function (event) {\n"
           "    forward('exception', (event.filename || location.href) + ':' + (event.lineno || 0),\n"
           "            [typeof event.message === 'string' && event.message ? event.message : event.error]);\n"
           "  });\n"
           "  addEventListener('unhandledrejection', function (event) {\n"
           "    var reason = event.reason;\n"
           "    var source = reason && reason.sourceURL ? reason.sourceURL + ':' + (reason.line || 0)\n"
           "                                            : location.href;\n"
           "    forward('rejection', source, [reason]);\n"
           "  });\n";
}

std::string DragRuleUserScript() {
    return "addEventListener('dragstart', function (event) {\n"
           "  var node = event.target;\n"
           "  var element = node && node.nodeType === 1 ? node : node && node.parentElement;\n"
           "  if (!element || !element.closest('[draggable=\"true\"]')) event.preventDefault();\n"
           "}, true);\n";
}

}  // namespace NorvUtils::UIUtils
