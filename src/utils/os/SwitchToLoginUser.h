// Runs a scope as the user logged in at the console: the process's effective user (and group) become
// the console user's for the object's lifetime and are restored when it is destroyed. Every object holds
// one process-wide re-entrant lock, so switches of different threads never overlap and a thread may nest
// them. Without a console user, or without the right to change the effective user, nothing changes.
#pragma once

#include <cstdint>

#include "ZivoExport.h"

namespace NorvUtils {

// Makes the console user the effective user for the object's lifetime.
class ZIVO_EXPORT SwitchToLoginUser {
public:
    SwitchToLoginUser() noexcept;
    ~SwitchToLoginUser();
    SwitchToLoginUser(const SwitchToLoginUser&) = delete;
    SwitchToLoginUser& operator=(const SwitchToLoginUser&) = delete;

    static constexpr std::uint32_t kNothingSaved = 0xFFFFFFFFu;  // no saved id: nothing to restore

private:
    std::uint32_t mSavedUserId = kNothingSaved;
    std::uint32_t mSavedGroupId = kNothingSaved;
    bool mLocked = false;
};

}  // namespace NorvUtils
