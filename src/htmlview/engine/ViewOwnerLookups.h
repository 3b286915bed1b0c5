// What the owner of the views (the applet) knows of each and lends the engine: the view's name (its
// instance id), so that the engine's own log lines about a view can say which one it is, and the
// origins the view's bridge is for.
#pragma once

#include <string>

namespace zivo::engine {

// The owner's lookups from a view's callback context; each answers "" for a view it does not know.
struct ViewOwnerLookups {
    std::string (*name)(void* callbackContext) = nullptr;
    // The serialized origins the bridge is for, separated by one space; "" for every origin.
    std::string (*bridgeOrigins)(void* callbackContext) = nullptr;
};

// Set while the owner runs; cleared (both null) when it stops. Any thread.
void SetViewOwnerLookups(ViewOwnerLookups lookups);

// The name of the view of `callbackContext`; "" without a lookup or for a view the owner does not know.
std::string ViewName(void* callbackContext);
// The origins the bridge of that view is for; "" (every origin) likewise.
std::string BridgeOriginsOf(void* callbackContext);

}  // namespace zivo::engine
