// Deleting files and folders. Folder deletion refuses the special paths unless the caller turns the
// protection off, and never follows a link: a link is removed itself, wherever it is in the tree.
#include <sys/stat.h>

#include <cstdio>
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

// Removes single items and whole folders, and sweeps a folder for files with a given extension.
// Both DeleteDirectoryAtPath overloads end in detail::RemoveEntry once the special-path and
// emptiness checks have passed, while the sweep first gathers its list and then sends each path
// that is not excluded through DeleteFileAtPath. The two kinds of deletion treat an empty path
// differently: for a file it is success, for a folder it is failure.
constexpr const char* kComponent = "FileUtils";

bool HasEntries(const std::string& folder) {
    files::DirHandle dir(opendir(folder.c_str()));
    if (!dir) return false;
    while (const dirent* entry = readdir(dir.get())) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) return true;
    }
    return false;
}

}  // namespace

// An item that is already gone is a success, so callers can use this to clear a path without
// checking it first. A failing lstat is taken to mean that nothing is there.
bool DeleteFileAtPath(const std::string& path, bool /*reserved*/, NorvUtils::Logger* /*logger*/) {
    return Guarded(false, [&] {
        if (path.empty()) return true;
        // lstat, not stat: a dangling link is something left at the path, and writes would follow it.
        struct stat info {};
        if (lstat(path.c_str(), &info) != 0) return true;
        // remove() also takes an empty folder but fails on one with entries;
        // CopyFileFromSourceToDestination relies on this to clear its destination.
        return std::remove(path.c_str()) == 0;
    });
}

bool DeleteDirectoryAtPath(const std::string& path, const std::vector<std::string>& /*reservedList*/, bool recursive,
                           bool /*reserved*/, NorvUtils::Logger* logger, bool logSuccess, bool protectSpecialPaths) {
    return Guarded(false, [&] {
        if (path.empty()) return false;
        if (protectSpecialPaths && IsOSSpecialPath(path, nullptr)) {
            NORV_UTILS_LOG(logger, kLogWarning, kComponent, "Directory to delete: %s is a special path, skipping.",
                           path.c_str());
            return false;
        }
        if (!recursive && HasEntries(path)) return false;
        int error = 0;
        if (files::RemoveEntry(path, recursive, error)) {
            if (logSuccess) {
                NORV_UTILS_LOG(logger, kLogInfo, kComponent,
                               "Successfully deleted directory from path: %s. Recursive: %d", path.c_str(),
                               recursive ? 1 : 0);
            }
            return true;
        }
        NORV_UTILS_LOG(logger, kLogWarning, kComponent, "Failed to remove file. Error: %s", std::strerror(error));
        return false;
    });
}

bool DeleteDirectoryAtPath(const std::string& path, bool recursive, bool reserved, NorvUtils::Logger* logger,
                           bool logSuccess, bool protectSpecialPaths) {
    // The explicit vector selects the overload above; without it the call would resolve to this
    // function again.
    return DeleteDirectoryAtPath(path, std::vector<std::string>(), recursive, reserved, logger, logSuccess,
                                 protectSpecialPaths);
}

void DeleteFilesWithExtension(std::string folder, std::string extension, std::string exclusions,
                              NorvUtils::Logger* logger) {
    Guarded(true, [&] {
        std::vector<std::string> paths;
        GetFilePathsWithExtensionAtPath(folder, extension, paths, true);
        for (const std::string& path : paths) {
            // The whole path is searched for inside the exclusions text, so no particular
            // separator is needed: with "/a/x.log;/a/y.log" the file /a/y.log is kept.
            if (path.empty() || exclusions.find(path) != std::string::npos) {
                NORV_UTILS_LOG(logger, kLogInfo, kComponent, "Excluding File from delete : %s", path.c_str());
                continue;
            }
            if (DeleteFileAtPath(path)) {
                NORV_UTILS_LOG(logger, kLogInfo, kComponent, "Deleted File : %s", path.c_str());
            } else {
                NORV_UTILS_LOG(logger, kLogInfo, kComponent, "Failed to delete File : %s", path.c_str());
            }
        }
        // Only the lambda needs a value. A file that could not be deleted does not end the loop
        // and shows up only in the log.
        return true;
    });
}

}  // namespace NorvUtils::FileUtils
