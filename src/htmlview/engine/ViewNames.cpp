/*
 * Asks the owner's stored lookup for a view's name; a missing lookup, a null context or a thrown
 * exception gives an empty string.
 */
#include "htmlview/engine/ViewNames.h"

#include <atomic>

namespace zivo::engine {

namespace {

std::atomic<ViewNamer> gNamer{nullptr};

}  // namespace

void SetViewNamer(ViewNamer namer) { gNamer.store(namer); }

std::string ViewName(void* callbackContext) {
    const ViewNamer namer = gNamer.load();
    if (!namer || !callbackContext) return {};
    try {
        return namer(callbackContext);
    } catch (...) {
        return {};
    }
}

}  // namespace zivo::engine
