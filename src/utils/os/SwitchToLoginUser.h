// Runs a scope as the user logged in at the console: the process's effective user, effective group and
// supplementary groups become the console user's for the object's lifetime and are restored when it is
// destroyed (or at switchBack). Every object holds one process-wide re-entrant lock, so switches of
// different threads never overlap and a thread may nest them. Without a console user, or without the
// right to take on the whole of that user's identity, nothing changes. A switch back that cannot be
// completed is logged and leaves the process wholly the console user, never part one and part the other.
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

    // Ends the switch now; true when the process has its identity from before (or never left it).
    bool switchBack() noexcept;
    // True when a switch back was tried and failed: the process still runs as the console user.
    bool switchBackFailed() const noexcept;

    static constexpr std::uint32_t kNothingSaved = 0xFFFFFFFFu;  // no saved id: nothing to restore

private:
    std::uint32_t mSavedUserId = kNothingSaved;
    std::uint32_t mSavedGroupId = kNothingSaved;
    bool mLocked = false;
};

}  // namespace NorvUtils
