// Process-wide sinks of the utility library's diagnostics.
#include "utils/log/UtilsLog.h"

#include <atomic>

namespace NorvUtils {

namespace {
std::atomic<HostLogFn> gLogFunction{nullptr};
std::atomic<Logger*> gLoggerObject{nullptr};
}  // namespace

Logger::~Logger() = default;

bool SetLogger(void* logFunction, void* loggerObject) {
    gLogFunction.store(reinterpret_cast<HostLogFn>(logFunction));
    gLoggerObject.store(static_cast<Logger*>(loggerObject));
    return true;
}

LogSink ChooseLogSink(Logger* handle) noexcept {
    LogSink sink;
    if (handle) {
        sink.logger = handle;
    } else if (HostLogFn fn = gLogFunction.load()) {
        sink.function = fn;
    } else {
        sink.logger = gLoggerObject.load();
    }
    return sink;
}

}  // namespace NorvUtils
