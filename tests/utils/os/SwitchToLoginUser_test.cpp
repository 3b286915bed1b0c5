// The effective-user switch, with the console user supplied by the test. As root the switch really
// happens (to the unprivileged "nobody"); otherwise the process may not switch and nothing changes.
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <optional>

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

}  // namespace
