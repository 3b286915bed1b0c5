// Link checks: CheckFileType and the write guard built on it.
#include <sys/stat.h>

#include "utils/GuardedInternal.h"
#include "utils/files/FileOperations.h"
#include "utils/files/FileUtils.h"
#include "utils/files/FileUtilsInternal.h"
#include "utils/files/WriteGuardInternal.h"

using zivo::utils::Guarded;

namespace NorvUtils::FileUtils {

namespace {

// Folders whose being links is the system's own doing; the walk up stops there. "/var/run" and
// "/var/lock" are the Linux counterparts of the system links below "/var".
bool IsStopPoint(const std::string& folder) {
    return folder == "/var" || folder == "/var/run" || folder == "/var/lock";
}

bool IsLink(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

}  // namespace

int CheckFileType(const std::string& path, bool checkAncestors, bool checkHardLinks) {
    return Guarded(static_cast<int>(FILE_TYPE_NORMAL), [&]() -> int {
        if (path.empty()) return FILE_TYPE_NORMAL;
        struct stat info {};
        const bool found = lstat(path.c_str(), &info) == 0;
        if (found && S_ISLNK(info.st_mode)) return FILE_TYPE_SYMLINK;
        if (checkHardLinks && found && !S_ISDIR(info.st_mode) && info.st_nlink >= 2) return FILE_TYPE_HARDLINK;
        if (!checkAncestors) return FILE_TYPE_NORMAL;
        std::string current = path;
        for (;;) {
            std::string parent = current;
            if (!GetParentDirectory(parent) || parent == current || IsStopPoint(parent)) return FILE_TYPE_NORMAL;
            if (IsLink(parent)) return FILE_TYPE_SYMLINKED_PARENT;
            current = std::move(parent);
        }
    });
}

}  // namespace NorvUtils::FileUtils

namespace zivo::utils::files {

bool PassWriteGuard(const std::string& path) {
    const int type = NorvUtils::FileUtils::CheckFileType(path, true, false);
    if (type == NorvUtils::FileUtils::FILE_TYPE_SYMLINKED_PARENT) return false;
    if (type != NorvUtils::FileUtils::FILE_TYPE_NORMAL) return NorvUtils::FileUtils::DeleteFileAtPath(path);
    return true;
}

}  // namespace zivo::utils::files
