// Comparing two trees entry by entry relative to open folders, with links compared as links.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "utils/GuardedInternal.h"
#include "utils/files/FileTreeInternal.h"
#include "utils/files/FileUtilsInternal.h"

using zivo::utils::Guarded;

namespace zivo::utils::files {

namespace {

// Deeper trees are not application bundles; the bound keeps the recursion finite.
constexpr int kMaxDepth = 128;

struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0) close(fd);
    }
};

bool ReadFully(int fd, char* buffer, std::size_t size) {
    std::size_t filled = 0;
    while (filled < size) {
        const ssize_t got = read(fd, buffer + filled, size - filled);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        filled += static_cast<std::size_t>(got);
    }
    return true;
}

bool SameFileBytes(int firstFd, int secondFd, off_t size) {
    std::vector<char> first(65536);
    std::vector<char> second(first.size());
    for (off_t left = size; left > 0;) {
        const std::size_t chunk = static_cast<std::size_t>(std::min<off_t>(left, static_cast<off_t>(first.size())));
        if (!ReadFully(firstFd, first.data(), chunk) || !ReadFully(secondFd, second.data(), chunk) ||
            std::memcmp(first.data(), second.data(), chunk) != 0) {
            return false;
        }
        left -= static_cast<off_t>(chunk);
    }
    return true;
}

bool SortedNames(int folderFd, std::vector<std::string>& names) {
    const int copy = dup(folderFd);
    if (copy < 0) return false;
    DirHandle folder(fdopendir(copy));
    if (!folder) {
        close(copy);
        return false;
    }
    while (const dirent* entry = readdir(folder.get())) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.push_back(entry->d_name);
    }
    std::sort(names.begin(), names.end());
    return true;
}

std::string LinkTarget(int folderFd, const char* name, std::size_t size) {
    std::string target(size + 1, '\0');
    const ssize_t length = readlinkat(folderFd, name, target.data(), target.size());
    if (length < 0 || static_cast<std::size_t>(length) > size) return {};
    target.resize(static_cast<std::size_t>(length));
    return target;
}

bool SameAt(int firstFolder, const char* firstName, int secondFolder, const char* secondName, int depth) {
    struct stat first {};
    struct stat second {};
    if (depth > kMaxDepth || fstatat(firstFolder, firstName, &first, AT_SYMLINK_NOFOLLOW) != 0 ||
        fstatat(secondFolder, secondName, &second, AT_SYMLINK_NOFOLLOW) != 0) {
        return false;
    }
    if (first.st_dev == second.st_dev && first.st_ino == second.st_ino) return true;
    if ((first.st_mode & S_IFMT) != (second.st_mode & S_IFMT)) return false;
    if (S_ISLNK(first.st_mode)) {
        const std::string target = LinkTarget(firstFolder, firstName, static_cast<std::size_t>(first.st_size));
        return !target.empty() &&
               target == LinkTarget(secondFolder, secondName, static_cast<std::size_t>(second.st_size));
    }
    if (S_ISREG(first.st_mode)) {
        if (first.st_size != second.st_size) return false;
        const int flags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
        const Descriptor a{openat(firstFolder, firstName, flags)};
        const Descriptor b{openat(secondFolder, secondName, flags)};
        return a.fd >= 0 && b.fd >= 0 && SameFileBytes(a.fd, b.fd, first.st_size);
    }
    if (S_ISDIR(first.st_mode)) {
        const int flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
        const Descriptor a{openat(firstFolder, firstName, flags)};
        const Descriptor b{openat(secondFolder, secondName, flags)};
        std::vector<std::string> firstNames;
        std::vector<std::string> secondNames;
        if (a.fd < 0 || b.fd < 0 || !SortedNames(a.fd, firstNames) || !SortedNames(b.fd, secondNames) ||
            firstNames != secondNames) {
            return false;
        }
        for (const std::string& name : firstNames) {
            if (!SameAt(a.fd, name.c_str(), b.fd, name.c_str(), depth + 1)) return false;
        }
        return true;
    }
    return first.st_rdev == second.st_rdev;  // devices, pipes, sockets: the same kind is all there is
}

}  // namespace

bool SameTreeContents(const std::string& first, const std::string& second) {
    return Guarded(false, [&] {
        return !first.empty() && !second.empty() && SameAt(AT_FDCWD, first.c_str(), AT_FDCWD, second.c_str(), 0);
    });
}

}  // namespace zivo::utils::files
