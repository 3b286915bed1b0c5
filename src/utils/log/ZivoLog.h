// The library's own log lines (module "ZIVO"): they go to the host's log function once initialize
// has delivered it, and nowhere before.
#pragma once

#include <atomic>

#include "utils/log/UtilsLog.h"
#include "zivo.h"

// The host's log function, stored by initialize; null before it. The one copy of it: the utility
// library's lines read it here too once a manager is initialized with it (UtilsLogInternal.h).
extern std::atomic<NorvUtils::HostLogFn> kLogMessageFnPtr;
// The module name of every line ZIVO_LOG writes: "ZIVO".
extern const char* const kModuleName;

namespace zivo::detail {
// Does nothing: it lets the compiler check ZIVO_LOG's format against its arguments.
inline void checkLogFormat(const char*, ...) __attribute__((format(printf, 1, 2)));
inline void checkLogFormat(const char*, ...) {}
}  // namespace zivo::detail

// Logs a printf-style line at the level for the component through the host, when it gave a log function.
#define ZIVO_LOG(level, component, ...)                                                             \
    do {                                                                                            \
        if (::NorvUtils::HostLogFn zivoLogFn_ = kLogMessageFnPtr.load(std::memory_order_acquire)) { \
            if (false) ::zivo::detail::checkLogFormat(__VA_ARGS__);                                 \
            zivoLogFn_((level), kModuleName, (component), "", "", __VA_ARGS__);                     \
        }                                                                                           \
    } while (0)
