// The effective-user switch, with the console user supplied by the test. As root the switch really
// happens (to the unprivileged "nobody"); otherwise the process may not switch and nothing changes.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "utils/files/FileUtilsTestSupport.h"
#include "utils/log/UtilsLog.h"
#include "utils/os/ConsoleUser.h"
#include "utils/os/SwitchToLoginUser.h"

namespace {

using NorvUtils::ConsoleUser;
using NorvUtils::SwitchToLoginUser;

struct Ids {
    uid_t uid;
    gid_t gid;
    bool operator==(const Ids&) const = default;
};

Ids Effective() { return {geteuid(), getegid()}; }

std::vector<gid_t> Sorted(std::vector<gid_t> groups) {
    std::sort(groups.begin(), groups.end());
    groups.erase(std::unique(groups.begin(), groups.end()), groups.end());
    return groups;
}

std::vector<gid_t> Groups() {
    std::vector<gid_t> groups(static_cast<std::size_t>(std::max(getgroups(0, nullptr), 0)));
    groups.resize(static_cast<std::size_t>(std::max(getgroups(static_cast<int>(groups.size()), groups.data()), 0)));
    return Sorted(groups);
}

std::vector<gid_t> LoginGroups(const struct passwd& user) {
    std::vector<gid_t> groups(256);
    int count = static_cast<int>(groups.size());
    if (getgrouplist(user.pw_name, user.pw_gid, groups.data(), &count) < 0) count = 0;
    groups.resize(static_cast<std::size_t>(count));
    return Sorted(groups);
}

// Sets the supplementary groups for one test and gives the old ones back afterwards.
class ScopedGroups {
public:
    explicit ScopedGroups(const std::vector<gid_t>& groups) : mSaved(Groups()) {
        EXPECT_EQ(setgroups(groups.size(), groups.data()), 0);
    }
    ~ScopedGroups() { (void)setgroups(mSaved.size(), mSaved.data()); }
    ScopedGroups(const ScopedGroups&) = delete;
    ScopedGroups& operator=(const ScopedGroups&) = delete;

private:
    std::vector<gid_t> mSaved;
};

class SwitchToLoginUserTest : public ::testing::Test {
protected:
    ~SwitchToLoginUserTest() override { NorvUtils::Testing::SetConsoleUserSource(nullptr); }

    void setConsoleUser(std::optional<ConsoleUser> user) {
        NorvUtils::Testing::SetConsoleUserSource([this, user](ConsoleUser& out) {
            ++lookups;
            if (!user) return false;
            out = *user;
            return true;
        });
    }

