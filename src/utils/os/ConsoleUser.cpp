// Chooses between the system's console user and a source installed by tests.
#include "utils/os/ConsoleUser.h"

#include <mutex>
#include <utility>

namespace NorvUtils {

namespace {

std::mutex& SourceLock() {
    static std::mutex lock;
    return lock;
}

Testing::ConsoleUserSource& InstalledSource() {
    static Testing::ConsoleUserSource source;
    return source;
}

}  // namespace

bool GetConsoleUser(ConsoleUser& user) noexcept {
    try {
        Testing::ConsoleUserSource source;
        {
            std::lock_guard<std::mutex> guard(SourceLock());
            source = InstalledSource();
        }
        ConsoleUser found;
        const bool present = source ? source(found) : detail::PlatformConsoleUser(found);
        if (!present) return false;
        user = std::move(found);
        return true;
    } catch (...) {
        return false;
    }
}

namespace Testing {

void SetConsoleUserSource(ConsoleUserSource source) {
    std::lock_guard<std::mutex> guard(SourceLock());
    InstalledSource() = std::move(source);
}

}  // namespace Testing

}  // namespace NorvUtils
