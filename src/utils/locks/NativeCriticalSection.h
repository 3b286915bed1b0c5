// The library's lock: re-entrant when it has a name (the name is only a diagnostic label), a plain
// mutex when it has none. AutoAcquireCriticalSection holds one for the length of a scope.
#pragma once

#include <mutex>
#include <string>

#include "ZivoExport.h"

namespace NorvUtils {

// A lock, re-entrant when named, else a plain mutex.
class ZIVO_EXPORT NativeCriticalSection {
public:
    explicit NativeCriticalSection(std::string name = "");  // with a name, the lock is re-entrant
    ~NativeCriticalSection();
    NativeCriticalSection(const NativeCriticalSection&) = delete;
    NativeCriticalSection& operator=(const NativeCriticalSection&) = delete;

    void enter();  // takes the lock, waiting for it
    void leave();  // releases the lock, taken by this thread
    // The name it was made with.
    const std::string& name() const { return mName; }

private:
    std::string mName;
    std::recursive_mutex mRecursiveLock;
    bool mUsesMutex;
    std::mutex mMutex;
};

// Holds a NativeCriticalSection from its construction to its destruction.
class ZIVO_EXPORT AutoAcquireCriticalSection {
public:
    explicit AutoAcquireCriticalSection(NativeCriticalSection& lock);  // takes the lock; the destructor releases it
    ~AutoAcquireCriticalSection();
    AutoAcquireCriticalSection(const AutoAcquireCriticalSection&) = delete;
    AutoAcquireCriticalSection& operator=(const AutoAcquireCriticalSection&) = delete;

private:
    NativeCriticalSection& mLock;
};

}  // namespace NorvUtils
