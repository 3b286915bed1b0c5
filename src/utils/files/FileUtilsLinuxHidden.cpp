// Hiding folders the way Linux file managers honour it: the folder's name listed in the ".hidden" file of
// its parent. The list is rewritten through a temporary file and a rename, under a lock on the parent
// folder, so other names survive and a failed write never leaves a truncated list.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "utils/GuardedInternal.h"
#include "utils/files/FileUtils.h"
#include "utils/files/FileUtilsInternal.h"

using zivo::utils::Guarded;

namespace NorvUtils::FileUtils {

namespace {

constexpr const char* kComponent = "FileUtils";

struct FileDescriptor {
    int fd = -1;
    ~FileDescriptor() {
        if (fd >= 0) close(fd);
    }
};

bool WriteAll(int fd, const std::string& text) {
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        written += static_cast<std::size_t>(n);
    }
    return true;
}

// Reads the list; a missing list is an empty one. False when it exists but is not a readable file.
bool ReadList(const std::string& listPath, std::string& text, struct stat& info, bool& exists) {
    exists = false;
    FileDescriptor list{open(listPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK)};
    if (list.fd < 0) return errno == ENOENT;
    if (fstat(list.fd, &info) != 0 || !S_ISREG(info.st_mode)) return false;
    exists = true;
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(list.fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        text.append(buffer, static_cast<std::size_t>(n));
    }
}

bool ReplaceList(const std::string& parent, const std::string& listPath, const std::string& text,
                 const struct stat& previous, bool existed) {
    std::string temporary = parent + (parent.back() == '/' ? "" : "/") + ".hidden.XXXXXX";
    FileDescriptor out{mkostemp(temporary.data(), O_CLOEXEC)};
    if (out.fd < 0) return false;
    bool ok = WriteAll(out.fd, text) && fchmod(out.fd, existed ? (previous.st_mode & 07777) : 0644) == 0;
    if (ok && existed && geteuid() == 0) {
        // Keep the list owned by the folder's user when an administrator edits it.
        ok = fchown(out.fd, previous.st_uid, previous.st_gid) == 0;
    }
    ok = ok && fsync(out.fd) == 0;
    ok = close(out.fd) == 0 && ok;
    out.fd = -1;
    ok = ok && rename(temporary.c_str(), listPath.c_str()) == 0;
    if (!ok) unlink(temporary.c_str());
    return ok;
}

bool UpdateHiddenList(const std::string& folderPath, bool hide) {
    std::string canonical;
    if (!getAbsoluteFilePath(folderPath, canonical) || canonical == "/") return false;
    const std::size_t slash = canonical.rfind('/');
    const std::string parent = slash == 0 ? "/" : canonical.substr(0, slash);
    const std::string name = canonical.substr(slash + 1);
    // One name per line: a name holding a line break cannot be listed.
    if (name.empty() || name.find_first_of("\r\n") != std::string::npos) return false;

    FileDescriptor parentFolder{open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (parentFolder.fd < 0) return false;
    while (flock(parentFolder.fd, LOCK_EX) != 0 && errno == EINTR) {
    }

    const std::string listPath = parent + (parent == "/" ? "" : "/") + ".hidden";
    std::string text;
    struct stat info {};
    bool existed = false;
    if (!ReadList(listPath, text, info, existed)) return false;

    std::string kept;
    bool listed = false;
    bool keptAny = false;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        std::string bare = line;
        if (!bare.empty() && bare.back() == '\r') bare.pop_back();
        if (bare == name) {
            listed = true;
            if (!hide) continue;
        }
        keptAny = keptAny || !bare.empty();
        kept += line + "\n";
    }
    if (hide == listed) return true;  // already as asked
    if (hide) {
        return ReplaceList(parent, listPath, kept + name + "\n", info, existed);
    }
    if (!keptAny) return unlink(listPath.c_str()) == 0 || errno == ENOENT;
    return ReplaceList(parent, listPath, kept, info, existed);
}

bool SetHidden(const std::string& path, bool hide, NorvUtils::Logger* logger) {
    bool isFolder = false;
    if (!PathExists(path, isFolder) || !isFolder) {
        NORV_UTILS_LOG(logger, NorvUtils::kLogWarning, kComponent, "Directory to open not present at location '%s'",
                       path.c_str());
        return false;
    }
    return UpdateHiddenList(path, hide);
}

}  // namespace

bool HideDirectoryAtPath(const std::string& path, NorvUtils::Logger* logger) {
    return Guarded(false, [&] { return SetHidden(path, true, logger); });
}

bool UnHideDirectoryAtPath(const std::string& path, NorvUtils::Logger* logger) {
    return Guarded(false, [&] { return SetHidden(path, false, logger); });
}

}  // namespace NorvUtils::FileUtils
