// The bridge user script, put together for the view's object name, and the literals it is made of.
#include "htmlview/bridge/BridgeScripts.h"

#include <cstdio>

#include "htmlview/bridge/BridgeProtocol.h"

namespace zivo::bridge {

namespace {

// The part of the bridge user script that forwards the page's console, uncaught exceptions and
// unhandled rejections through `send`.
std::string consoleForwarding(const std::string& consoleMethodLiteral) {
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
           "    var text = typeof event.message === 'string' && event.message ? event.message : event.error;\n"
           "    if (text === 'Script error.' && !event.filename && location.protocol === 'file:') {\n"
           "      text += ' (the engine withholds what and where for the errors of file: pages; served over http, '\n"
           "            + 'for example by the page server of zivo-host run, the page shows them)';\n"
           "    }\n"
           "    forward('exception', (event.filename || location.href) + ':' + (event.lineno || 0), [text]);\n"
           "  });\n"
           "  addEventListener('unhandledrejection', function (event) {\n"
           "    var reason = event.reason;\n"
           "    var source = reason && reason.sourceURL ? reason.sourceURL + ':' + (reason.line || 0)\n"
           "                                            : location.href;\n"
           "    forward('rejection', source, [reason]);\n"
           "  });\n";
}

// The scripts and style sheets a page asked for and did not get, said where the engine keeps its own
// reason to itself or words it as a script error nobody sees. `refused` holds what the policy part
// below reported already.
const char* kUnusedResources =
    "  var refused = new Set();\n"
    "  addEventListener('error', function (event) {\n"
    "    var element = event.target;\n"
    "    var what = element instanceof HTMLScriptElement ? 'script'\n"
    "             : element instanceof HTMLLinkElement ? 'style sheet or preload' : '';\n"
    "    var url = what ? String(element.src || element.href || '') : '';\n"
    "    if (!url || refused.has(url)) return;\n"
    "    var received = false;\n"
    "    try {\n"
    "      var entry = performance.getEntriesByName(url).pop();\n"
    "      received = !!entry && (entry.transferSize > 0 || entry.decodedBodySize > 0);\n"
    "    } catch (e) {}\n"
    "    forward('resource-error', location.href, ['the ' + what + ' ' + url + ' was not used: ' +\n"
    "            (received ? 'the engine refused what the server sent (for a script, a type that is not a '\n"
    "                        + 'JavaScript type; or a failed integrity check)'\n"
    "                      : 'it did not load or was blocked')]);\n"
    "  }, true);\n";

// What the page's content security policy refused, for private sessions, where the engine keeps its
// console to itself. The engine may report one refusal twice (its preload scan and the element).
const char* kPolicyRefusals =
    "  addEventListener('securitypolicyviolation', function (event) {\n"
    "    var blocked = event.blockedURI || 'inline';\n"
    "    var report = event.disposition === 'report';\n"
    "    var key = blocked + ' ' + event.violatedDirective + ' ' + report;\n"
    "    if (refused.has(key)) return;\n"
    "    refused.add(key);\n"
    "    refused.add(blocked);\n"
    "    forward(report ? 'security-warn' : 'security-error',\n"
    "            (event.sourceFile || location.href) + ':' + (event.lineNumber || 0),\n"
    "            ['Content Security Policy ' + (report ? 'would refuse ' : 'refused ') + blocked +\n"
    "             ' (directive \"' + event.violatedDirective + '\")']);\n"
    "  }, true);\n";

}  // namespace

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

std::string BridgeUserScript(std::string_view jsObjectName, bool engineConsoleHidden) {
    const std::string sender = JavaScriptStringLiteral(kSenderProperty);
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
           consoleForwarding(consoleMethod) + kUnusedResources + (engineConsoleHidden ? kPolicyRefusals : "") +
           "})();\n";
}

}  // namespace zivo::bridge
