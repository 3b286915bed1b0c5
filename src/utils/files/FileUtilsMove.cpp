// Renaming and moving. A move replaces what is at the destination only when the rename failed because
// of it, and across file systems only a complete copy replaces it; the source is deleted last.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "utils/GuardedInternal.h"
#include "utils/files/FileOperations.h"
#include "utils/files/FileTreeInternal.h"
#include "utils/files/FileUtils.h"
#include "utils/files/FileUtilsInternal.h"

using zivo::utils::Guarded;
namespace files = zivo::utils::files;

namespace NorvUtils::FileUtils {

namespace {

constexpr const char* kComponent = "FileUtils";

bool IsRealFolder(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool SomethingAt(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0;
}

// True when replacing the destination would delete the source with it.
bool SourceWithin(const std::string& source, const std::string& destination) {
    const std::string from = files::AbsolutePathKeepingName(source);
    const std::string to = files::AbsolutePathKeepingName(destination);
    if (from.empty() || to.empty()) return true;
    const std::string prefix = to == "/" ? to : to + "/";
    return from == to || from.compare(0, prefix.size(), prefix) == 0;
}

bool DeleteAny(const std::string& path, NorvUtils::Logger* logger) {
    if (IsRealFolder(path)) return DeleteDirectoryAtPath(path, true, false, logger, true, true);
    return DeleteFileAtPath(path, false, logger);
}

// Copies the source next to the destination (on the destination's file system) and puts the copy in its
// place; what is at the destination goes only once the copy is complete.
bool CopyIntoPlace(const std::string& source, bool sourceIsFolder, const std::string& destination,
                   NorvUtils::Logger* logger) {
    const auto removeInTheWay = [&] { return !SourceWithin(source, destination) && DeleteAny(destination, logger); };
    if (!sourceIsFolder) return files::CopyFileOver(source, destination, removeInTheWay, logger);
    bool copied = false;
    int error = 0;
    return files::ReplaceWithCopy(source, destination, true, removeInTheWay, copied, error);
}

}  // namespace

bool RenamePathToPath(const std::string& source, const std::string& destination, bool /*reserved*/,
                      NorvUtils::Logger* logger) {
    return Guarded(false, [&] {
        if (rename(source.c_str(), destination.c_str()) == 0) return true;
        const int error = errno;
        NORV_UTILS_LOG(logger, kLogError, kComponent,
                       "Failed to rename Error code (%d:%s) the directory from %s to %s.", error, std::strerror(error),
                       source.c_str(), destination.c_str());
        return false;
    });
}

bool RenamePathToPath(const std::string& source, const std::string& destination,
                      const std::map<std::string, std::string>& /*reservedNames*/, bool reserved,
                      NorvUtils::Logger* logger) {
    return RenamePathToPath(source, destination, reserved, logger);
}

bool MovePathToPath(const std::string& source, const std::string& destination, bool /*reserved*/, bool allowCopy,
                    NorvUtils::Logger* logger) {
    return Guarded(false, [&] {
        if (!PathExists(source)) {
            NORV_UTILS_LOG(logger, kLogError, kComponent, "MovePathToPath: inSrcPath doesn't exist");
            return false;
        }
        if (destination.empty()) return false;
        // A link is moved as a link, also when it is copied.
        const bool sourceIsFolder = IsRealFolder(source);

        std::string parent = destination;
        bool createdParent = false;
        if (GetParentDirectory(parent) && !PathExists(parent)) {
            createdParent = CreateDirectoryAtPathEx(parent, logger, false);
        }

        if (rename(source.c_str(), destination.c_str()) == 0) return true;
        int error = errno;
        if (files::DestinationInTheWay(error) && SomethingAt(destination) && !SourceWithin(source, destination)) {
            DeleteAny(destination, logger);
            if (rename(source.c_str(), destination.c_str()) == 0) return true;
            error = errno;
        }
        if (error == EXDEV && allowCopy && CopyIntoPlace(source, sourceIsFolder, destination, logger)) {
            // The move has happened once the copy is in place; a source left behind is not a failure.
            if (sourceIsFolder) {
                DeleteDirectoryAtPath(source, true, false, logger, true, true);
            } else {
                DeleteFileAtPath(source, false, logger);
            }
            return true;
        }
        if (createdParent) DeleteDirectoryAtPath(parent, true, false, logger, true, true);
        return false;
    });
}

}  // namespace NorvUtils::FileUtils
