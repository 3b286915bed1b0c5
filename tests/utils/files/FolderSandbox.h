// A sandbox for the folder lookups: the system root inside a temporary folder, no console user, and
// HOME in the temporary folder with every XDG variable unset, all restored afterwards. Lookups that
// create folders then only ever create them inside the sandbox.
#pragma once

#include <pwd.h>
#include <sys/types.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "support/ScopedEnvironment.h"
#include "utils/files/FileUtilsTestSupport.h"
#include "utils/files/SystemRoot.h"
#include "utils/os/ConsoleUser.h"

namespace zivo::test::files {

class FolderSandbox {
public:
    FolderSandbox() : systemRoot(temp.folder("system")), home(temp.folder("home/me")) {
        environment.set("HOME", home);
        for (const char* name :
             {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_DIRS"}) {
            environment.unset(name);
        }
        zivo::utils::testing::SetSystemRoot(systemRoot);
        setConsoleUser(std::nullopt);
    }
    ~FolderSandbox() {
        NorvUtils::Testing::SetConsoleUserSource(nullptr);
        zivo::utils::testing::SetSystemRoot("");
    }
    FolderSandbox(const FolderSandbox&) = delete;
    FolderSandbox& operator=(const FolderSandbox&) = delete;

    void setConsoleUser(std::optional<NorvUtils::ConsoleUser> user) {
        NorvUtils::Testing::SetConsoleUserSource([user](NorvUtils::ConsoleUser& out) {
            if (!user) return false;
            out = *user;
            return true;
        });
    }

    TempFolder temp;
    ScopedEnvironment environment;
    std::string systemRoot;
    std::string home;
};

// The unprivileged account that root-only tests switch to; nullopt when the system has none.
inline std::optional<NorvUtils::ConsoleUser> Nobody() {
    const struct passwd* entry = getpwnam("nobody");
    if (entry == nullptr || entry->pw_uid == 0) return std::nullopt;
    return NorvUtils::ConsoleUser{entry->pw_name, entry->pw_uid, entry->pw_gid};
}

}  // namespace zivo::test::files
