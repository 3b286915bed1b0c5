// Script runs from native code into a view's page: the page's global function called with two texts
// as real arguments (no script text is made from them), and a script whose result is waited for.
// Main thread only.
#pragma once

#include "htmlview/engine/gtk/Toolkit.h"

#include <functional>
#include <string>

namespace zivo::engine::gtk {

// A string variant of the text, made valid UTF-8 where it is not (floating).
GVariant* TextVariant(const std::string& text);
// A byte string variant ("ay") of the text made valid UTF-8, keeping the text itself as its data.
GVariant* Utf8BytesVariant(std::string&& text);

// Calls window[functionName](name, data) in the main frame; a page without the function ignores it.
// Calls are delivered in the order made.
void CallPageFunction(WebKitWebView* view, const std::string& functionName, const std::string& name,
                      const std::string& data);

// Runs the script in the main frame, or in the first child frame when that frame is of the page's
// origin, and waits for its value while the main context keeps running. The main frame's strings,
// numbers and booleans come back as text; a child frame's strings only; anything else, a failure,
// a cancellation or `stopWaiting` answering true gives "". The wait ends after `limitSeconds`.
std::string RunScriptAndWait(WebKitWebView* view, GCancellable* cancellable, const std::string& script,
                             bool inFirstChildFrame, const std::function<bool()>& stopWaiting, unsigned limitSeconds);

}  // namespace zivo::engine::gtk
