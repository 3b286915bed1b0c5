// The library started as a host starts it, for targets that drive it through its entry points: views
// get a controller that does nothing (no display, no web process), so handlers and the views'
// callbacks run for real. Log lines are dropped.
#pragma once

#include "frame/HostInterface.h"
#include "htmlview/engine/HtmlViewTypes.h"

namespace zivo::fuzz {

// Starts the library once, with `send` as the host's message function; it is finalized at exit, as
// a host does before it ends. False when it would not start.
bool StartQuietLibrary(SendMessageFn send);

// What the library gave the view it made last ("CreateView"): the callbacks a page's calls reach.
const NorvUtils::UIUtils::HtmlViewInitData& LastViewData();

// A host message function that answers every request with nothing.
const char* AnswerNothing(const MessageStruct* message, FreeFn* freeSlot);

}  // namespace zivo::fuzz
