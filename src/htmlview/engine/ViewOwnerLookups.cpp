/*
 * Keeps the owner's two lookups in separate atomics and answers both queries through one helper,
 * which turns a missing lookup, a null context or an exception into an empty string.
 */
#include "htmlview/engine/ViewOwnerLookups.h"

#include <atomic>

namespace zivo::engine {

namespace {

using Lookup = std::string (*)(void*);

std::atomic<Lookup> gName{nullptr};
std::atomic<Lookup> gBridgeOrigins{nullptr};

std::string ask(const std::atomic<Lookup>& lookup, void* callbackContext) {
    // One load serves both the test and the call, so a concurrent clear cannot null the pointer in
    // between.
    const Lookup function = lookup.load();
    if (!function || !callbackContext) return {};
    try {
        return function(callbackContext);
    } catch (...) {
        return {};
    }
}

}  // namespace

void SetViewOwnerLookups(ViewOwnerLookups lookups) {
    gName.store(lookups.name);
    gBridgeOrigins.store(lookups.bridgeOrigins);
}

std::string ViewName(void* callbackContext) { return ask(gName, callbackContext); }

std::string BridgeOriginsOf(void* callbackContext) { return ask(gBridgeOrigins, callbackContext); }

}  // namespace zivo::engine
