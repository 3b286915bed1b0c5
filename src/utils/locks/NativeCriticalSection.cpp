#include "utils/locks/NativeCriticalSection.h"

#include <utility>

namespace NorvUtils {

NativeCriticalSection::NativeCriticalSection(std::string name) : mName(std::move(name)), mUsesMutex(mName.empty()) {}

NativeCriticalSection::~NativeCriticalSection() = default;

void NativeCriticalSection::enter() {
    if (mUsesMutex) {
        mMutex.lock();
    } else {
        mRecursiveLock.lock();
    }
}

void NativeCriticalSection::leave() {
    if (mUsesMutex) {
        mMutex.unlock();
    } else {
        mRecursiveLock.unlock();
    }
}

AutoAcquireCriticalSection::AutoAcquireCriticalSection(NativeCriticalSection& lock) : mLock(lock) { mLock.enter(); }

AutoAcquireCriticalSection::~AutoAcquireCriticalSection() { mLock.leave(); }

}  // namespace NorvUtils
