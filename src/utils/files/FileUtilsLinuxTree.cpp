// Tree removal and copying with openat/unlinkat: every step below the starting point names an entry
// relative to an open folder and opens folders with O_NOFOLLOW, so swapping a folder for a link while the
// walk runs cannot lead it out of the tree. Whatever a copy replaces is replaced only by a complete copy,
// built beside it and renamed into its place.
#include "utils/files/FileTreeInternal.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "utils/files/FileUtils.h"

namespace zivo::utils::files {

namespace {

class Fd {
public:
    explicit Fd(int fd = -1) noexcept : mFd(fd) {}
    ~Fd() {
        if (mFd >= 0) close(mFd);
    }
    Fd(Fd&& other) noexcept : mFd(std::exchange(other.mFd, -1)) {}
    Fd& operator=(Fd&& other) noexcept {
        if (this != &other) {
            if (mFd >= 0) close(mFd);
            mFd = std::exchange(other.mFd, -1);
        }
        return *this;
    }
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

constexpr Identity kNoIdentity{static_cast<dev_t>(-1), static_cast<ino_t>(-1)};

struct CopyContext {
    bool keepOwners = false;
    std::vector<Identity> openSources;  // the source folders being copied, to stop mount loops
    Identity destinationTop = kNoIdentity;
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
mode_t CopiedMode(const struct stat& source, bool ownersKept) { return source.st_mode & (ownersKept ? 07777 : 01777); }

bool KeepOwners(int fd, const struct stat& source, CopyContext& context) {
    if (!context.keepOwners) return false;
    return fchown(fd, source.st_uid, source.st_gid) == 0;
}

// Leaves room for the "." prefix and the suffix within a 255-byte name.
constexpr std::size_t kMaxStemBytes = 200;
constexpr int kStagingNameAttempts = 16;

std::string RandomSuffix() {
    static thread_local std::mt19937 generator{std::random_device{}()};
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "%08x", static_cast<unsigned>(generator()));
    return suffix;
}

// A private folder inside an open folder, made on first use under an unused hidden name. Copies are built
// in it and renamed into place only once complete, so a failed copy never takes the place of what was
// there. It goes with whatever is still in it: a failed copy, or an entry a copy was exchanged with.
class StagingFolder {
public:
    explicit StagingFolder(int parent) noexcept : mParent(parent) {}
    ~StagingFolder() {
        if (!mFolder) return;
        try {
            int ignored = 0;
            EmptyFolder(mFolder.get(), mDevice, ignored);
        } catch (...) {
        }
        unlinkat(mParent, mName.c_str(), AT_REMOVEDIR);
    }
    StagingFolder(const StagingFolder&) = delete;
    StagingFolder& operator=(const StagingFolder&) = delete;

