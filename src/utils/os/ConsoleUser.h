// The user logged in at the console, as the utility library sees it; not part of the exported
// interface. The source can be replaced inside the test binary so that tests need no login session.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>

namespace NorvUtils {

// A user logged in at the console.
struct ConsoleUser {
    std::string name;  // the login name
    uid_t uid = 0;     // the user id
    gid_t gid = 0;     // the primary group id
};

// Fills user and returns true when a user is logged in at the console; false (user untouched) otherwise.
bool GetConsoleUser(ConsoleUser& user) noexcept;

namespace detail {
// The system's answer: the user of the active session of seat0 according to systemd-logind.
bool PlatformConsoleUser(ConsoleUser& user);
}  // namespace detail

namespace Testing {
// Replaces the source of the console user (an empty function restores the system's).
using ConsoleUserSource = std::function<bool(ConsoleUser&)>;
void SetConsoleUserSource(ConsoleUserSource source);
}  // namespace Testing

}  // namespace NorvUtils
