// The console user on Linux: the owner of the active session on seat0 as systemd-logind reports it.
// A greeter or lock-screen session is nobody's login, so it counts as no console user. Without logind
// there is no seat and hence no console user.
#include <pwd.h>
#include <systemd/sd-login.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "utils/os/ConsoleUser.h"

namespace NorvUtils::detail {

namespace {

using CText = std::unique_ptr<char, decltype(&std::free)>;

bool IsUserSession(const char* session) {
    char* rawClass = nullptr;
    if (sd_session_get_class(session, &rawClass) < 0) return false;
    const CText sessionClass(rawClass, &std::free);
    // "user" and, on newer systemd, "user-early" and "user-incomplete" are the classes of real logins.
    return sessionClass && std::strncmp(sessionClass.get(), "user", 4) == 0;
}

}  // namespace

bool PlatformConsoleUser(ConsoleUser& user) {
    char* rawSession = nullptr;
    uid_t uid = 0;
    if (sd_seat_get_active("seat0", &rawSession, &uid) < 0) return false;
    const CText session(rawSession, &std::free);
    if (!session || !IsUserSession(session.get())) return false;

    long bufferSize = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(bufferSize > 0 ? static_cast<std::size_t>(bufferSize) : 16384);
    struct passwd record {};
    struct passwd* found = nullptr;
    if (getpwuid_r(uid, &record, buffer.data(), buffer.size(), &found) != 0 || found == nullptr) return false;
    user.name = found->pw_name ? found->pw_name : "";
    user.uid = found->pw_uid;
    user.gid = found->pw_gid;
    return true;
}

}  // namespace NorvUtils::detail
