// The host log function as the applet's own code uses it: module "ZIVO", nothing logged before
// initialize delivers the function.
#pragma once

#include <atomic>

#include "frame/HostInterface.h"

extern std::atomic<LogMessageFn> kLogMessageFnPtr;
extern const char* const kModuleName;

namespace zivo::detail {
inline void checkLogFormat(const char*, ...) __attribute__((format(printf, 1, 2)));
inline void checkLogFormat(const char*, ...) {}
}  // namespace zivo::detail

#define ZIVO_LOG(level, component, ...)                                                   \
    do {                                                                                  \
        if (LogMessageFn zivoLogFn_ = kLogMessageFnPtr.load(std::memory_order_acquire)) { \
            if (false) ::zivo::detail::checkLogFormat(__VA_ARGS__);                       \
            zivoLogFn_((level), kModuleName, (component), "", "", __VA_ARGS__);           \
        }                                                                                 \
    } while (0)
