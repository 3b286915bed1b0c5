// Every script of the page bridge, one named text each: what the web process extension runs in a
// frame's two script worlds, the user scripts the view adds to its pages, and the function bodies
// the view calls in its page. The fixed texts live here, so the extension, which links nothing of
// the library, takes them from this header alone; the user script, made for the view's object
// name, is put together in BridgeScripts.cpp.
#pragma once

#include <string>
#include <string_view>

namespace zivo::bridge {

// Web process, the bridge's own script world of each frame, at each new window object, where no
// page script can see or replace anything it uses. Handed the frame's poster to the view, it
// reports a child frame's trusted load events (a page cannot dispatch one itself) and returns the
// sender for the page's world when the frame may use the bridge: the top-level document, or a
// frame of its origin (reading top's location throws otherwise); else null.
//
// The sender passes texts only; anything else the page hands over counts as "", and the frame says
// so. A lone surrogate becomes U+FFFD (the lengths stay): the engine's UTF-8 of the frame would end
// at it. The frame is made well-formed as a whole, in the one pass that also flattens it for the
// post, unless a part ends with a high surrogate: the next part's low one would pair with it there,
// so each part is then made well-formed on its own.
inline constexpr const char* kBridgeWorldSetUp =
    "(function (mainFrame, post) {"
    "  if (!mainFrame) {"
    "    addEventListener('load', function (event) {"
    "      if (event.isTrusted) post('l\\n' + location.href);"
    "    }, true);"
    "  }"
    "  var sameOrigin;"
    "  try { sameOrigin = window.top === window || window.top.location.origin === window.location.origin; }"
    "  catch (e) { sameOrigin = false; }"
    "  if (sameOrigin !== true) return null;"
    "  var origin = String(location.origin);"
    "  var endsHigh = function (text) {"
    "    var last = text.charCodeAt(text.length - 1);"
    "    return last >= 0xD800 && last <= 0xDBFF;"
    "  };"
    "  return function (method, count, first, second) {"
    "    if (typeof method !== 'string') return;"
    "    var a = typeof first === 'string' ? first : '';"
    "    var b = typeof second === 'string' ? second : '';"
    "    var head = 'c' + count + ' ' + (typeof first === 'string' ? 's' : 'x') +"
    "               (typeof second === 'string' ? 's' : 'x') + ' ' + method.length + ' ' + a.length + ' ' +"
    "               origin.length + '\\n' + origin;"
    "    if (endsHigh(method) || endsHigh(a)) {"
    "      post(head + method.toWellFormed() + a.toWellFormed() + b.toWellFormed());"
    "    } else {"
    "      post((head + method + a + b).toWellFormed());"
    "    }"
    "  };"
    "})";

// Web process, the page's own script world of each frame, at each new window object and before any
// page script, with that world's own Reflect.apply, Object.defineProperty and window, which no page
// script can replace. It puts the sender (when there is one) where BridgeUserScript takes it, and
// returns the caller of the page function that the view's kToPageMessageName messages use: the
// function is looked up at each call, as the page may define it at any time; a page without it
// gets nothing, and the caller answers false.
inline constexpr const char* kPageWorldSetUp =
    "(function (apply, defineProperty, window) {"
    "  return function (send, name) {"
    "    if (send) defineProperty(window, name, { value: send, configurable: true, writable: false, enumerable: false "
    "});"
    "    return function (functionName, messageName, data) {"
    "      var target = window[functionName];"
    "      if (typeof target !== 'function') return false;"
    "      apply(target, window, [messageName, data]);"
    "      return true;"
    "    };"
    "  };"
    "})(Reflect.apply, Object.defineProperty, window)";

// User script of every view, all frames, at document start: publishes the bridge object as
// window[jsObjectName], which turns every method call of the page into a call of the sender, and
// forwards the page's console, uncaught exceptions and unhandled rejections to the host's log.
// Frames the extension has given no sender get nothing. It also reports the scripts and style sheets
// the page did not get, and, where the engine keeps its own console messages to itself
// (`engineConsoleHidden`: private sessions), what the page's content security policy refused.
// The page can neither replace, redefine nor delete the property or the object's methods (an
// assignment of anything but the object is warned about once per document), and the builtins the
// script calls once the page runs are the ones it took at its start: a page that replaces them
// changes nothing of it.
std::string BridgeUserScript(std::string_view jsObjectName, bool engineConsoleHidden);

// User script of views with the UI delegate, all frames, at document start: only elements the page
// made draggable start a drag.
inline constexpr const char* kDragRuleUserScript =
    "addEventListener('dragstart', function (event) {\n"
    "  var node = event.target;\n"
    "  var element = node && node.nodeType === 1 ? node : node && node.parentElement;\n"
    "  if (!element || !element.closest('[draggable=\"true\"]')) event.preventDefault();\n"
    "}, true);\n";

// Function body the view runs in the main frame when its web process has no extension: calls the
// page function window[functionName](messageName, messageData) with the texts as real arguments,
// so no script text is ever made from a message.
inline constexpr const char* kCallPageFunction =
    "var target = window[functionName];\n"
    "if (typeof target === 'function') target.call(window, messageName, messageData);\n";

// Function body the view runs in the main frame to evaluate `script` in the first child frame: its
// string value, else null. Cross-origin frames refuse the eval, which ends as "".
inline constexpr const char* kEvaluateInFirstChild =
    "var child = window.frames[0];\n"
    "if (!child) return null;\n"
    "var value = child.eval(script);\n"
    "return typeof value === 'string' ? value : null;\n";

// A JavaScript string literal, quotes included, that reads back as `text`.
std::string JavaScriptStringLiteral(std::string_view text);

}  // namespace zivo::bridge
