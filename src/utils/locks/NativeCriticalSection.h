// The library's lock: re-entrant when it has a name (the name is only a diagnostic label), a plain
// mutex when it has none. AutoAcquireCriticalSection holds one for the length of a scope.
#pragma once

#include <mutex>
#include <string>

#include "ZivoExport.h"

namespace NorvUtils {

class ZIVO_EXPORT NativeCriticalSection {
public:
    explicit NativeCriticalSection(std::string name = "");
    ~NativeCriticalSection();
    NativeCriticalSection(const NativeCriticalSection&) = delete;
    NativeCriticalSection& operator=(const NativeCriticalSection&) = delete;

    void enter();
    void leave();
    const std::string& name() const { return mName; }

private:
    std::string mName;
    std::recursive_mutex mRecursiveLock;
    bool mUsesMutex;
    std::mutex mMutex;
};

class ZIVO_EXPORT AutoAcquireCriticalSection {
public:
    explicit AutoAcquireCriticalSection(NativeCriticalSection& lock);
    ~AutoAcquireCriticalSection();
    AutoAcquireCriticalSection(const AutoAcquireCriticalSection&) = delete;
    AutoAcquireCriticalSection& operator=(const AutoAcquireCriticalSection&) = delete;

private:
    NativeCriticalSection& mLock;
};

}  // namespace NorvUtils