    int lookups = 0;
    const Ids before = Effective();
};

TEST_F(SwitchToLoginUserTest, NoConsoleUserChangesNothing) {
    setConsoleUser(std::nullopt);
    {
        SwitchToLoginUser switched;
        EXPECT_EQ(Effective(), before);
    }
    EXPECT_EQ(Effective(), before);
    EXPECT_EQ(lookups, 1);
}

TEST_F(SwitchToLoginUserTest, ConsoleUserAlreadyEffectiveChangesNothing) {
    setConsoleUser(ConsoleUser{"self", before.uid, before.gid});
    {
        SwitchToLoginUser switched;
        EXPECT_EQ(Effective(), before);
    }
    EXPECT_EQ(Effective(), before);
}

TEST_F(SwitchToLoginUserTest, NestedSwitchesRestoreOnlyAtTheOuterEnd) {
    // Root switches to "nobody"; any other user tries to switch to root, which it may not.
    const struct passwd* other = getpwnam(before.uid == 0 ? "nobody" : "root");
    if (other == nullptr || other->pw_uid == before.uid) GTEST_SKIP() << "no other account to switch to";
    const Ids console{other->pw_uid, other->pw_gid};
    setConsoleUser(ConsoleUser{other->pw_name, console.uid, console.gid});
    // Only a process with root rights can switch; any other keeps its ids throughout.
    const Ids inside = geteuid() == 0 ? console : before;
    {
        SwitchToLoginUser outer;
        EXPECT_EQ(Effective(), inside);
        {
            SwitchToLoginUser inner;
            EXPECT_EQ(Effective(), inside);
        }
        EXPECT_EQ(Effective(), inside);
    }
    EXPECT_EQ(Effective(), before);
    EXPECT_EQ(getuid(), before.uid);
}

TEST_F(SwitchToLoginUserTest, TakesTheConsoleUsersGroupsAndGivesTheOldOnesBack) {
    const struct passwd* nobody = getpwnam("nobody");
    if (geteuid() != 0 || nobody == nullptr) GTEST_SKIP() << "needs root and the nobody account";
    // Group 0 among root's groups is what would still open a root:root 0640 file for the console user.
    const std::vector<gid_t> rootGroups = Sorted({0, 4242});
    ScopedGroups groups(rootGroups);
    zivo::test::files::TempFolder temp;
    ASSERT_EQ(chmod(temp.path().c_str(), 0755), 0);
    const std::string secret = temp.file("secret", "root only");
    ASSERT_EQ(chown(secret.c_str(), 0, 0), 0);
    ASSERT_EQ(chmod(secret.c_str(), 0640), 0);
    setConsoleUser(ConsoleUser{nobody->pw_name, nobody->pw_uid, nobody->pw_gid});
    {
        SwitchToLoginUser switched;
        EXPECT_EQ(Effective(), (Ids{nobody->pw_uid, nobody->pw_gid}));
        EXPECT_EQ(Groups(), LoginGroups(*nobody));
        const int fd = open(secret.c_str(), O_RDONLY | O_CLOEXEC);
        const int error = errno;
        EXPECT_EQ(fd, -1) << "the console user read a file of root's group";
        EXPECT_EQ(error, EACCES);
        if (fd >= 0) close(fd);
        EXPECT_TRUE(switched.switchBack());
        EXPECT_FALSE(switched.switchBackFailed());
        EXPECT_EQ(Effective(), before);
        EXPECT_EQ(Groups(), rootGroups);
    }
    EXPECT_EQ(Effective(), before);
    EXPECT_EQ(Groups(), rootGroups);
}

// In a child process, which then gives up root for good so that the switch back must fail. Exit
// status: 0, or the bits of what went wrong.
[[noreturn]] void FailSwitchBack(const struct passwd& nobody) {
    zivo::test::files::RecordingLogger logger;
    NorvUtils::SetLogger(nullptr, &logger);
    const ConsoleUser console{nobody.pw_name, nobody.pw_uid, nobody.pw_gid};
    NorvUtils::Testing::SetConsoleUserSource([console](ConsoleUser& out) {
        out = console;
        return true;
    });
    const Ids consoleIds{console.uid, console.gid};
    int faults = 0;
    {
        SwitchToLoginUser switched;
        if (Effective() != consoleIds) faults |= 1;
        // Real and saved user ids too: root cannot be had back. The real group stays 0, so taking
        // group 0 back would still be allowed, and would make the mix this must never leave.
        if (setresuid(console.uid, console.uid, console.uid) != 0) faults |= 2;
        if (switched.switchBack()) faults |= 4;
        if (!switched.switchBackFailed()) faults |= 8;
        if (Effective() != consoleIds) faults |= 16;
        if (Groups() != LoginGroups(nobody)) faults |= 32;
    }
    if (Effective() != consoleIds || Groups() != LoginGroups(nobody)) faults |= 64;
    const bool reported = logger.lines.size() == 1 && logger.lines[0].level == NorvUtils::kLogError &&
                          logger.lines[0].text.find("Switch back") != std::string::npos;
    if (!reported) faults |= 128;
    std::_Exit(faults);
}

TEST_F(SwitchToLoginUserTest, AFailedSwitchBackLeavesTheConsoleUserWholeAndSaysSo) {
    const struct passwd* nobody = getpwnam("nobody");
    if (geteuid() != 0 || nobody == nullptr) GTEST_SKIP() << "needs root and the nobody account";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ScopedGroups groups({0, 4242});
    const struct passwd account = *nobody;
    EXPECT_EXIT(FailSwitchBack(account), ::testing::ExitedWithCode(0), "");
}

}  // namespace
