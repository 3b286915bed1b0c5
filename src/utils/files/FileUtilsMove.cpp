// Renaming and moving. A move replaces what is at the destination only when the rename failed because
// of it, and across file systems only a complete copy replaces it; the source is deleted last.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

#include "utils/files/FileOperations.h"
#include "utils/files/FileTree.h"
#include "utils/files/FileUtils.h"
#include "utils/files/FileUtilsInternal.h"

namespace NorvUtils::FileUtils {

namespace {

constexpr const char* kComponent = "FileUtils";
constexpr int kTemporaryNameAttempts = 16;

bool IsRealFolder(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool SomethingAt(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0;
}

// Errors a rename reports because of what is at the destination, which deleting it can cure.
bool DestinationInTheWay(int error) {
    return error == EEXIST || error == ENOTEMPTY || error == EISDIR || error == ENOTDIR;
}

// True when replacing the destination would delete the source with it.
bool SourceWithin(const std::string& source, const std::string& destination) {
    const std::string from = detail::AbsolutePathKeepingName(source);
    const std::string to = detail::AbsolutePathKeepingName(destination);
    if (from.empty() || to.empty()) return true;
    const std::string prefix = to == "/" ? to : to + "/";
    return from == to || from.compare(0, prefix.size(), prefix) == 0;
}

bool DeleteAny(const std::string& path, NorvUtils::Logger* logger) {
    if (IsRealFolder(path)) return DeleteDirectoryAtPath(path, true, false, logger, true, true);
    return DeleteFileAtPath(path, false, logger);
}

std::string TemporarySibling(const std::string& destination) {
    std::string parent = destination;
    std::string name;
    GetParentDirectory(parent);
    GetFileNameFromPath(destination, name);
    static thread_local std::mt19937 generator{std::random_device{}()};
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "%08x", static_cast<unsigned>(generator()));
    std::string sibling = parent;
    AppendPath(sibling, "." + name.substr(0, 200) + ".moving-" + suffix);
    return sibling;
}

// Copies the source next to the destination (same file system as the destination), then puts the copy in
// its place. The destination is touched only once the copy is complete.
bool CopyIntoPlace(const std::string& source, bool sourceIsFolder, const std::string& destination,
                   NorvUtils::Logger* logger) {
    for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
        const std::string staging = TemporarySibling(destination);
        if (SomethingAt(staging)) continue;
        bool copied = false;
        if (sourceIsFolder) {
            // Created here first so that nobody else's folder of that name gets merged into.
            if (mkdir(staging.c_str(), 0700) != 0) continue;
            copied = utilCopySrcFolderToDstFolder(source, staging);
        } else {
            copied = CopyFileFromSourceToDestination(source, staging, false, false, false, logger);
        }
        int ignored = 0;
        if (!copied) {
            detail::RemoveEntry(staging, true, ignored);
            return false;
        }
        if ((SomethingAt(destination) && (SourceWithin(source, destination) || !DeleteAny(destination, logger))) ||
            rename(staging.c_str(), destination.c_str()) != 0) {
            detail::RemoveEntry(staging, true, ignored);
            return false;
        }
        return true;
    }
    return false;
}

}  // namespace

bool RenamePathToPath(const std::string& source, const std::string& destination, bool /*reserved*/,
                      NorvUtils::Logger* logger) {
    return detail::Guarded(false, [&] {
        if (rename(source.c_str(), destination.c_str()) == 0) return true;
        const int error = errno;
        NORV_UTILS_LOG(logger, kLogError, kComponent, "Failed to rename Error code (%d:%s) the directory from %s to %s.",
                       error, std::strerror(error), source.c_str(), destination.c_str());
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
    return detail::Guarded(false, [&] {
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
        if (DestinationInTheWay(error) && SomethingAt(destination) && !SourceWithin(source, destination)) {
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
