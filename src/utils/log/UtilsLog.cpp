// Process-wide sinks of the utility library's diagnostics.
#include "utils/log/UtilsLog.h"

#include <atomic>

#include "utils/log/UtilsLogInternal.h"
#include "utils/log/ZivoLog.h"

namespace NorvUtils {

namespace {
std::atomic<HostLogFn> gLogFunction{nullptr};
std::atomic<Logger*> gLoggerObject{nullptr};
// Where the host function is read: SetLogger's own store, or initialize()'s (kLogMessageFnPtr).
std::atomic<const std::atomic<HostLogFn>*> gLogFunctionStore{&gLogFunction};
}  // namespace

Logger::~Logger() = default;

bool SetLogger(void* logFunction, void* loggerObject) {
    gLogFunction.store(reinterpret_cast<HostLogFn>(logFunction));
    gLogFunctionStore.store(&gLogFunction);
    gLoggerObject.store(static_cast<Logger*>(loggerObject));
    return true;
}

LogSink ChooseLogSink(Logger* handle) noexcept {
    LogSink sink;
    if (handle) {
        sink.logger = handle;
    } else if (HostLogFn fn = gLogFunctionStore.load()->load()) {
        sink.function = fn;
    } else {
        sink.logger = gLoggerObject.load();
    }
    return sink;
}

void detail::AdoptHostLogFunction(HostLogFn function) noexcept {
    if (function && function == kLogMessageFnPtr.load(std::memory_order_acquire)) {
        gLogFunctionStore.store(&kLogMessageFnPtr);
        gLoggerObject.store(nullptr);
    } else {
        SetLogger(reinterpret_cast<void*>(function), nullptr);
    }
}

}  // namespace NorvUtils
