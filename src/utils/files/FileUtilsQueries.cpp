// Existence and attribute queries, and the small metadata actions (mode, working folder, flush).
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <memory>

#include "utils/GuardedInternal.h"
#include "utils/files/FileUtils.h"
#include "utils/files/FileUtilsInternal.h"

using zivo::utils::Guarded;
namespace files = zivo::utils::files;

namespace NorvUtils::FileUtils {

bool PathExists(const std::string& path, NorvUtils::Logger* logger) {
    bool isFolder = false;
    return PathExists(path, isFolder, logger);
}

bool PathExists(const std::string& path, bool& isFolder, NorvUtils::Logger* /*logger*/) {
    isFolder = false;
    if (path.empty()) return false;
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) return false;
    isFolder = S_ISDIR(info.st_mode);
    return true;
}

bool isDirectoryEmpty(const std::string& path) {
    if (path.empty()) return false;
    files::DirHandle dir(opendir(path.c_str()));
    if (!dir) return false;
    while (const dirent* entry = readdir(dir.get())) {
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
        // Finder's per-folder view settings do not make a folder non-empty.
        if (std::strcmp(name, ".DS_Store") == 0) continue;
        return false;
    }
    return true;
}

bool GetPermissionsOfFileAtPath(const std::string& path, std::string& output) {
    return Guarded(false, [&] {
        if (path.empty()) return false;
        struct stat info {};
        if (stat(path.c_str(), &info) != 0) return false;
        output = std::to_string(static_cast<long long>(info.st_mode & 07777));
        return true;
    });
}

bool GetFileSize(const std::string& path, std::uint64_t& size) {
    size = 0;
    if (path.empty()) return false;
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) return false;
    size = static_cast<std::uint64_t>(info.st_size);
    return true;
}

bool SetMode(const std::string& path, std::uint32_t mode) {
    return !path.empty() && chmod(path.c_str(), static_cast<mode_t>(mode)) == 0;
}

bool SetWorkingDirectory(const std::string& path) { return !path.empty() && chdir(path.c_str()) == 0; }

bool FlushFileBuffers(const std::string& path) {
    if (path.empty()) return false;
    // O_NONBLOCK keeps a FIFO from blocking the open; fsync then simply fails on it.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return false;
    const bool synced = fsync(fd) == 0;
    close(fd);
    return synced;
}

}  // namespace NorvUtils::FileUtils
