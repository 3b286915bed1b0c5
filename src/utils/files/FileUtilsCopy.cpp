// Copies of files, links and whole folders, done by our own tree copy (FileTree.h): links are copied
// as links and never followed, a destination that exists is never written through.
#include <sys/stat.h>

#include "utils/files/FileOperations.h"
#include "utils/files/FileTree.h"
#include "utils/files/FileUtils.h"
#include "utils/files/FileUtilsInternal.h"

namespace NorvUtils::FileUtils {

namespace {

constexpr const char* kComponent = "FileUtils";

}  // namespace

bool CopyFileFromSourceToDestination(const std::string& source, const std::string& destination, bool overwrite,
                                     bool /*reserved1*/, bool /*reserved2*/, NorvUtils::Logger* logger) {
    return detail::Guarded(false, [&] {
        bool sourceIsFolder = false;
        if (overwrite && PathExists(source, sourceIsFolder) && !sourceIsFolder && !DeleteFileAtPath(destination)) {
            NORV_UTILS_LOG(logger, kLogError, kComponent, "Unable to delete destination file '%s'.", destination.c_str());
            return false;
        }
        std::string parent = destination;
        if (GetParentDirectory(parent)) CreateDirectoryAtPathEx(parent);
        int error = 0;
        if (!source.empty() && !destination.empty() && detail::CopyEntry(source, destination, error)) return true;
        NORV_UTILS_LOG(logger, kLogError, kComponent, "Error Failed to copy src file '%s' to dst file '%s'.",
                       source.c_str(), destination.c_str());
        return false;
    });
}

bool CopyFileToDirectory(const std::string& source, const std::string& folder, bool overwrite, bool reserved1,
                         bool reserved2, NorvUtils::Logger* logger) {
    return detail::Guarded(false, [&] {
        std::string name = source;  // a bare name is its own file name
        GetFileNameFromPath(source, name);
        std::string destination = folder;
        if (!AppendPath(destination, name)) return false;
        return CopyFileFromSourceToDestination(source, destination, overwrite, reserved1, reserved2, logger);
    });
}

bool utilCopySrcFolderToDstFolder(const std::string& source, const std::string& destination, bool /*reserved1*/,
                                  bool /*reserved2*/) {
    return detail::Guarded(false, [&] {
        bool isFolder = false;
        if (destination.empty() || !PathExists(source, isFolder) || !isFolder) return false;
        std::string parent = destination;
        if (GetParentDirectory(parent) && !CreateDirectoryAtPathEx(parent)) return false;
        int error = 0;
        return detail::MergeFolderContents(source, destination, true, error);
    });
}

}  // namespace NorvUtils::FileUtils
