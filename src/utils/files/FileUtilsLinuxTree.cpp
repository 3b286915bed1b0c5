// Tree removal and copying with openat/unlinkat: every step below the starting point names an entry
// relative to an open folder and opens folders with O_NOFOLLOW, so swapping a folder for a link while the
// walk runs cannot lead it out of the tree.
#include "utils/files/FileTree.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "utils/files/FileUtils.h"

namespace NorvUtils::FileUtils::detail {

namespace {

class Fd {
public:
    explicit Fd(int fd = -1) noexcept : mFd(fd) {}
    ~Fd() {
        if (mFd >= 0) close(mFd);
    }
    Fd(Fd&& other) noexcept : mFd(std::exchange(other.mFd, -1)) {}
    Fd& operator=(Fd&&) = delete;
    Fd(const Fd&) = delete;
    int get() const noexcept { return mFd; }
    explicit operator bool() const noexcept { return mFd >= 0; }

private:
    int mFd;
};

Fd OpenFolder(const std::string& path) { return Fd(open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)); }

Fd OpenFolderAt(int parent, const char* name) {
    return Fd(openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

// The names in an open folder, read completely before anything is changed in it.
bool ListNames(int folder, std::vector<std::string>& names, int& error) {
    const int copy = dup(folder);
    if (copy < 0) {
        error = errno;
        return false;
    }
    DIR* dir = fdopendir(copy);
    if (dir == nullptr) {
        error = errno;
        close(copy);
        return false;
    }
    rewinddir(dir);
    while (const dirent* entry = readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
        names.emplace_back(entry->d_name);
    }
    closedir(dir);
    return true;
}

void Remember(int& error, int value) {
    if (error == 0) error = value;
}

// Empties the open folder; folders on another device than `device` are not entered.
bool EmptyFolder(int folder, dev_t device, int& error) {
    std::vector<std::string> names;
    if (!ListNames(folder, names, error)) return false;
    bool ok = true;
    for (const std::string& name : names) {
        struct stat info {};
        if (fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno == ENOENT) continue;
            Remember(error, errno);
            ok = false;
            continue;
        }
        if (S_ISDIR(info.st_mode)) {
            if (info.st_dev != device) {
                Remember(error, EXDEV);
                ok = false;
                continue;
            }
            Fd child = OpenFolderAt(folder, name.c_str());
            if (!child) {
                Remember(error, errno);
                ok = false;
                continue;
            }
            if (!EmptyFolder(child.get(), device, error)) {
                ok = false;
                continue;
            }
            if (unlinkat(folder, name.c_str(), AT_REMOVEDIR) != 0 && errno != ENOENT) {
                Remember(error, errno);
                ok = false;
            }
        } else if (unlinkat(folder, name.c_str(), 0) != 0 && errno != ENOENT) {
            Remember(error, errno);
            ok = false;
        }
    }
    return ok;
}

struct Identity {
    dev_t device;
    ino_t inode;
};

struct CopyContext {
    bool merge = false;
    bool keepOwners = false;
    std::vector<Identity> openSources;  // the source folders being copied, to stop mount loops
    Identity destinationTop{};
    int error = 0;
};

bool Fail(CopyContext& context, int value) {
    Remember(context.error, value);
    return false;
}

bool CopyBytes(int from, int to) {
    std::vector<char> buffer(64 * 1024);
    for (;;) {
        const ssize_t count = read(from, buffer.data(), buffer.size());
        if (count < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (count == 0) return true;
        if (!WriteAll(to, buffer.data(), static_cast<std::size_t>(count))) return false;
    }
}

// Set-id bits survive only with the owner and group they were meant for.
mode_t CopiedMode(const struct stat& source, bool ownersKept) {
    return source.st_mode & (ownersKept ? 07777 : 01777);
}

bool KeepOwners(int fd, const struct stat& source, CopyContext& context) {
    if (!context.keepOwners) return false;
    return fchown(fd, source.st_uid, source.st_gid) == 0;
}

// In merge mode, makes room for a non-folder entry: a folder in the way is an error, anything else goes.
bool MakeRoom(int folder, const char* name, CopyContext& context) {
    if (!context.merge) return true;
    struct stat existing {};
    if (fstatat(folder, name, &existing, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT || Fail(context, errno);
    if (S_ISDIR(existing.st_mode)) return Fail(context, EISDIR);
    return unlinkat(folder, name, 0) == 0 || Fail(context, errno);
}

bool CopyAt(int sourceFolder, const char* sourceName, int destinationFolder, const char* destinationName,
            CopyContext& context);

bool CopyLink(int sourceFolder, const char* sourceName, const struct stat& info, int destinationFolder,
              const char* destinationName, CopyContext& context) {
    std::vector<char> target(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : PATH_MAX) + 1);
    const ssize_t length = readlinkat(sourceFolder, sourceName, target.data(), target.size());
    if (length < 0) return Fail(context, errno);
    if (static_cast<std::size_t>(length) >= target.size()) return Fail(context, ENAMETOOLONG);
    target[static_cast<std::size_t>(length)] = '\0';
    if (!MakeRoom(destinationFolder, destinationName, context)) return false;
    if (symlinkat(target.data(), destinationFolder, destinationName) != 0) return Fail(context, errno);
    if (context.keepOwners) {
        (void)fchownat(destinationFolder, destinationName, info.st_uid, info.st_gid, AT_SYMLINK_NOFOLLOW);
    }
    const struct timespec times[2] = {info.st_atim, info.st_mtim};
    (void)utimensat(destinationFolder, destinationName, times, AT_SYMLINK_NOFOLLOW);
    return true;
}

bool CopyRegular(int sourceFolder, const char* sourceName, const struct stat& info, int destinationFolder,
                 const char* destinationName, CopyContext& context) {
    // O_NONBLOCK: should the entry turn into a FIFO after it was examined, opening it must not hang.
    Fd source(openat(sourceFolder, sourceName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!source) return Fail(context, errno);
    struct stat opened {};
    if (fstat(source.get(), &opened) != 0) return Fail(context, errno);
    if (!S_ISREG(opened.st_mode) || opened.st_ino != info.st_ino || opened.st_dev != info.st_dev) {
        return Fail(context, EAGAIN);
    }
    const int flags = fcntl(source.get(), F_GETFL);
    if (flags >= 0) (void)fcntl(source.get(), F_SETFL, flags & ~O_NONBLOCK);
    if (!MakeRoom(destinationFolder, destinationName, context)) return false;
    Fd destination(openat(destinationFolder, destinationName, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          0600));
    if (!destination) return Fail(context, errno);
    if (!CopyBytes(source.get(), destination.get())) return Fail(context, errno ? errno : EIO);
    const bool ownersKept = KeepOwners(destination.get(), opened, context);
    if (fchmod(destination.get(), CopiedMode(opened, ownersKept)) != 0) return Fail(context, errno);
    const struct timespec times[2] = {opened.st_atim, opened.st_mtim};
    (void)futimens(destination.get(), times);
    return true;
}

bool CopyFolder(int sourceFolder, const char* sourceName, const struct stat& info, int destinationFolder,
                const char* destinationName, CopyContext& context) {
    for (const Identity& open : context.openSources) {
        if (open.device == info.st_dev && open.inode == info.st_ino) return Fail(context, ELOOP);
    }
    if (info.st_dev == context.destinationTop.device && info.st_ino == context.destinationTop.inode) {
        return Fail(context, EINVAL);  // the destination seen again inside the source
    }
    Fd source = OpenFolderAt(sourceFolder, sourceName);
    if (!source) return Fail(context, errno);

    bool created = false;
    if (context.merge) {
        struct stat existing {};
        if (fstatat(destinationFolder, destinationName, &existing, AT_SYMLINK_NOFOLLOW) == 0) {
            if (!S_ISDIR(existing.st_mode) && unlinkat(destinationFolder, destinationName, 0) != 0) {
                return Fail(context, errno);
            }
        } else if (errno != ENOENT) {
            return Fail(context, errno);
        }
    }
    if (mkdirat(destinationFolder, destinationName, 0700) == 0) {
        created = true;
    } else if (!context.merge || errno != EEXIST) {
        return Fail(context, errno);
    }
    Fd destination = OpenFolderAt(destinationFolder, destinationName);
    if (!destination) return Fail(context, errno);

    std::vector<std::string> names;
    if (!ListNames(source.get(), names, context.error)) return false;
    context.openSources.push_back({info.st_dev, info.st_ino});
    bool ok = true;
    for (const std::string& name : names) {
        ok = CopyAt(source.get(), name.c_str(), destination.get(), name.c_str(), context) && ok;
    }
    context.openSources.pop_back();
    if (created) {
        const bool ownersKept = KeepOwners(destination.get(), info, context);
        if (fchmod(destination.get(), CopiedMode(info, ownersKept)) != 0) ok = Fail(context, errno);
        const struct timespec times[2] = {info.st_atim, info.st_mtim};
        (void)futimens(destination.get(), times);
    }
    return ok;
}

bool CopyAt(int sourceFolder, const char* sourceName, int destinationFolder, const char* destinationName,
            CopyContext& context) {
    struct stat info {};
    if (fstatat(sourceFolder, sourceName, &info, AT_SYMLINK_NOFOLLOW) != 0) return Fail(context, errno);
    if (S_ISLNK(info.st_mode)) return CopyLink(sourceFolder, sourceName, info, destinationFolder, destinationName, context);
    if (S_ISREG(info.st_mode)) {
        return CopyRegular(sourceFolder, sourceName, info, destinationFolder, destinationName, context);
    }
    if (S_ISDIR(info.st_mode)) return CopyFolder(sourceFolder, sourceName, info, destinationFolder, destinationName, context);
    if (S_ISFIFO(info.st_mode)) {
        if (!MakeRoom(destinationFolder, destinationName, context)) return false;
        if (mkfifoat(destinationFolder, destinationName, info.st_mode & 0777) != 0) return Fail(context, errno);
        return true;
    }
    return Fail(context, ENOTSUP);  // devices and sockets are not copied
}

bool IsSameOrInside(const std::string& path, const std::string& folder) {
    if (path == folder) return true;
    const std::string prefix = folder == "/" ? folder : folder + "/";
    return path.compare(0, prefix.size(), prefix) == 0;
}

std::string Canonical(const std::string& path) {
    std::unique_ptr<char, decltype(&std::free)> resolved(realpath(path.c_str(), nullptr), &std::free);
    return resolved ? std::string(resolved.get()) : std::string();
}

// The destination resolved as far as it exists: the path itself, or its parent plus the last component.
std::string ResolvedDestination(const std::string& parent, const std::string& name) {
    const std::string folder = Canonical(parent);
    if (folder.empty()) return {};
    return JoinedName(folder, name);
}

}  // namespace

std::string JoinedName(const std::string& folder, const std::string& name) {
    std::string joined = folder;
    if (joined.empty() || joined.back() != '/') joined += '/';
    joined += name;
    return joined;
}

bool SplitParentAndName(const std::string& path, std::string& parent, std::string& name) {
    std::string trimmed = path;
    while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
    if (trimmed.empty() || trimmed == "/") return false;
    std::size_t slash = trimmed.rfind('/');
    name = slash == std::string::npos ? trimmed : trimmed.substr(slash + 1);
    if (name == "." || name == "..") {
        trimmed = Canonical(trimmed);
        if (trimmed.empty() || trimmed == "/") return false;
        slash = trimmed.rfind('/');
        name = trimmed.substr(slash + 1);
    }
    // Built as new strings: assigning literals here trips a false -Wrestrict in GCC 12.
    if (slash == std::string::npos) {
        parent = std::string(1, '.');
    } else {
        parent = slash == 0 ? std::string(1, '/') : trimmed.substr(0, slash);
    }
    return true;
}

bool RemoveEntry(const std::string& path, bool recursive, int& error) {
    error = 0;
    std::string parent, name;
    if (!SplitParentAndName(path, parent, name)) {
        error = path.empty() ? ENOENT : EBUSY;
        return false;
    }
    Fd folder = OpenFolder(parent);
    if (!folder) {
        error = errno;
        return false;
    }
    struct stat info {};
    if (fstatat(folder.get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
        error = errno;
        return false;
    }
    if (!S_ISDIR(info.st_mode)) {
        if (unlinkat(folder.get(), name.c_str(), 0) == 0) return true;
        error = errno;
        return false;
    }
    if (recursive) {
        Fd top = OpenFolderAt(folder.get(), name.c_str());
        if (!top) {
            error = errno;
            return false;
        }
        if (!EmptyFolder(top.get(), info.st_dev, error)) return false;
    }
    if (unlinkat(folder.get(), name.c_str(), AT_REMOVEDIR) == 0) return true;
    error = errno;
    return false;
}

bool CopyEntry(const std::string& source, const std::string& destination, int& error) {
    error = 0;
    std::string sourceParent, sourceName, destinationParent, destinationName;
    if (!SplitParentAndName(source, sourceParent, sourceName) ||
        !SplitParentAndName(destination, destinationParent, destinationName)) {
        error = EINVAL;
        return false;
    }
    Fd sourceFolder = OpenFolder(sourceParent);
    Fd destinationFolder = OpenFolder(destinationParent);
    if (!sourceFolder || !destinationFolder) {
        error = errno;
        return false;
    }
    struct stat info {};
    if (fstatat(sourceFolder.get(), sourceName.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
        error = errno;
        return false;
    }
    if (S_ISDIR(info.st_mode)) {
        const std::string from = Canonical(source);
        const std::string to = ResolvedDestination(destinationParent, destinationName);
        if (from.empty() || to.empty() || IsSameOrInside(to, from)) {
            error = EINVAL;
            return false;
        }
    }
    CopyContext context;
    context.destinationTop = {static_cast<dev_t>(-1), static_cast<ino_t>(-1)};
    const bool ok = CopyAt(sourceFolder.get(), sourceName.c_str(), destinationFolder.get(), destinationName.c_str(),
                           context);
    error = context.error;
    return ok;
}

bool MergeFolderContents(const std::string& sourceFolder, const std::string& destinationFolder, bool keepOwners,
                         int& error) {
    error = 0;
    const std::string from = Canonical(sourceFolder);
    struct stat info {};
    if (from.empty() || stat(from.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        error = ENOTDIR;
        return false;
    }
    std::string parent, name;
    if (!SplitParentAndName(destinationFolder, parent, name)) {
        error = EINVAL;
        return false;
    }
    const std::string to = ResolvedDestination(parent, name);
    if (to.empty() || IsSameOrInside(to, from)) {
        error = to.empty() ? ENOENT : EINVAL;
        return false;
    }
    Fd destinationParent = OpenFolder(parent);
    if (!destinationParent) {
        error = errno;
        return false;
    }
    CopyContext context;
    context.merge = true;
    context.keepOwners = keepOwners;
    // The top folder is copied onto the destination as a whole; its own attributes go to a folder created here.
    std::string sourceParent, sourceName;
    if (!SplitParentAndName(from, sourceParent, sourceName)) {
        error = EINVAL;
        return false;
    }
    Fd sourceParentFolder = OpenFolder(sourceParent);
    if (!sourceParentFolder) {
        error = errno;
        return false;
    }
    struct stat existing {};
    if (fstatat(destinationParent.get(), name.c_str(), &existing, 0) == 0) {
        context.destinationTop = {existing.st_dev, existing.st_ino};
    } else {
        context.destinationTop = {static_cast<dev_t>(-1), static_cast<ino_t>(-1)};
    }
    const bool ok = CopyAt(sourceParentFolder.get(), sourceName.c_str(), destinationParent.get(), name.c_str(),
                           context);
    error = context.error;
    return ok;
}

bool WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

}  // namespace NorvUtils::FileUtils::detail
