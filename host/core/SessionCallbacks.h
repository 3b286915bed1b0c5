// The C callbacks handed to the library and their routing to the current session (internal).
#pragma once

#include "frame/HostInterface.h"

namespace zivo::host {
class HostSession;
}

namespace zivo::host::detail {

struct SessionCallbacks {
    static void makeCurrent(HostSession* session) noexcept;
    // Stops routing to `session` if it is current; waits for callbacks already inside it.
    static void forget(const HostSession* session) noexcept;
    static bool isCurrent(const HostSession* session) noexcept;

    static const char* sendMessage(const MessageStruct* message, FreeFn* freeSlot) noexcept;
    static void logMessage(int level, const char* module, const char* component, const char* reserved1,
                           const char* reserved2, const char* format, ...) noexcept;
    static bool freeReply(const void* block) noexcept;
};

}  // namespace zivo::host::detail
