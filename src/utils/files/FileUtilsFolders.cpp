// GetDirectoryPath: each kind is a base folder (a known-folder lookup) followed by fixed components.
// A failed lookup fails the call and leaves the output alone; a composed path on top of nothing
// ("/Kestro/Norv") would otherwise be handed out, and created, as if it were the folder.
#include "utils/GuardedInternal.h"
#include "utils/files/FileUtils.h"
#include "utils/files/FileUtilsInternal.h"
#include "utils/files/KnownFolders.h"
#include "utils/files/KnownFoldersLinux.h"
#include "utils/files/SystemRoot.h"
#include "utils/os/ConsoleUser.h"

using zivo::utils::Guarded;
namespace files = zivo::utils::files;

namespace NorvUtils::FileUtils {

namespace {

using files::FolderDomain;
using files::FolderKind;

bool Lookup(FolderKind kind, FolderDomain domain, std::string& path, const char* suffix = "") {
    std::string folder;
    if (!files::LookupKnownFolder(kind, domain, true, folder)) return false;
    path = folder + suffix;
    return true;
}

bool UserHome(std::string& path) {
    const std::string home = files::LookupUserHome();
    if (home.empty()) return false;
    path = home;
    return true;
}

bool ConsoleUserHome(std::string& path) {
    ConsoleUser user;
    if (GetConsoleUser(user)) {
        const std::string home = files::PasswordHomeOfUser(user.name);
        if (!home.empty()) {
            path = home;
            return true;
        }
    }
    return UserHome(path);
}

bool Application(std::string& path, bool folderOnly) {
    std::string executable = files::RunningExecutablePath();
    if (executable.empty()) return false;
    // There are no application bundles here: the running application is its executable.
    if (folderOnly && !GetParentDirectory(executable)) return false;
    path = executable;
    return true;
}

bool Resolve(PathType type, std::string& path) {
    switch (type) {
        case PATH_TYPE_PROGRAM_FILES:
            return Lookup(FolderKind::Applications, FolderDomain::Local, path);
        case PATH_TYPE_COMMON:
        case PATH_TYPE_COMMON_ALT:
            return Lookup(FolderKind::ApplicationSupport, FolderDomain::Local, path);
        case PATH_TYPE_USER_HOME:
            return UserHome(path);
        case PATH_TYPE_CONSOLE_USER_HOME:
            return ConsoleUserHome(path);
        case PATH_TYPE_USER_DOCUMENTS:
            return Lookup(FolderKind::Documents, FolderDomain::User, path);
        case PATH_TYPE_USER_COMMON:
            return Lookup(FolderKind::ApplicationSupport, FolderDomain::User, path);
        case PATH_TYPE_SHARED_DOCUMENTS:
            return Lookup(FolderKind::Users, FolderDomain::Local, path, "/Shared");
        case PATH_TYPE_UTILITIES:
            return Lookup(FolderKind::Applications, FolderDomain::Local, path, "/Utilities");
        case PATH_TYPE_LAUNCH_AGENTS:
            path = files::SystemPath("/etc/xdg/autostart/");
            return true;
        case PATH_TYPE_TEMP:
            path = "/tmp";
            return true;
        case PATH_TYPE_APPLICATION:
            return Application(path, false);
        case PATH_TYPE_APPLICATION_FOLDER:
            return Application(path, true);
        case PATH_TYPE_KESTRO_COMMON:
        case PATH_TYPE_KESTRO_COMMON_ALT:
        case PATH_TYPE_KESTRO_COMMON_ALT2:
            return Lookup(FolderKind::ApplicationSupport, FolderDomain::Local, path, "/Kestro");
        case PATH_TYPE_USER_KESTRO_COMMON:
            return Lookup(FolderKind::ApplicationSupport, FolderDomain::User, path, "/Kestro");
        case PATH_TYPE_SHARED_KESTRO:
            return Lookup(FolderKind::Users, FolderDomain::Local, path, "/Shared/Kestro");
        case PATH_TYPE_NORV:
            return Lookup(FolderKind::ApplicationSupport, FolderDomain::Local, path, "/Kestro/Norv");
        case PATH_TYPE_USER_NORV:
            return Lookup(FolderKind::ApplicationSupport, FolderDomain::User, path, "/Kestro/Norv");
        case PATH_TYPE_SHARED_NORV:
            return Lookup(FolderKind::Users, FolderDomain::Local, path, "/Shared/Kestro/Norv");
        case PATH_TYPE_KESTRO_TALLOW:
            return Lookup(FolderKind::Applications, FolderDomain::Local, path, "/Utilities/Kestro Tallow/");
        case PATH_TYPE_PELT:
            return Lookup(FolderKind::ApplicationSupport, FolderDomain::Local, path, "/Kestro/Norv/Pelt");
        case PATH_TYPE_USER_PELT:
            return Lookup(FolderKind::ApplicationSupport, FolderDomain::User, path, "/Kestro/Norv/Pelt");
        case PATH_TYPE_KTW_REFS:
            return Lookup(FolderKind::ApplicationSupport, FolderDomain::Local, path, "/Kestro/KestroTallow/KTWRefs");
        case PATH_TYPE_KFR_REFS:
        case PATH_TYPE_KFR_REFS_ALT:
            return Lookup(FolderKind::ApplicationSupport, FolderDomain::Local, path, "/Kestro/KFRRefs");
        case PATH_TYPE_KESTRO_FERROW:
        case PATH_TYPE_KESTRO_FERROW_ALT:
            return Lookup(FolderKind::ApplicationSupport, FolderDomain::Local, path, "/Kestro/Kestro Ferrow");
        case PATH_TYPE_KESTRO_ORVANE:
        case PATH_TYPE_KESTRO_ORVANE_ALT:
            return Lookup(FolderKind::Applications, FolderDomain::Local, path, "/Utilities/Kestro Orvane/");
        case PATH_TYPE_LIBRARY_PREFERENCES:
            return Lookup(FolderKind::Preferences, FolderDomain::Local, path);
        case PATH_TYPE_USER_PREFERENCES:
            return Lookup(FolderKind::Preferences, FolderDomain::User, path);
        case PATH_TYPE_USER_LOGS:
            // Made 0700 by and for the console user when it is missing.
            return Lookup(FolderKind::Logs, FolderDomain::User, path);
        case PATH_TYPE_LIBRARY:
            return Lookup(FolderKind::Library, FolderDomain::Local, path);
        case PATH_TYPE_USER_LIBRARY:
            return Lookup(FolderKind::Library, FolderDomain::User, path);
        case PATH_TYPE_USER_DESKTOP:
            return Lookup(FolderKind::Desktop, FolderDomain::User, path);
        case PATH_TYPE_USER_DOWNLOADS:
            return Lookup(FolderKind::Downloads, FolderDomain::User, path);
        case PATH_TYPE_TARSK:
        case PATH_TYPE_TARSK_ALT:
            return Lookup(FolderKind::ApplicationSupport, FolderDomain::Local, path, "/Kestro/Tarsk");
    }
    return false;
}

}  // namespace

bool GetDirectoryPath(PathType type, std::string& path, NorvUtils::Logger* /*logger*/) {
    return Guarded(false, [&] {
        // Resolve works on a local string, so path changes only on success, whichever branch ran.
        std::string result;
        if (!Resolve(type, result)) return false;
        path = std::move(result);
        return true;
    });
}

}  // namespace NorvUtils::FileUtils
