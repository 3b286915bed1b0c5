// The bridge user script, put together for the view's object name, and the literals it is made of.
#include "htmlview/bridge/BridgeScripts.h"

#include <cstdio>

#include "htmlview/bridge/BridgeProtocol.h"

namespace zivo::bridge {

namespace {

// The builtins the script calls once the page's scripts run, taken before any of them can replace
// one; everything later calls these, through the `apply` taken here. A platform attribute is read
// with its prototype's own getter, so an event or element the page shadowed, or whose prototype
// accessor it replaced, still gives the engine's value; one of another type reads as undefined.
const char* kBuiltins =
    "  var apply = Reflect.apply, create = Object.create, describe = Object.getOwnPropertyDescriptor;\n"
    "  var isPrototypeOf = Object.prototype.isPrototypeOf, stringify = JSON.stringify, toText = String;\n"
    "  var NativeError = Error, errorPrototype = Error.prototype;\n"
    "  var indexOf = String.prototype.indexOf, lastIndexOf = String.prototype.lastIndexOf;\n"
    "  var slice = String.prototype.slice, exec = RegExp.prototype.exec;\n"
    "  var isA = function (prototype, value) { return apply(isPrototypeOf, prototype, [value]); };\n"
    "  var getter = function (type, name) {\n"
    "    var found = describe(type.prototype, name);\n"
    "    return found && found.get;\n"
    "  };\n"
    "  var read = function (get, object) {\n"
    "    try { return apply(get, object, []); } catch (e) { return undefined; }\n"
    "  };\n";

// The bridge object and the window property that holds it, neither of which a page script can
// change: the property cannot be redefined or deleted and its setter keeps the object (so that a
// strict-mode page's fallback `JSObject = JSObject || stub` does not throw; an assignment of anything
// else is warned about once per document), and the object keeps every method whatever is assigned,
// defined or deleted on it. Its handler and method cache have no prototype, through which a page
// could add traps or reach into the cache, and an argument the page did not pass is undefined, never
// what a prototype holds under its index.
std::string bridgeObject(const std::string& consoleMethod, std::string_view jsObjectName) {
    const std::string warning = JavaScriptStringLiteral(": the page tried to replace window." +
                                                        std::string(jsObjectName) + ": the assignment was ignored");
    return "  var methods = create(null);\n"
           "  var bridge = new Proxy(create(null), {\n"
           "    __proto__: null,\n"
           "    get: function (target, method) {\n"
           "      if (typeof method !== 'string' || method === " +
           consoleMethod +
           ") return undefined;\n"
           "      var call = methods[method];\n"
           "      if (!call) {\n"
           "        call = function () {\n"
           "          var count = arguments.length;\n"
           "          send(method, count, count > 0 ? arguments[0] : undefined,\n"
           "               count > 1 ? arguments[1] : undefined);\n"
           "          return null;\n"
           "        };\n"
           "        methods[method] = call;\n"
           "      }\n"
           "      return call;\n"
           "    },\n"
           "    set: function () { return true; },\n"
           "    defineProperty: function () { return false; },\n"
           "    deleteProperty: function () { return true; }\n"
           "  });\n"
           "  var warned = false;\n"
           "  Object.defineProperty(window, " +
           JavaScriptStringLiteral(jsObjectName) +
           ", {\n"
           "    get: function () { return bridge; },\n"
           "    set: function (value) {\n"
           "      if (value === bridge || warned) return;\n"
           "      warned = true;\n"
           "      send(" +
           consoleMethod + ", 2, " + JavaScriptStringLiteral(kExtensionWarningKind) + ", location.href + " + warning +
           ");\n"
           "    },\n"
           "    configurable: false,\n"
           "    enumerable: false\n"
           "  });\n";
}

// The part of the bridge user script that forwards the page's console, uncaught exceptions and
// unhandled rejections through `send`.
std::string consoleForwarding(const std::string& consoleMethod) {
    // The caller's frame in a JavaScriptCore stack line is "function@url:line:column", the third
    // line: below this function and the console method.
    return "  var column = /:\\d+$/;\n"
           "  var caller = function () {\n"
           "    var stack = new NativeError().stack;\n"
           "    var text = typeof stack === 'string' ? stack : '';\n"
           "    var start = apply(indexOf, text, ['\\n']);\n"
           "    if (start >= 0) start = apply(indexOf, text, ['\\n', start + 1]);\n"
           "    if (start < 0) return '';\n"
           "    var end = apply(indexOf, text, ['\\n', start + 1]);\n"
           "    var frame = apply(slice, text, [start + 1, end < 0 ? text.length : end]);\n"
           "    frame = apply(slice, frame, [apply(lastIndexOf, frame, ['@']) + 1]);\n"
           "    var found = apply(exec, column, [frame]);\n"
           "    return found ? apply(slice, frame, [0, found.index]) : frame;\n"
           "  };\n"
           "  var show = function (value) {\n"
           "    if (typeof value === 'string' || isA(errorPrototype, value)) return toText(value);\n"
           "    try { var json = stringify(value); if (json !== undefined) return json; } catch (e) {}\n"
           "    return toText(value);\n"
           "  };\n"
           "  var forward = function (kind, source, values) {\n"
           "    try {\n"
           "      var text = '';\n"
           "      for (var i = 0; i < values.length; ++i) text += (i > 0 ? ' ' : '') + show(values[i]);\n"
           "      send(" +
           consoleMethod +
           ", 2, kind, source + ': ' + text);\n"
           "    } catch (e) {}\n"
           "  };\n"
           "  var pageConsole = console;\n"
           "  ['error', 'warn', 'info', 'log', 'debug'].forEach(function (kind) {\n"
           "    var original = pageConsole[kind];\n"
           "    pageConsole[kind] = function () {\n"
           "      forward(kind, caller(), arguments);\n"
           "      if (typeof original === 'function') return apply(original, pageConsole, arguments);\n"
           "    };\n"
           "  });\n"
           "  var errorMessage = getter(ErrorEvent, 'message'), errorFile = getter(ErrorEvent, 'filename');\n"
           "  var errorLine = getter(ErrorEvent, 'lineno'), errorValue = getter(ErrorEvent, 'error');\n"
           "  var rejectionReason = getter(PromiseRejectionEvent, 'reason');\n"
           "  addEventListener('error', function (event) {\n"
           "    var message = read(errorMessage, event), file = read(errorFile, event);\n"
           "    var text = typeof message === 'string' && message ? message : read(errorValue, event);\n"
           "    if (text === 'Script error.' && !file && location.protocol === 'file:') {\n"
           "      text += ' (the engine withholds what and where for the errors of file: pages; served over http, '\n"
           "            + 'for example by the page server of zivo-host run, the page shows them)';\n"
           "    }\n"
           "    forward('exception', (file || location.href) + ':' + (read(errorLine, event) || 0), [text]);\n"
           "  });\n"
           "  addEventListener('unhandledrejection', function (event) {\n"
           "    var reason = read(rejectionReason, event);\n"
           "    var source = reason && reason.sourceURL ? reason.sourceURL + ':' + (reason.line || 0)\n"
           "                                            : location.href;\n"
           "    forward('rejection', source, [reason]);\n"
           "  });\n";
}

// The scripts and style sheets a page asked for and did not get, said where the engine keeps its own
// reason to itself or words it as a script error nobody sees. `refused` holds what the policy part
// below reported already.
const char* kUnusedResources =
    "  var refused = create(null);\n"
    "  var eventTarget = getter(Event, 'target');\n"
    "  var scriptPrototype = HTMLScriptElement.prototype, scriptSource = getter(HTMLScriptElement, 'src');\n"
    "  var linkPrototype = HTMLLinkElement.prototype, linkTarget = getter(HTMLLinkElement, 'href');\n"
    "  var timing = performance, entriesByName = Performance.prototype.getEntriesByName;\n"
    "  var transferSize = getter(PerformanceResourceTiming, 'transferSize');\n"
    "  var decodedBodySize = getter(PerformanceResourceTiming, 'decodedBodySize');\n"
    "  addEventListener('error', function (event) {\n"
    "    var element = read(eventTarget, event);\n"
    "    var script = isA(scriptPrototype, element);\n"
    "    var what = script ? 'script' : isA(linkPrototype, element) ? 'style sheet or preload' : '';\n"
    "    var url = what ? toText(read(script ? scriptSource : linkTarget, element) || '') : '';\n"
    "    if (!url || refused[url]) return;\n"
    "    var received = false;\n"
    "    try {\n"
    "      var entries = apply(entriesByName, timing, [url]);\n"
    "      var entry = entries.length > 0 ? entries[entries.length - 1] : undefined;\n"
    "      received = !!entry && (read(transferSize, entry) > 0 || read(decodedBodySize, entry) > 0);\n"
    "    } catch (e) {}\n"
    "    forward('resource-error', location.href, ['the ' + what + ' ' + url + ' was not used: ' +\n"
    "            (received ? 'the engine refused what the server sent (for a script, a type that is not a '\n"
    "                        + 'JavaScript type; or a failed integrity check)'\n"
    "                      : 'it did not load or was blocked')]);\n"
    "  }, true);\n";

// What the page's content security policy refused, for private sessions, where the engine keeps its
// console to itself. The engine may report one refusal twice (its preload scan and the element).
const char* kPolicyRefusals =
    "  var violation = function (name) { return getter(SecurityPolicyViolationEvent, name); };\n"
    "  var blockedURI = violation('blockedURI'), disposition = violation('disposition');\n"
    "  var violatedDirective = violation('violatedDirective'), sourceFile = violation('sourceFile');\n"
    "  var lineNumber = violation('lineNumber');\n"
    "  addEventListener('securitypolicyviolation', function (event) {\n"
    "    var blocked = read(blockedURI, event) || 'inline';\n"
    "    var report = read(disposition, event) === 'report';\n"
    "    var directive = read(violatedDirective, event);\n"
    "    var key = blocked + ' ' + directive + ' ' + report;\n"
    "    if (refused[key]) return;\n"
    "    refused[key] = true;\n"
    "    refused[blocked] = true;\n"
    "    forward(report ? 'security-warn' : 'security-error',\n"
    "            (read(sourceFile, event) || location.href) + ':' + (read(lineNumber, event) || 0),\n"
    "            ['Content Security Policy ' + (report ? 'would refuse ' : 'refused ') + blocked +\n"
    "             ' (directive \"' + directive + '\")']);\n"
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
           "  if (typeof send !== 'function') return;\n" +
           kBuiltins + bridgeObject(consoleMethod, jsObjectName) + consoleForwarding(consoleMethod) + kUnusedResources +
           (engineConsoleHidden ? kPolicyRefusals : "") + "})();\n";
}

}  // namespace zivo::bridge
