// Volume queries answered from the mount table, statfs and /sys/dev/block.
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "utils/GuardedInternal.h"
#include "utils/files/FileUtils.h"
#include "utils/files/FileUtilsInternal.h"
#include "utils/files/FileUtilsLinuxMounts.h"

#ifndef FS_CASEFOLD_FL
// Answers four questions about the volume behind a path: whether its names are case-sensitive,
// what it is called, whether it is on a network, and whether its disk is non-rotating. Most
// queries ask the kernel about the path first and turn to the mount entry when that does not
// settle the answer. Results come back through an output parameter, with the return value telling
// whether the query ran; isPathANetworkDrive returns its answer directly, so its false also covers
// paths it could not examine.
#define FS_CASEFOLD_FL 0x40000000
#endif

using zivo::utils::Guarded;
namespace files = zivo::utils::files;

namespace NorvUtils::FileUtils {

namespace {

// Entries here are named by device number, such as "8:0", which is why IsDriveSSD works with major
// and minor numbers rather than device names.
constexpr const char* kSysBlockRoot = "/sys/dev/block";
constexpr const char* kLabelFolder = "/dev/disk/by-label";

// Magic numbers of file systems that compare names without case.
constexpr long kMsdosMagic = 0x4d44;
constexpr long kExfatMagic = 0x2011BAB0;
constexpr long kHfsPlusMagic = 0x482b;

// Magic numbers of network file systems, for when the mount table cannot be read.
constexpr long kNetworkMagics[] = {0x6969 /* nfs */,
                                   0x517B /* smb */,
                                   static_cast<long>(0xFF534D42) /* cifs */,
                                   static_cast<long>(0xFE534D42) /* smb2 */,
                                   0x73757245 /* coda */,
                                   0x5346414F /* afs */,
                                   0x564c /* ncp */,
                                   0x00c36400 /* ceph */};

// ext4 and f2fs can fold case per folder.
bool FolderFoldsCase(const std::string& path) {
    // The fold flag belongs to folders, so a path to a file is answered by its parent.
    // GetParentDirectory shortens this copy in place.
    std::string folder = path;
    bool isFolder = false;
    if (!PathExists(folder, isFolder)) return false;
    if (!isFolder && !GetParentDirectory(folder)) return false;
    // O_DIRECTORY makes the open fail if the path is no longer a folder, and O_CLOEXEC keeps the
    // descriptor out of programs started meanwhile.
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    int flags = 0;
    // File systems without inode flags fail the ioctl, which counts as not folding.
    const bool folds = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 && (flags & FS_CASEFOLD_FL) != 0;
    close(fd);
    return folds;
}

}  // namespace

// isCaseSensitive is written only on success; for an empty path or one statfs rejects, the
// caller's value stays as it was.
bool isDriveCaseSensitive(const std::string& path, bool& isCaseSensitive) {
    return Guarded(false, [&] {
        if (path.empty()) return false;
        struct statfs info {};
        if (statfs(path.c_str(), &info) != 0) return false;
        const long type = static_cast<long>(info.f_type);
        bool insensitive = type == kMsdosMagic || type == kExfatMagic || type == kHfsPlusMagic;
        files::MountEntry entry;
        std::string absolute;
        // The mount table is read only if the magic number has not already decided. A failed
        // lookup is not an error; it leaves the decision to the folder flag.
        if (!insensitive && getAbsoluteFilePath(path, absolute) && files::FindMountOfPath(absolute, entry)) {
            const std::string& fs = entry.fsType;
            // The "nocase" option counts whether it stands among the options of this mount or
            // those of the file system itself.
            insensitive = fs == "vfat" || fs == "msdos" || fs == "exfat" || fs == "hfsplus" ||
                          files::HasMountOption(entry.mountOptions, "nocase") ||
                          files::HasMountOption(entry.superOptions, "nocase");
        }
        // Runs last because it opens the folder; the short circuit skips it once the volume is
        // known to ignore case.
        insensitive = insensitive || FolderFoldsCase(path);
        isCaseSensitive = !insensitive;
        return true;
    });
}

bool GetVolumeNameOfPath(const std::string& path, std::string& output, NorvUtils::Logger* /*logger*/) {
    return Guarded(false, [&] {
        files::MountEntry entry;
        if (!files::FindMountOfPath(path, entry)) return false;
        // Reached only when a mount was found, so output is unchanged on failure.
        output = files::VolumeDisplayName(entry, kLabelFolder);
        return true;
    });
}

bool isPathANetworkDrive(const std::string& path) {
    return Guarded(false, [&] {
        if (path.empty()) return false;
        struct statfs info {};
        if (statfs(path.c_str(), &info) != 0) return false;
        for (long magic : kNetworkMagics) {
            if (static_cast<long>(info.f_type) == magic) return true;
        }
        std::string absolute;
        if (!getAbsoluteFilePath(path, absolute)) return false;
        files::MountEntry entry;
        // Catches network mounts whose magic number is not in kNetworkMagics.
        return files::FindMountOfPath(absolute, entry) && files::IsNetworkMount(entry);
    });
}

// Returns false when /sys/dev/block is not accessible. A device that cannot be found or traced to
// a disk still returns true, with isSSD false.
bool IsDriveSSD(const std::string& deviceOrPath, bool& isSSD) {
    return Guarded(false, [&] {
        isSSD = false;
        if (access(kSysBlockRoot, R_OK | X_OK) != 0) return false;
        struct stat info {};
        std::string target = deviceOrPath;
        bool found = !target.empty() && stat(target.c_str(), &info) == 0;
        if (!found && !target.empty() && target.find('/') == std::string::npos) {
            target = "/dev/" + target;  // a bare device name such as "sda" or "nvme0n1"
            found = stat(target.c_str(), &info) == 0;
        }
        if (!found) return true;
        // A block device node describes itself through st_rdev, while st_dev would name the file
        // system holding the node. For other paths, st_dev is the device they are stored on.
        dev_t device = S_ISBLK(info.st_mode) ? info.st_rdev : info.st_dev;
        if (major(device) == 0) {
            // Btrfs, overlay and similar report an anonymous device; the mount's source names the disk.
            std::string absolute;
            files::MountEntry entry;
            struct stat sourceInfo {};
            // Only a source that is an absolute path to a block device helps; one such as "tmpfs"
            // or "server:/export" ends the search with isSSD still false.
            if (!getAbsoluteFilePath(target, absolute) || !files::FindMountOfPath(absolute, entry) ||
                entry.source.empty() || entry.source[0] != '/' || stat(entry.source.c_str(), &sourceInfo) != 0 ||
                !S_ISBLK(sourceInfo.st_mode)) {
                return true;
            }
            device = sourceInfo.st_rdev;
        }
        // isSSD changes only when the flag was really read, so an unreadable flag reports the same
        // as a rotating disk.
        bool rotational = true;
        if (files::ReadRotationalFlag(kSysBlockRoot, major(device), minor(device), rotational)) isSSD = !rotational;
        return true;
    });
}

}  // namespace NorvUtils::FileUtils
