// The disk image the running application was started from: a volume under the volume roots holding
// the same tree as the application, on a removable device or a loop device.
#include "utils/GuardedInternal.h"
#include "utils/files/DiskImages.h"
#include "utils/files/DiskImagesInternal.h"
#include "utils/files/FileTreeInternal.h"
#include "utils/files/FileUtils.h"
#include "utils/files/FileUtilsInternal.h"
#include "utils/files/KnownFoldersLinux.h"

using zivo::utils::Guarded;
namespace files = zivo::utils::files;

namespace NorvUtils::FileUtils {

namespace {

constexpr const char* kComponent = "FileUtils";
constexpr unsigned kLoopMajor = 7;
constexpr const char* kSysBlockRoot = "/sys/dev/block";

bool IsRemovable(const files::MountEntry& entry, const std::string& sysBlockRoot) {
    if (entry.major == kLoopMajor || entry.source.rfind("/dev/loop", 0) == 0) return true;
    bool removable = false;
    return files::ReadBlockDeviceFlag(sysBlockRoot, entry.major, entry.minor, "removable", removable) && removable;
}

std::string LastComponent(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    std::string name = path;
    GetFileNameFromPath(path, name);
    return name;
}

}  // namespace

}  // namespace NorvUtils::FileUtils

namespace zivo::utils::files {

bool FindSelfImageVolume(const std::string& appPath, const std::vector<MountEntry>& table,
                         const std::string& sysBlockRoot, const std::vector<std::string>& volumeRoots,
                         std::string& volumePath) {
    const std::string name = NorvUtils::FileUtils::LastComponent(appPath);
    if (name.empty()) return false;
    for (const MountEntry& entry : table) {
        const std::string& point = entry.mountPoint;
        bool underRoot = false;
        for (const std::string& root : volumeRoots)
            underRoot = underRoot || (!root.empty() && point.rfind(root, 0) == 0);
        if (!underRoot) continue;
        const std::string folder = point.back() == '/' ? point : point + "/";
        if (!SameTreeContents(folder + name, appPath)) continue;
        if (!NorvUtils::FileUtils::IsRemovable(entry, sysBlockRoot)) return false;
        volumePath = point;
        return true;
    }
    return false;
}

}  // namespace zivo::utils::files

namespace NorvUtils::FileUtils {

bool GetSelfDmgPath(const std::string& sourceFolder, std::string& imagePath, std::string& mountPath) {
    return Guarded(false, [&] {
        // The running application is its executable here.
        const std::string bundlePath = files::RunningExecutablePath();
        std::string appPath = bundlePath;
        NORV_UTILS_LOG(nullptr, kLogInfo, kComponent, "getSelfDmgPath sourcePathValue: %s appPath: %s ",
                       sourceFolder.c_str(), appPath.c_str());
        if (!sourceFolder.empty()) {
            appPath = sourceFolder;
            AppendPath(appPath, LastComponent(bundlePath));
        }
        // The old systems' shortcut (an application outside the volumes folder is not on an image) has no
        // counterpart here: every volume is looked at.
        std::string volume;
        if (files::FindSelfImageVolume(appPath, files::ReadMountTable(), kSysBlockRoot,
                                       GetDiskImageSettings().volumeRoots, volume)) {
            mountPath = volume;
            if (GetDmgPathFromMountPath(volume, imagePath)) return true;
        }
        imagePath.clear();
        return false;
    });
}

}  // namespace NorvUtils::FileUtils
