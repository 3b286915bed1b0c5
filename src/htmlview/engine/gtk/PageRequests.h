// Everything a page can ask of the engine beyond its own view: script dialogs, printing, file
// choosers, colour choosers, fullscreen, window.open(), closing its window, permissions and
// downloads, and the authentication challenges its loads meet. The views run inside the host's own
// window, so none of the engine's own answers (a dialog, a window, a file written somewhere) may ever
// happen: each request is answered here, quietly, with a log line where the page asked. Main thread only.
#pragma once

#include "htmlview/engine/gtk/Toolkit.h"

#include "htmlview/engine/gtk/GObjectPtr.h"

namespace zivo::engine::gtk {

// Connects the view's handlers; they are disconnected with the other connections.
void AnswerPageRequests(WebKitWebView* view, SignalConnections& connections);

// Answers every authentication challenge that reaches it without credentials; connected after another
// handler (the proxy manager's), it answers what that one leaves.
void RefuseRemainingChallenges(WebKitWebView* view, SignalConnections& connections);

// Cancels every download of the session before anything is written; connected once per session.
void RefuseDownloads(GObject* source);

// A navigation whose response the engine cannot show would become a download: true when the
// decision was such a response and has been ignored.
bool IgnoreUnshowableResponse(WebKitPolicyDecision* decision, WebKitPolicyDecisionType type);

}  // namespace zivo::engine::gtk
