// The callbacks hold the routing lock for their whole run, so a session cannot go away under a
// callback from another thread; they never call into the library, so holding it cannot deadlock.
#include "core/SessionCallbacks.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

#include "core/HostSession.h"

namespace zivo::host::detail {

namespace {

std::mutex gRouteMutex;
HostSession* gCurrent = nullptr;

std::string formatText(const char* format, va_list arguments) {
    if (!format) return {};
    char small[512];
    va_list copy;
    va_copy(copy, arguments);
    const int length = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    if (length < 0) return {};
    if (static_cast<std::size_t>(length) < sizeof small) return std::string(small, static_cast<std::size_t>(length));
    std::string text(static_cast<std::size_t>(length), '\0');
    std::vsnprintf(text.data(), text.size() + 1, format, arguments);
    return text;
}

}  // namespace

void SessionCallbacks::makeCurrent(HostSession* session) noexcept {
    std::lock_guard lock(gRouteMutex);
    gCurrent = session;
}

void SessionCallbacks::forget(const HostSession* session) noexcept {
    std::lock_guard lock(gRouteMutex);
    if (gCurrent == session) gCurrent = nullptr;
}

bool SessionCallbacks::isCurrent(const HostSession* session) noexcept {
    std::lock_guard lock(gRouteMutex);
    return gCurrent == session;
}

const char* SessionCallbacks::sendMessage(const MessageStruct* message, FreeFn* freeSlot) noexcept {
    try {
        std::lock_guard lock(gRouteMutex);
        return gCurrent ? gCurrent->answer(message, freeSlot) : nullptr;
    } catch (...) {
        return nullptr;
    }
}

void SessionCallbacks::logMessage(int level, const char* module, const char* component, const char* reserved1,
                                  const char* reserved2, const char* format, ...) noexcept {
    va_list arguments;
    va_start(arguments, format);
    try {
        RecordedLog log;
        log.level = level;
        log.module = copyText(module);
        log.component = copyText(component);
        log.reserved1 = copyText(reserved1);
        log.reserved2 = copyText(reserved2);
        log.format = copyText(format);
        log.text = formatText(format, arguments);
        std::lock_guard lock(gRouteMutex);
        if (gCurrent) gCurrent->recordLog(std::move(log));
    } catch (...) {
        // A log line is not worth failing the library's call for.
    }
    va_end(arguments);
}

bool SessionCallbacks::freeReply(const void* block) noexcept {
    try {
        std::lock_guard lock(gRouteMutex);
        return gCurrent && gCurrent->releaseReply(block);
    } catch (...) {
        return false;
    }
}

}  // namespace zivo::host::detail
