// Diagnostics of the utility library: one sink per line, chosen as the caller's handle, else the
// process-wide host log function, else the process-wide logger object, else nothing.
#pragma once

#include "ZivoExport.h"

namespace NorvUtils {

// The host's log function: (level, module, component, "", "", printf format, arguments).
using HostLogFn = void (*)(int level, const char* module, const char* component, const char* reserved1,
                           const char* reserved2, const char* format, ...);

// A caller's logger; receives (level, "", component, format, arguments).
class ZIVO_EXPORT Logger {
public:
    virtual ~Logger();
    // Receives one line: the level, "", the component and a printf format with its arguments.
    virtual void log(int level, const char* module, const char* component, const char* format, ...)
        __attribute__((format(printf, 5, 6))) = 0;
};

// The levels of a log line.
enum LogLevel : int { kLogTrace = 10, kLogDebug = 20, kLogInfo = 30, kLogWarning = 40, kLogError = 50 };

// Stores both pointers process-wide for the utility library's diagnostics. Always true.
ZIVO_EXPORT bool SetLogger(void* logFunction, void* loggerObject);

// Where one line goes: the logger object when set, else the host function.
struct LogSink {
    Logger* logger = nullptr;      // the caller's or the process-wide logger object
    HostLogFn function = nullptr;  // the process-wide host log function
};

// The sink of one line: `handle` when set, else the host log function, else the process-wide logger.
ZIVO_EXPORT LogSink ChooseLogSink(Logger* handle) noexcept;

inline constexpr const char* kUtilsModuleName = "NorvUtils";  // the module name of the utility library's lines

}  // namespace NorvUtils

// Logs through the chosen sink; the format is checked against its arguments at compile time.
#define NORV_UTILS_LOG(handle, level, component, ...)                                                     \
    do {                                                                                                  \
        const ::NorvUtils::LogSink norvSink_ = ::NorvUtils::ChooseLogSink(handle);                        \
        if (norvSink_.logger) {                                                                           \
            norvSink_.logger->log((level), "", (component), __VA_ARGS__);                                 \
        } else if (norvSink_.function) {                                                                  \
            if (false) ::NorvUtils::detail::checkFormat(__VA_ARGS__);                                     \
            norvSink_.function((level), ::NorvUtils::kUtilsModuleName, (component), "", "", __VA_ARGS__); \
        }                                                                                                 \
    } while (0)

namespace NorvUtils::detail {
// Checks a format against its arguments at compile time; never called.
inline void checkFormat(const char*, ...) __attribute__((format(printf, 1, 2)));
inline void checkFormat(const char*, ...) {}
}  // namespace NorvUtils::detail
