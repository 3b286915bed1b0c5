// Copies of files, links and whole folders, done by our own tree copy (FileTreeInternal.h): links are copied
// as links and never followed, a destination that exists is never written through, and what a copy
// replaces is replaced only by a complete copy.
#include <sys/stat.h>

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

bool SameIdentity(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// True when both paths name one file: the same entry however spelt, or links leading to the same file (a
// link and its target included). Such a copy would replace the very data it reads.
bool SameFile(const std::string& source, const std::string& destination) {
    struct stat from {
    }, to{};
    if (lstat(source.c_str(), &from) == 0 && lstat(destination.c_str(), &to) == 0 && SameIdentity(from, to)) {
        return true;
    }
    return stat(source.c_str(), &from) == 0 && stat(destination.c_str(), &to) == 0 && SameIdentity(from, to);
}

void LogCopyFailure(NorvUtils::Logger* logger, const std::string& source, const std::string& destination) {
    NORV_UTILS_LOG(logger, kLogError, kComponent, "Error Failed to copy src file '%s' to dst file '%s'.",
                   source.c_str(), destination.c_str());
}

}  // namespace

}  // namespace NorvUtils::FileUtils

namespace zivo::utils::files {

bool CopyFileOver(const std::string& source, const std::string& destination,
                  const std::function<bool()>& removeInTheWay, NorvUtils::Logger* logger) {
    bool copied = false;
    int error = 0;
    if (ReplaceWithCopy(source, destination, false, removeInTheWay, copied, error)) return true;
    if (copied) {
        NORV_UTILS_LOG(logger, NorvUtils::kLogError, NorvUtils::FileUtils::kComponent,
                       "Unable to delete destination file '%s'.", destination.c_str());
    } else {
        NorvUtils::FileUtils::LogCopyFailure(logger, source, destination);
    }
    return false;
}

}  // namespace zivo::utils::files

namespace NorvUtils::FileUtils {

bool CopyFileFromSourceToDestination(const std::string& source, const std::string& destination, bool overwrite,
                                     bool /*reserved1*/, bool /*reserved2*/, NorvUtils::Logger* logger) {
    return Guarded(false, [&] {
        if (source.empty() || destination.empty() || SameFile(source, destination)) {
            LogCopyFailure(logger, source, destination);
            return false;
        }
        std::string parent = destination;
        if (GetParentDirectory(parent)) CreateDirectoryAtPathEx(parent);
        bool sourceIsFolder = false;
        if (overwrite && PathExists(source, sourceIsFolder) && !sourceIsFolder) {
            // An empty folder in the way goes, as a file would; one with entries stops the copy.
            return files::CopyFileOver(
                source, destination, [&] { return DeleteFileAtPath(destination); }, logger);
        }
        int error = 0;
        if (files::CopyEntry(source, destination, error)) return true;
        LogCopyFailure(logger, source, destination);
        return false;
    });
}

bool CopyFileToDirectory(const std::string& source, const std::string& folder, bool overwrite, bool reserved1,
                         bool reserved2, NorvUtils::Logger* logger) {
    return Guarded(false, [&] {
        std::string name = source;  // a bare name is its own file name
        GetFileNameFromPath(source, name);
        std::string destination = folder;
        if (!AppendPath(destination, name)) return false;
        return CopyFileFromSourceToDestination(source, destination, overwrite, reserved1, reserved2, logger);
    });
}

bool utilCopySrcFolderToDstFolder(const std::string& source, const std::string& destination, bool /*reserved1*/,
                                  bool /*reserved2*/) {
    return Guarded(false, [&] {
        bool isFolder = false;
        if (destination.empty() || !PathExists(source, isFolder) || !isFolder) return false;
        std::string parent = destination;
        if (GetParentDirectory(parent) && !CreateDirectoryAtPathEx(parent)) return false;
        int error = 0;
        return files::MergeFolderContents(source, destination, true, error);
    });
}

}  // namespace NorvUtils::FileUtils
