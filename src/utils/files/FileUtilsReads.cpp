// Whole-file reads. Only regular files are read: a FIFO or device could block or never end.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "utils/GuardedInternal.h"
#include "utils/files/FileUtils.h"
#include "utils/files/FileUtilsInternal.h"
#include "utils/files/FileUtilsTextDecoding.h"

using zivo::utils::Guarded;
namespace files = zivo::utils::files;

namespace NorvUtils::FileUtils {

namespace {

constexpr std::size_t kNoLimit = static_cast<std::size_t>(-1);

bool ReadRegularFile(const std::string& path, std::size_t maxByteCount, std::vector<std::uint8_t>& output) {
    output.clear();
    if (path.empty()) return false;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return false;
    struct Closer {
        int fd;
        ~Closer() { close(fd); }
    } closer{fd};
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return false;

    // Sized once from the file and normally filled by one read.
    const auto reported = static_cast<std::uint64_t>(info.st_size);
    output.resize(reported < maxByteCount ? static_cast<std::size_t>(reported) : maxByteCount);
    std::size_t filled = 0;
    while (filled < output.size()) {
        const ssize_t got = read(fd, output.data() + filled, output.size() - filled);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            output.clear();
            return false;
        }
        if (got == 0) break;
        filled += static_cast<std::size_t>(got);
    }
    output.resize(filled);
    if (filled < reported || filled >= maxByteCount) return true;

    // Kernel files report size 0, and a file may have grown: read on in chunks up to the limit.
    std::uint8_t chunk[8192];
    while (output.size() < maxByteCount) {
        const std::size_t want = std::min(sizeof chunk, maxByteCount - output.size());
        const ssize_t got = read(fd, chunk, want);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            output.clear();
            return false;
        }
        if (got == 0) break;
        output.insert(output.end(), chunk, chunk + got);
    }
    return true;
}

}  // namespace

bool LoadContentOfFileAtPath(const std::string& path, std::string& output, NorvUtils::Logger* logger) {
    return Guarded(false, [&] {
        if (!PathExists(path, logger)) return false;
        std::vector<std::uint8_t> bytes;
        if (!ReadRegularFile(path, kNoLimit, bytes)) return false;
        return files::DecodeTextToUtf8(bytes, output);
    });
}

bool LoadContentOfFileAtPath(const std::string& path, std::vector<std::uint8_t>& output,
                             NorvUtils::Logger* /*logger*/) {
    if (Guarded(false, [&] { return ReadRegularFile(path, kNoLimit, output); })) return true;
    output.clear();
    return false;
}

bool LoadContentOfFileAtPath(const std::string& path, std::size_t maxByteCount, std::vector<std::uint8_t>& output,
                             NorvUtils::Logger* /*logger*/) {
    if (Guarded(false, [&] { return ReadRegularFile(path, maxByteCount, output); })) return true;
    output.clear();
    return false;
}

}  // namespace NorvUtils::FileUtils
