// Folder creation with optional owner, group and mode for every folder the call creates. Attributes are
// applied through a descriptor opened without following links, so a folder swapped for a link right
// after its creation cannot redirect them.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "utils/GuardedInternal.h"
#include "utils/files/FileOperations.h"
#include "utils/files/FileUtils.h"
#include "utils/files/FileUtilsInternal.h"
#include "utils/os/ConsoleUser.h"

using zivo::utils::Guarded;
namespace files = zivo::utils::files;

namespace NorvUtils::FileUtils {

namespace {

constexpr const char* kComponent = "FileUtils";

struct Owner {
    uid_t uid;
    gid_t gid;
};

struct Attributes {
    std::optional<mode_t> mode;  // exact mode, independent of the umask
    std::optional<Owner> owner;  // given away where the process may do so
};

bool ApplyAttributes(const std::string& folder, const Attributes& attributes) {
    if (!attributes.mode && !attributes.owner) return true;
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = true;
    if (attributes.owner) (void)fchown(fd, attributes.owner->uid, attributes.owner->gid);
    if (attributes.mode && fchmod(fd, *attributes.mode) != 0) ok = false;
    close(fd);
    return ok;
}

// Creates the folder and its missing ancestors; the attributes go to each folder created here.
bool CreateFolderChain(const std::string& path, const Attributes& attributes) {
    return files::MakeFolders(path, attributes.mode ? 0700 : 0777,
                              [&](const std::string& folder) { return ApplyAttributes(folder, attributes); });
}

bool IsUserMakerFolder(PathType type) { return type == PATH_TYPE_USER_KESTRO_COMMON || type == PATH_TYPE_USER_NORV; }

}  // namespace

}  // namespace NorvUtils::FileUtils

namespace zivo::utils::files {

bool MakeFolders(const std::string& path, unsigned mode, const std::function<bool(const std::string& folder)>& made) {
    if (path.empty()) return false;
    std::size_t position = 0;
    while (position != std::string::npos) {
        position = path.find('/', position + 1);
        const std::string prefix = path.substr(0, position);
        if (prefix.empty() || prefix.back() == '/') continue;
        if (mkdir(prefix.c_str(), static_cast<mode_t>(mode)) == 0) {
            if (made && !made(prefix)) return false;
            continue;
        }
        const int error = errno;
        struct stat info {};
        if ((error == EEXIST || error == EACCES || error == EROFS) && stat(prefix.c_str(), &info) == 0 &&
            S_ISDIR(info.st_mode)) {
            continue;  // an existing folder, possibly one we could not have created
        }
        return false;
    }
    return true;
}

}  // namespace zivo::utils::files

namespace NorvUtils::FileUtils {

bool CreateDirectoryAtPathEx(const std::string& path, NorvUtils::Logger* logger, bool setPermissions) {
    return Guarded(false, [&] {
        Attributes attributes;
        if (setPermissions) {
            const std::string ancestor = GetExistentParentDirectory(path);
            NORV_UTILS_LOG(logger, kLogInfo, kComponent, " shouldSetPermission is true, parent folder found  =  %s ",
                           ancestor.c_str());
            struct stat info {};
            if (!ancestor.empty() && lstat(ancestor.c_str(), &info) == 0 && !S_ISLNK(info.st_mode)) {
                NORV_UTILS_LOG(logger, kLogInfo, kComponent, "shouldSetPermission is true,owner =%d,group =%d",
                               static_cast<int>(info.st_uid), static_cast<int>(info.st_gid));
                attributes.owner = Owner{info.st_uid, info.st_gid};
            }
            attributes.mode = 0775;
        }
        if (CreateFolderChain(path, attributes)) return true;
        NORV_UTILS_LOG(logger, kLogError, kComponent, "Failed to create directory at path ex %s ", path.c_str());
        return false;
    });
}

bool CreateDirectoryAtPath(const std::string& path, bool setPermissions, NorvUtils::Logger* logger) {
    return CreateDirectoryAtPathEx(path, logger, setPermissions);
}

bool CreateDirectoryAtPath(PathType type, std::string& path, bool setPermissions) {
    return Guarded(false, [&] {
        if (!GetDirectoryPath(type, path)) return false;
        if (PathExists(path)) return true;
        if (!IsUserMakerFolder(type)) return CreateDirectoryAtPathEx(path, nullptr, setPermissions);
        // The maker's folders in the user's data folder belong to the console user even when a process
        // with root rights creates them, the intermediate "Kestro" folder included.
        Attributes attributes;
        if (setPermissions) {
            attributes.mode = 0755;
            ConsoleUser user;
            if (GetConsoleUser(user)) attributes.owner = Owner{user.uid, user.gid};
        }
        return CreateFolderChain(path, attributes);
    });
}

}  // namespace NorvUtils::FileUtils
