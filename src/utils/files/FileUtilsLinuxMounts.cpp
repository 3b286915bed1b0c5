// Mount table reading and the mount point of a path, from /proc/self/mountinfo.
#include <dirent.h>
#include <mntent.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <sstream>

#include "utils/GuardedInternal.h"
#include "utils/files/FileUtils.h"
#include "utils/files/FileUtilsInternal.h"
#include "utils/files/FileUtilsLinuxMounts.h"

using zivo::utils::Guarded;

namespace zivo::utils::files {

namespace {

// mountinfo writes space, tab, newline and backslash as three octal digits after a backslash.
std::string DecodeOctalEscapes(const std::string& field) {
    std::string out;
    out.reserve(field.size());
    for (std::size_t i = 0; i < field.size(); ++i) {
        // Three characters must follow the backslash; a shorter tail such as "\04" at the end of
        // the field is copied as plain text instead of being read past the end.
        if (field[i] == '\\' && i + 3 < field.size()) {
            const char a = field[i + 1], b = field[i + 2], c = field[i + 3];
            // The first digit stops at 3 so that the value fits one byte: "\377" gives 192 + 56 +
            // 7 = 255, and "\040" gives 4 << 3 = 32, a space.
            if (a >= '0' && a <= '3' && b >= '0' && b <= '7' && c >= '0' && c <= '7') {
                out += static_cast<char>(((a - '0') << 6) | ((b - '0') << 3) | (c - '0'));
                // The loop adds the fourth step. Output is not scanned again, so "\134040" becomes
                // the text "\040" and not a space.
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    return out;
}

// udev writes unsafe label characters as "\xHH".
std::string DecodeHexEscapes(const std::string& name) {
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::string out;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] == '\\' && i + 3 < name.size() && name[i + 1] == 'x') {
            const int high = hex(name[i + 2]);
            const int low = hex(name[i + 3]);
            // A digit that is not hexadecimal leaves the backslash in the name as written.
            // "My\x20Disk" takes high 2 and low 0, so (2 << 4) | 0 = 32 and the name reads "My
            // Disk".
            if (high >= 0 && low >= 0) {
                out += static_cast<char>((high << 4) | low);
                i += 3;
                continue;
            }
        }
        out += name[i];
    }
    return out;
}

std::string Canonical(const std::string& path) {
    std::string resolved;
    return NorvUtils::FileUtils::getAbsoluteFilePath(path, resolved) ? resolved : std::string();
}

std::string TextOfFile(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    if (!NorvUtils::FileUtils::LoadContentOfFileAtPath(path, bytes)) return {};
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace

std::vector<MountEntry> ParseMountInfo(const std::string& text) {
    std::vector<MountEntry> table;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // Splitting on white space works only while spaces inside names are still escaped, so the
        // decoding has to come after it.
        std::istringstream fields(line);
        std::vector<std::string> parts;
        for (std::string field; fields >> field;) parts.push_back(field);
        // id parent maj:min root mount-point options [optional...] - type source super-options
        const auto separator = std::find(parts.begin() + std::min<std::size_t>(parts.size(), 6), parts.end(), "-");
        // Ten is the minimum: six fixed fields, the "-" and three after it. In "25 1 8:2 / / rw
        // shared:1 - ext4 /dev/sda2 rw" the separator is parts[7], so the type is parts[8]. The
        // search starts at index 6, so a "-" among the fixed fields is not taken for the
        // separator.
        if (parts.size() < 10 || separator == parts.end() || parts.end() - separator < 4) continue;
        MountEntry entry;
        const std::string& device = parts[2];
        const std::size_t colon = device.find(':');
        if (colon == std::string::npos) continue;
        // std::stoul throws when there are no digits or the number is too large; the catch drops
        // this line alone and the rest of the table is still read.
        try {
            entry.major = static_cast<unsigned>(std::stoul(device.substr(0, colon)));
            entry.minor = static_cast<unsigned>(std::stoul(device.substr(colon + 1)));
        } catch (...) {
            continue;
        }
        entry.root = DecodeOctalEscapes(parts[3]);
        entry.mountPoint = DecodeOctalEscapes(parts[4]);
        entry.mountOptions = parts[5];
        entry.fsType = DecodeOctalEscapes(*(separator + 1));
        entry.source = DecodeOctalEscapes(*(separator + 2));
        entry.superOptions = *(separator + 3);
        table.push_back(std::move(entry));
    }
    return table;
}

std::vector<MountEntry> ReadMountTable() {
    std::vector<MountEntry> table = ParseMountInfo(TextOfFile("/proc/self/mountinfo"));
    if (!table.empty()) return table;
    std::unique_ptr<FILE, decltype(&endmntent)> mounts(setmntent("/proc/self/mounts", "r"), &endmntent);
    if (!mounts) return table;
    char buffer[4096];
    struct mntent record {};
    while (getmntent_r(mounts.get(), &record, buffer, sizeof buffer) != nullptr) {
        MountEntry entry;
        // This table does not tell which folder of the file system is mounted, so a bind mount is
        // recorded with "/" here as well.
        entry.root = "/";
        entry.mountPoint = record.mnt_dir;
        entry.fsType = record.mnt_type;
        entry.source = record.mnt_fsname;
        entry.mountOptions = record.mnt_opts;
        struct stat info {};
        // The device numbers are missing from this format and come from the mounted folder itself.
        // When stat fails they stay 0:0, but the entry is kept, since matching by mount point does
        // not need them.
        if (stat(record.mnt_dir, &info) == 0) {
            entry.major = major(info.st_dev);
            entry.minor = minor(info.st_dev);
        }
        table.push_back(std::move(entry));
    }
    return table;
}

// The result points into table, so it is valid only as long as the table lives and is not changed.
const MountEntry* FindMountOf(const std::vector<MountEntry>& table, const std::string& canonicalPath) {
    const MountEntry* best = nullptr;
    for (const MountEntry& entry : table) {
        const std::string& point = entry.mountPoint;
        // The character after the prefix must be a slash: "/mnt/usb" covers "/mnt/usb/a" but not
        // "/mnt/usb2", where index 8 holds '2'. The root needs its own test because its slash is
        // already part of the prefix.
        const bool covers = point == "/" || canonicalPath == point ||
                            (canonicalPath.size() > point.size() &&
                             canonicalPath.compare(0, point.size(), point) == 0 && canonicalPath[point.size()] == '/');
        // Using >= rather than > lets the later of two mounts at the same point win, so the order
        // of the table matters.
        if (covers && (best == nullptr || point.size() >= best->mountPoint.size())) best = &entry;
    }
    return best;
}

bool FindMountOfPath(const std::string& path, MountEntry& entry) {
    if (path.empty() || path[0] != '/') return false;
    std::string current = path;
    for (;;) {
        struct statfs info {};
        if (statfs(current.c_str(), &info) == 0) break;
        if (errno != ENOENT && errno != ENAMETOOLONG) return false;
        std::string parent = current;
        if (!NorvUtils::FileUtils::GetParentDirectory(parent) || parent == current) return false;
        current = std::move(parent);
    }
    const std::string canonical = Canonical(current);
    if (canonical.empty()) return false;
    const std::vector<MountEntry> table = ReadMountTable();
    const MountEntry* found = FindMountOf(table, canonical);
    if (found == nullptr) return false;
    entry = *found;
    return true;
}

bool HasMountOption(const std::string& options, const std::string& option) {
    std::size_t start = 0;
    // Whole items are compared, so "ro" is not found in "rw,errors=remount-ro". After the last
    // item start is size + 1, which ends the loop.
    while (start <= options.size()) {
        std::size_t end = options.find(',', start);
        if (end == std::string::npos) end = options.size();
        if (options.compare(start, end - start, option) == 0) return true;
        start = end + 1;
    }
    return false;
}

bool IsNetworkMount(const MountEntry& entry) {
    static const char* const kNetworkTypes[] = {"nfs",   "nfs4",      "cifs", "smb3", "smbfs",    "afpfs",
                                                "ncpfs", "ncp",       "afs",  "coda", "ceph",     "lustre",
                                                "davfs", "glusterfs", "gfs",  "ocfs", "orangefs", "beegfs"};
    static const char* const kNetworkFuseTypes[] = {"sshfs",    "rclone",    "s3fs",   "glusterfs", "curlftpfs",
                                                    "smbnetfs", "ceph-fuse", "davfs2", "gcsfuse",   "goofys"};
    const std::string& type = entry.fsType;
    for (const char* name : kNetworkTypes) {
        if (type == name) return true;
    }
    if (type.rfind("fuse.", 0) == 0) {
        const std::string subtype = type.substr(5);
        for (const char* name : kNetworkFuseTypes) {
            if (subtype == name) return true;
        }
    }
    const std::string& source = entry.source;
    if (source.rfind("//", 0) == 0) return true;  // //server/share
    if (!source.empty() && source[0] != '/') {
        // host:/export, user@host:path, https://host/...
        const std::size_t colon = source.find(':');
        const std::size_t slash = source.find('/');
        // The colon must come after at least one character and before any slash. "server:/export"
        // has its colon at 6 and slash at 7, so it is remote; "tmpfs" has no colon and is local.
        return colon != std::string::npos && colon > 0 && (slash == std::string::npos || colon < slash);
    }
    return false;
}

bool ReadBlockDeviceFlag(const std::string& sysBlockRoot, unsigned major, unsigned minor, const std::string& attribute,
                         bool& flag) {
    const std::string device = Canonical(sysBlockRoot + "/" + std::to_string(major) + ":" + std::to_string(minor));
    if (device.empty()) return false;
    // A partition's folder lies inside that of its disk, so when the attribute is not found beside
    // the partition, ".." reaches the disk's copy. Text other than "0" or "1" also moves on to the
    // next folder, and flag is left alone if neither gives a value.
    for (const std::string& folder : {device, device + "/.."}) {
        std::string text = TextOfFile(folder + "/" + attribute);
        while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
        if (text == "0" || text == "1") {
            flag = text == "1";
            return true;
        }
    }
    return false;
}

bool ReadRotationalFlag(const std::string& sysBlockRoot, unsigned major, unsigned minor, bool& rotational) {
    return ReadBlockDeviceFlag(sysBlockRoot, major, minor, "queue/rotational", rotational);
}

std::string VolumeDisplayName(const MountEntry& entry, const std::string& byLabelFolder) {
    if (!entry.source.empty() && entry.source[0] == '/') {
        const std::string device = Canonical(entry.source);
        DirHandle labels(opendir(byLabelFolder.c_str()));
        while (!device.empty() && labels) {
            const dirent* item = readdir(labels.get());
            if (item == nullptr) break;
            if (item->d_name[0] == '.') continue;
            if (Canonical(byLabelFolder + "/" + item->d_name) == device) return DecodeHexEscapes(item->d_name);
        }
    }
    if (entry.mountPoint == "/") return "Filesystem root";
    std::string name = entry.mountPoint;
    NorvUtils::FileUtils::GetFileNameFromPath(entry.mountPoint, name);
    return name;
}

bool GetMountPointOfPath(const std::string& path, std::string& mountPoint) {
    return Guarded(false, [&] {
        MountEntry entry;
        if (!FindMountOfPath(path, entry)) return false;
        mountPoint = entry.mountPoint;
        return true;
    });
}

}  // namespace zivo::utils::files
