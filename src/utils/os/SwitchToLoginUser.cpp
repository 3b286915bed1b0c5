// The effective ids and the supplementary groups are process-wide (glibc applies seteuid, setegid and
// setgroups to every thread), hence the one lock. The groups are switched along with the user: unlike
// macOS, Linux gives new files the effective group, and the old supplementary groups (root's, often
// group 0) would otherwise still open files the console user may not read.
//
// The object's layout is fixed by the installed header, so what a switch must remember beyond the two
// saved ids lives in a table keyed by the object's address, touched only while the lock is held.
#include "utils/os/SwitchToLoginUser.h"

#include <grp.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <system_error>
#include <vector>

#include "utils/locks/NativeCriticalSection.h"
#include "utils/log/UtilsLog.h"
#include "utils/os/ConsoleUser.h"

namespace NorvUtils {

// Callers hold the object on their stacks, built from the installed header: its size is part of the ABI.
static_assert(sizeof(SwitchToLoginUser) == 12, "two saved 32-bit ids and the lock flag, padded");

namespace {

constexpr const char* kComponent = "SwitchToLoginUser";

// Never destroyed: a switch may still be alive while static objects are torn down.
NativeCriticalSection& SwitchLock() {
    static NativeCriticalSection* lock = new NativeCriticalSection("SwitchToLoginUserCriticalSection");
    return *lock;
}

// What a live switch needs to undo itself, or to fall back wholly to the console user.
struct SwitchRecord {
    uid_t consoleUser = 0;
    gid_t consoleGroup = 0;
    std::vector<gid_t> consoleGroups;
    std::vector<gid_t> savedGroups;
    bool groupsSwitched = false;
    bool ended = false;   // switched back, or tried to
    bool failed = false;  // the try failed: the process is still the console user
};

std::map<const SwitchToLoginUser*, SwitchRecord>& Records() {
    static auto* records = new std::map<const SwitchToLoginUser*, SwitchRecord>;
    return *records;
}

bool CurrentGroups(std::vector<gid_t>& groups) {
    const int count = getgroups(0, nullptr);
    if (count < 0) return false;
    groups.resize(static_cast<std::size_t>(count));
    const int got = getgroups(count, groups.data());
    if (got < 0) return false;
    groups.resize(static_cast<std::size_t>(got));
    return true;
}

// The groups the user gets at login: the primary group and every group listing the user by name.
bool LoginGroups(const ConsoleUser& user, std::vector<gid_t>& groups) {
    if (user.name.empty()) {
        groups.assign(1, user.gid);
        return true;
    }
    int count = 32;
    for (int attempt = 0; attempt < 4; ++attempt) {
        groups.resize(static_cast<std::size_t>(count));
        int room = count;
        if (getgrouplist(user.name.c_str(), user.gid, groups.data(), &room) >= 0) {
            groups.resize(static_cast<std::size_t>(room));
            return true;
        }
        count = std::max(room, count * 2);
    }
    return false;
}

bool SameGroups(std::vector<gid_t> a, std::vector<gid_t> b) {
    std::sort(a.begin(), a.end());
    a.erase(std::unique(a.begin(), a.end()), a.end());
    std::sort(b.begin(), b.end());
    b.erase(std::unique(b.begin(), b.end()), b.end());
    return a == b;
}

void ReportStuck(const char* what, std::uint32_t savedUser, const SwitchRecord& record, int error) {
    NORV_UTILS_LOG(nullptr, kLogError, kComponent,
                   "Switch back to the %s %u failed (%s): the process stays user %u, group %u", what,
                   static_cast<unsigned>(savedUser), std::generic_category().message(error).c_str(),
                   static_cast<unsigned>(record.consoleUser), static_cast<unsigned>(record.consoleGroup));
}

bool SetGroups(const std::vector<gid_t>& groups) { return setgroups(groups.size(), groups.data()) == 0; }

}  // namespace

SwitchToLoginUser::SwitchToLoginUser() noexcept {
    try {
        SwitchLock().enter();
        mLocked = true;
    } catch (...) {
        return;  // without the lock the switch could overlap another thread's: stay as we are
    }
    try {
        ConsoleUser user;
        if (!GetConsoleUser(user)) return;
        const uid_t effectiveUser = geteuid();
        if (user.uid == effectiveUser) return;
        const gid_t effectiveGroup = getegid();
        SwitchRecord record;
        record.consoleUser = user.uid;
        record.consoleGroup = user.gid;
        if (!CurrentGroups(record.savedGroups) || !LoginGroups(user, record.consoleGroups)) return;
        auto& entry = Records()[this];  // made before anything changes, so nothing is left unrecorded

        // Groups first, while the process still has the right to change them; any step that fails
        // undoes the ones before it, so the process is either wholly itself or wholly the console user.
        record.groupsSwitched = !SameGroups(record.savedGroups, record.consoleGroups);
        if (record.groupsSwitched && !SetGroups(record.consoleGroups)) {
            Records().erase(this);
            return;
        }
        const bool groupSwitched = user.gid != effectiveGroup;
        if ((groupSwitched && setegid(user.gid) != 0) || seteuid(user.uid) != 0) {
            if (groupSwitched) (void)setegid(effectiveGroup);
            if (record.groupsSwitched) (void)SetGroups(record.savedGroups);
            Records().erase(this);
            return;
        }
        mSavedUserId = effectiveUser;
        if (groupSwitched) mSavedGroupId = effectiveGroup;
        entry = std::move(record);
    } catch (...) {
        Records().erase(this);
    }
}

bool SwitchToLoginUser::switchBack() noexcept {
    if (!mLocked) return true;
    const auto found = Records().find(this);
    if (found == Records().end()) return true;
    SwitchRecord& record = found->second;
    if (record.ended) return !record.failed;
    record.ended = true;

    // The user first: the groups can only be given back with the rights of the saved user. When it
    // cannot be had, the console user's group and groups stay too: that identity is whole and has fewer
    // rights, where the saved group and groups under the console user would be a mix of both.
    if (seteuid(static_cast<uid_t>(mSavedUserId)) != 0) {
        record.failed = true;
        ReportStuck("user", mSavedUserId, record, errno);
        return false;
    }
    const bool groupsBack = !record.groupsSwitched || SetGroups(record.savedGroups);
    const bool groupBack =
        groupsBack && (mSavedGroupId == kNothingSaved || setegid(static_cast<gid_t>(mSavedGroupId)) == 0);
    if (groupBack) {
        mSavedUserId = kNothingSaved;
        mSavedGroupId = kNothingSaved;
        return true;
    }
    // The saved user with the console user's groups would be a mix: become the console user again.
    const int error = errno;
    (void)SetGroups(record.consoleGroups);
    (void)setegid(record.consoleGroup);
    (void)seteuid(record.consoleUser);
    record.failed = true;
    ReportStuck("groups of user", mSavedUserId, record, error);
    return false;
}

bool SwitchToLoginUser::switchBackFailed() const noexcept {
    if (!mLocked) return false;
    const auto found = Records().find(this);
    return found != Records().end() && found->second.failed;
}

SwitchToLoginUser::~SwitchToLoginUser() {
    if (!mLocked) return;
    (void)switchBack();
    Records().erase(this);
    SwitchLock().leave();
}

}  // namespace NorvUtils
