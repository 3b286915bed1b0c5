// Desktop actions on files, handed to the process-wide desktop opener.
#include "utils/GuardedInternal.h"
#include "utils/files/FileUtils.h"
#include "utils/files/FileUtilsInternal.h"
#include "utils/os/DesktopOpener.h"

using zivo::utils::Guarded;
namespace files = zivo::utils::files;

namespace NorvUtils::FileUtils {

namespace {
// Checks that an item exists, turns its path into an absolute one and passes that to the opener,
// whose answer becomes the result. Opening requires a folder, while locating accepts an item of
// either kind.
constexpr const char* kComponent = "FileUtils";
}  // namespace

bool OpenDirectoryAtPath(const std::string& path, NorvUtils::Logger* logger) {
    return Guarded(false, [&] {
        bool isFolder = false;
        std::string absolute;
        // The order matters: isFolder is meaningful only after PathExists has succeeded, and
        // absolute is filled in last, so the opener is never reached without it.
        if (!PathExists(path, isFolder) || !isFolder || !getAbsoluteFilePath(path, absolute)) {
            NORV_UTILS_LOG(logger, NorvUtils::kLogWarning, kComponent, "Directory to open not present at location '%s'",
                           path.c_str());
            return false;
        }
        return NorvUtils::GetDesktopOpener().showFolder(absolute);
    });
}

bool LocateFile(const std::string& path, NorvUtils::Logger* logger) {
    return Guarded(false, [&] {
        // A link is revealed itself, not its target.
        const std::string absolute = PathExists(path) ? files::AbsolutePathKeepingName(path) : std::string();
        if (absolute.empty()) {
            NORV_UTILS_LOG(logger, NorvUtils::kLogWarning, kComponent,
                           "LocateFile : File to locate not present at location '%s'", path.c_str());
            return false;
        }
        return NorvUtils::GetDesktopOpener().revealItem(absolute);
    });
}

}  // namespace NorvUtils::FileUtils
