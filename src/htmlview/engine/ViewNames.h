// The names the owner of the views gives them (the applet: each view's instance id), so that the
// engine's own log lines about a view can say which one it is.
#pragma once

#include <string>

namespace zivo::engine {

// The owner's lookup from a view's callback context to its name; "" when it knows none.
using ViewNamer = std::string (*)(void* callbackContext);

// Set while the owner runs, cleared (null) when it stops; any thread.
void SetViewNamer(ViewNamer namer);

// The name of the view of `callbackContext`; "" without a namer or for a view the owner does not know.
std::string ViewName(void* callbackContext);

}  // namespace zivo::engine
