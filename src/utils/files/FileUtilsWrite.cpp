// Atomic file writes: the bytes go to a new temporary file beside the target (created exclusively, so
// it is never a link), which then replaces the target by rename. Readers see the old or the new content,
// never a mix, and a link at the target is replaced rather than written through.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>

#include "utils/GuardedInternal.h"
#include "utils/files/FileOperations.h"
#include "utils/files/FileTreeInternal.h"
#include "utils/files/FileUtilsInternal.h"
#include "utils/files/WriteGuardInternal.h"

using zivo::utils::Guarded;
namespace files = zivo::utils::files;

namespace NorvUtils::FileUtils {

namespace {

// Leaves room for the "." prefix and the ".XXXXXX" suffix within a 255-byte name.
constexpr std::size_t kMaxStemBytes = 200;

// The process's umask without changing it (reading it through umask() would race with other threads).
mode_t CurrentUmask() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Umask:", 0) == 0) return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8) & 0777);
    }
    return 022;
}

// A replaced file keeps its mode, owner and group; a new one gets the usual 0666 less the umask.
bool TakeOverAttributes(int fd, const std::string& target) {
    struct stat existing {};
    if (lstat(target.c_str(), &existing) != 0 || !S_ISREG(existing.st_mode)) {
        return fchmod(fd, 0666 & ~CurrentUmask()) == 0;
    }
    mode_t mode = existing.st_mode & 07777;
    struct stat created {};
    if (fstat(fd, &created) == 0 && (created.st_uid != existing.st_uid || created.st_gid != existing.st_gid) &&
        fchown(fd, existing.st_uid, existing.st_gid) != 0) {
        mode &= 01777;  // set-id bits only with the owner they were set for
    }
    return fchmod(fd, mode) == 0;
}

bool WriteAtomically(const std::string& path, const char* data, std::size_t size) {
    if (path.empty() || path.back() == '/') return false;
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name == "." || name == "..") return false;
    std::string temporary = folder + "/." + name.substr(0, kMaxStemBytes) + ".XXXXXX";
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = files::WriteAll(fd, data, size) && TakeOverAttributes(fd, path) && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    ok = ok && rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok) unlink(temporary.c_str());
    return ok;
}

bool CreateFile(const std::string& path, const char* data, std::size_t size, bool skipGuard) {
    if (path.empty()) return false;
    if (!skipGuard && !files::PassWriteGuard(path)) return false;
    return WriteAtomically(path, data, size);
}

}  // namespace

bool CreateFileWithContentAtPath(const std::string& path, const std::vector<std::uint8_t>& content,
                                 NorvUtils::Logger* /*logger*/, bool skipGuard) {
    return Guarded(false, [&] {
        return CreateFile(path, reinterpret_cast<const char*>(content.data()), content.size(), skipGuard);
    });
}

bool CreateFileWithContentAtPath(const std::string& path, const std::string& content, NorvUtils::Logger* /*logger*/,
                                 bool skipGuard) {
    return Guarded(false, [&] { return CreateFile(path, content.data(), content.size(), skipGuard); });
}

}  // namespace NorvUtils::FileUtils
