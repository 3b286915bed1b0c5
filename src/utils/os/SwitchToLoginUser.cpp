// The effective ids are process-wide (glibc applies seteuid to every thread), hence the one lock.
// The group is switched along with the user: unlike macOS, Linux gives new files the effective group,
// and folders made for the console user must belong to that user's group.
#include "utils/os/SwitchToLoginUser.h"

#include <unistd.h>

#include "utils/locks/NativeCriticalSection.h"
#include "utils/os/ConsoleUser.h"

namespace NorvUtils {

namespace {

// Never destroyed: a switch may still be alive while static objects are torn down.
NativeCriticalSection& SwitchLock() {
    static NativeCriticalSection* lock = new NativeCriticalSection("SwitchToLoginUserCriticalSection");
    return *lock;
}

}  // namespace

SwitchToLoginUser::SwitchToLoginUser() noexcept {
    try {
        SwitchLock().enter();
        mLocked = true;
    } catch (...) {
        return;  // without the lock the switch could overlap another thread's: stay as we are
    }
    ConsoleUser user;
    if (!GetConsoleUser(user)) return;
    const uid_t effectiveUser = geteuid();
    if (user.uid == effectiveUser) return;
    const gid_t effectiveGroup = getegid();
    // The group first, while the process still has the right to change it.
    const bool groupSwitched = user.gid != effectiveGroup && setegid(user.gid) == 0;
    if (seteuid(user.uid) == 0) {
        mSavedUserId = effectiveUser;
        if (groupSwitched) mSavedGroupId = effectiveGroup;
    } else if (groupSwitched) {
        (void)setegid(effectiveGroup);
    }
}

SwitchToLoginUser::~SwitchToLoginUser() {
    // The user first: getting the group back may need the rights of the saved user.
    if (mSavedUserId != kNothingSaved) (void)seteuid(static_cast<uid_t>(mSavedUserId));
    if (mSavedGroupId != kNothingSaved) (void)setegid(static_cast<gid_t>(mSavedGroupId));
    if (mLocked) SwitchLock().leave();
}

}  // namespace NorvUtils
