// The kernel's mount table and what the volume queries derive from it; not part of the exported
// interface. Split out so the parsing and classification can be checked on sample tables.
#pragma once

#include <string>
#include <vector>

namespace zivo::utils::files {

// The mount point of the volume holding path: the path (or, while it does not exist or is too long, the
// path less its last components) is resolved and matched against the mount table. False for an empty or
// relative path, on any other lookup error, or when no mount covers it.
bool GetMountPointOfPath(const std::string& path, std::string& mountPoint);

struct MountEntry {
    unsigned major = 0;
    unsigned minor = 0;
    std::string root;  // the folder of the file system that is mounted (bind mounts)
    std::string mountPoint;
    std::string mountOptions;
    std::string fsType;  // "ext4", "nfs4", "fuse.sshfs"...
    std::string source;  // "/dev/sda1", "server:/export", "tmpfs"...
    std::string superOptions;
};

// Parses /proc/<pid>/mountinfo text; malformed lines are skipped, octal escapes decoded.
std::vector<MountEntry> ParseMountInfo(const std::string& text);

// The current process's mount table: mountinfo, else /proc/self/mounts. Empty when neither can be read.
std::vector<MountEntry> ReadMountTable();

// The entry whose mount point is the longest prefix of canonicalPath (a later mount hides an earlier
// one at the same point); nullptr when none.
const MountEntry* FindMountOf(const std::vector<MountEntry>& table, const std::string& canonicalPath);

// The mount entry of the volume holding path, found as GetMountPointOfPath does.
bool FindMountOfPath(const std::string& path, MountEntry& entry);

// True for network file systems: by type, or by a remote source ("host:/path", "//host/share").
bool IsNetworkMount(const MountEntry& entry);

// True when a comma-separated option list holds option.
bool HasMountOption(const std::string& options, const std::string& option);

// Reads the 0/1 attribute file (relative to the device folder) of <sysBlockRoot>/MAJ:MIN, or that of the
// parent device for a partition. False when neither exists.
bool ReadBlockDeviceFlag(const std::string& sysBlockRoot, unsigned major, unsigned minor, const std::string& attribute,
                         bool& flag);

// Reads <sysBlockRoot>/MAJ:MIN/queue/rotational, or that of the parent device for a partition.
// False when neither exists.
bool ReadRotationalFlag(const std::string& sysBlockRoot, unsigned major, unsigned minor, bool& rotational);

// The display name of a mounted volume: the label udev lists under byLabelFolder for its source
// device, else the name of its mount folder, "Filesystem root" for "/".
std::string VolumeDisplayName(const MountEntry& entry, const std::string& byLabelFolder);

}  // namespace zivo::utils::files