    // The open staging folder, named after hint when it is made now; -1 with errno set when it cannot be made.
    int get(const std::string& hint) {
        if (mFolder) return mFolder.get();
        for (int attempt = 0; attempt < kStagingNameAttempts; ++attempt) {
            const std::string name = "." + hint.substr(0, kMaxStemBytes) + "." + RandomSuffix();
            if (mkdirat(mParent, name.c_str(), 0700) != 0) {
                if (errno == EEXIST) continue;
                return -1;
            }
            Fd folder = OpenFolderAt(mParent, name.c_str());
            struct stat info {};
            if (!folder || fstat(folder.get(), &info) != 0) {
                const int error = errno;
                unlinkat(mParent, name.c_str(), AT_REMOVEDIR);
                errno = error;
                return -1;
            }
            mName = name;
            mDevice = info.st_dev;
            mFolder = std::move(folder);
            return mFolder.get();
        }
        errno = EEXIST;
        return -1;
    }

private:
    int mParent;
    std::string mName;
    dev_t mDevice{};
    Fd mFolder;
};

// Renames the complete copy `name` out of the staging folder onto the destination entry, replacing a
// non-folder there. A folder cannot be renamed over a non-folder, so the two are exchanged and the old
// entry leaves with the staging folder; only a file system that cannot exchange has it removed first.
bool PutInPlace(int staging, const char* name, int destinationFolder, const char* destinationName) {
    if (renameat(staging, name, destinationFolder, destinationName) == 0) return true;
    if (errno != ENOTDIR) return false;
    if (renameat2(staging, name, destinationFolder, destinationName, RENAME_EXCHANGE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    struct stat existing {};
    if (fstatat(destinationFolder, destinationName, &existing, AT_SYMLINK_NOFOLLOW) != 0) return false;
    if (S_ISDIR(existing.st_mode)) {
        errno = EISDIR;
        return false;
    }
    if (unlinkat(destinationFolder, destinationName, 0) != 0) return false;
    return renameat(staging, name, destinationFolder, destinationName) == 0;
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
    Fd destination(
        openat(destinationFolder, destinationName, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!destination) return Fail(context, errno);
    // The file is ours (O_EXCL): a partial copy never stays to pass for a complete one.
    const auto failCreated = [&](int error) {
        unlinkat(destinationFolder, destinationName, 0);
        return Fail(context, error);
    };
    if (!CopyBytes(source.get(), destination.get())) return failCreated(errno ? errno : EIO);
    const bool ownersKept = KeepOwners(destination.get(), opened, context);
    if (fchmod(destination.get(), CopiedMode(opened, ownersKept)) != 0) return failCreated(errno);
    const struct timespec times[2] = {opened.st_atim, opened.st_mtim};
    (void)futimens(destination.get(), times);
    return true;
}

// Whether a source folder may be entered: not one already being copied (a mount loop), not the destination.
bool MayEnter(const struct stat& info, CopyContext& context) {
    for (const Identity& open : context.openSources) {
        if (open.device == info.st_dev && open.inode == info.st_ino) return Fail(context, ELOOP);
    }
    if (info.st_dev == context.destinationTop.device && info.st_ino == context.destinationTop.inode) {
        return Fail(context, EINVAL);  // the destination seen again inside the source
    }
    return true;
}

// Calls copyEntry(name) for every entry of the open source folder, marked as being copied meanwhile; goes on
// after a failure so that as much as possible is copied.
template <typename CopyEntryNamed>
bool ForEachEntry(int source, const struct stat& info, CopyContext& context, CopyEntryNamed&& copyEntry) {
    std::vector<std::string> names;
    if (!ListNames(source, names, context.error)) return false;
    context.openSources.push_back({info.st_dev, info.st_ino});
    bool ok = true;
    for (const std::string& name : names) ok = copyEntry(name.c_str()) && ok;
    context.openSources.pop_back();
    return ok;
}

bool CopyFolder(int sourceFolder, const char* sourceName, const struct stat& info, int destinationFolder,
                const char* destinationName, CopyContext& context) {
    if (!MayEnter(info, context)) return false;
    Fd source = OpenFolderAt(sourceFolder, sourceName);
    if (!source) return Fail(context, errno);
    if (mkdirat(destinationFolder, destinationName, 0700) != 0) return Fail(context, errno);
    Fd destination = OpenFolderAt(destinationFolder, destinationName);
    if (!destination) return Fail(context, errno);
    bool ok = ForEachEntry(source.get(), info, context, [&](const char* name) {
        return CopyAt(source.get(), name, destination.get(), name, context);
    });
    const bool ownersKept = KeepOwners(destination.get(), info, context);
    if (fchmod(destination.get(), CopiedMode(info, ownersKept)) != 0) ok = Fail(context, errno);
    const struct timespec times[2] = {info.st_atim, info.st_mtim};
    (void)futimens(destination.get(), times);
    return ok;
}

// Copies the source entry, of any kind, to a destination name where nothing is.
bool CopyNew(int sourceFolder, const char* sourceName, const struct stat& info, int destinationFolder,
             const char* destinationName, CopyContext& context) {
    if (S_ISLNK(info.st_mode))
        return CopyLink(sourceFolder, sourceName, info, destinationFolder, destinationName, context);
    if (S_ISREG(info.st_mode)) {
        return CopyRegular(sourceFolder, sourceName, info, destinationFolder, destinationName, context);
    }
    if (S_ISDIR(info.st_mode))
        return CopyFolder(sourceFolder, sourceName, info, destinationFolder, destinationName, context);
    if (S_ISFIFO(info.st_mode)) {
        if (mkfifoat(destinationFolder, destinationName, info.st_mode & 0777) != 0) return Fail(context, errno);
        return true;
    }
    return Fail(context, ENOTSUP);  // devices and sockets are not copied
}

bool CopyAt(int sourceFolder, const char* sourceName, int destinationFolder, const char* destinationName,
            CopyContext& context) {
    struct stat info {};
    if (fstatat(sourceFolder, sourceName, &info, AT_SYMLINK_NOFOLLOW) != 0) return Fail(context, errno);
    return CopyNew(sourceFolder, sourceName, info, destinationFolder, destinationName, context);
}

// Replaces the non-folder destination entry with a copy of the source entry built in the staging folder;
// until that copy is complete the destination entry stays as it was.
bool ReplaceAt(int sourceFolder, const char* sourceName, const struct stat& info, int destinationFolder,
               const char* destinationName, StagingFolder& staging, CopyContext& context) {
    const int folder = staging.get(destinationName);
    if (folder < 0) return Fail(context, errno);
    if (!CopyNew(sourceFolder, sourceName, info, folder, destinationName, context)) return false;
    return PutInPlace(folder, destinationName, destinationFolder, destinationName) || Fail(context, errno);
}

bool MergeEntry(int sourceFolder, const char* sourceName, const struct stat& info, int destinationFolder,
                const char* destinationName, StagingFolder& staging, CopyContext& context);

// Merges the source folder into the destination folder that exists; the latter keeps its own attributes.
bool MergeFolder(int sourceFolder, const char* sourceName, const struct stat& info, int destinationFolder,
                 const char* destinationName, CopyContext& context) {
    if (!MayEnter(info, context)) return false;
    Fd source = OpenFolderAt(sourceFolder, sourceName);
    if (!source) return Fail(context, errno);
    Fd destination = OpenFolderAt(destinationFolder, destinationName);
    if (!destination) return Fail(context, errno);
    StagingFolder staging(destination.get());
    return ForEachEntry(source.get(), info, context, [&](const char* name) {
        struct stat entry {};
        if (fstatat(source.get(), name, &entry, AT_SYMLINK_NOFOLLOW) != 0) return Fail(context, errno);
        return MergeEntry(source.get(), name, entry, destination.get(), name, staging, context);
    });
}

// One entry of a merge: a folder merges into a folder, a non-folder is replaced, a missing entry is copied.
bool MergeEntry(int sourceFolder, const char* sourceName, const struct stat& info, int destinationFolder,
                const char* destinationName, StagingFolder& staging, CopyContext& context) {
    struct stat existing {};
    if (fstatat(destinationFolder, destinationName, &existing, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT) return Fail(context, errno);
        return CopyNew(sourceFolder, sourceName, info, destinationFolder, destinationName, context);
    }
    if (!S_ISDIR(existing.st_mode)) {
        return ReplaceAt(sourceFolder, sourceName, info, destinationFolder, destinationName, staging, context);
    }
    if (!S_ISDIR(info.st_mode)) return Fail(context, EISDIR);  // a folder is never replaced by a file
    return MergeFolder(sourceFolder, sourceName, info, destinationFolder, destinationName, context);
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

// Both ends of a copy: the open folders holding them, their names there, and what the source is.
struct CopyEnds {
    Fd sourceFolder;
    Fd destinationFolder;
    std::string sourceName;
    std::string destinationName;
    struct stat source {};
};

// Opens the folders of both ends and examines the source; a folder is never copied into itself.
bool OpenCopyEnds(const std::string& source, const std::string& destination, CopyEnds& ends, int& error) {
    std::string sourceParent, destinationParent;
    if (!SplitParentAndName(source, sourceParent, ends.sourceName) ||
        !SplitParentAndName(destination, destinationParent, ends.destinationName)) {
        error = EINVAL;
        return false;
    }
    ends.sourceFolder = OpenFolder(sourceParent);
    ends.destinationFolder = OpenFolder(destinationParent);
    if (!ends.sourceFolder || !ends.destinationFolder) {
        error = errno;
        return false;
    }
    if (fstatat(ends.sourceFolder.get(), ends.sourceName.c_str(), &ends.source, AT_SYMLINK_NOFOLLOW) != 0) {
        error = errno;
        return false;
    }
    if (S_ISDIR(ends.source.st_mode)) {
        const std::string from = Canonical(source);
        const std::string to = ResolvedDestination(destinationParent, ends.destinationName);
        if (from.empty() || to.empty() || IsSameOrInside(to, from)) {
            error = EINVAL;
            return false;
        }
    }
    return true;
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
    CopyEnds ends;
    if (!OpenCopyEnds(source, destination, ends, error)) return false;
    CopyContext context;
    const bool ok = CopyNew(ends.sourceFolder.get(), ends.sourceName.c_str(), ends.source, ends.destinationFolder.get(),
                            ends.destinationName.c_str(), context);
    error = context.error;
    return ok;
}

bool DestinationInTheWay(int error) {
    return error == EEXIST || error == ENOTEMPTY || error == EISDIR || error == ENOTDIR;
}

bool ReplaceWithCopy(const std::string& source, const std::string& destination, bool keepOwners,
                     const std::function<bool()>& removeInTheWay, bool& copied, int& error) {
    error = 0;
    copied = false;
    CopyEnds ends;
    if (!OpenCopyEnds(source, destination, ends, error)) return false;
    StagingFolder staging(ends.destinationFolder.get());
    const int folder = staging.get(ends.destinationName);
    if (folder < 0) {
        error = errno;
        return false;
    }
    CopyContext context;
    context.keepOwners = keepOwners;
    const char* name = ends.destinationName.c_str();
    if (!CopyNew(ends.sourceFolder.get(), ends.sourceName.c_str(), ends.source, folder, name, context)) {
        error = context.error;
        return false;
    }
    copied = true;
    if (PutInPlace(folder, name, ends.destinationFolder.get(), name)) return true;
    error = errno;
    if (!DestinationInTheWay(error) || !removeInTheWay || !removeInTheWay()) return false;
    if (renameat(folder, name, ends.destinationFolder.get(), name) == 0) return true;
    error = errno;
    return false;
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
    CopyContext context;
    context.keepOwners = keepOwners;
    struct stat target {};
    if (fstatat(destinationParent.get(), name.c_str(), &target, 0) == 0) {
        // A folder never takes the place of a file, nor of a link to one.
        if (!S_ISDIR(target.st_mode)) {
            error = ENOTDIR;
            return false;
        }
        context.destinationTop = {target.st_dev, target.st_ino};
    }
    // The top folder is copied onto the destination as a whole; its own attributes go to a folder created here.
    StagingFolder staging(destinationParent.get());
    const bool ok = MergeEntry(sourceParentFolder.get(), sourceName.c_str(), info, destinationParent.get(),
                               name.c_str(), staging, context);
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

}  // namespace zivo::utils::files
