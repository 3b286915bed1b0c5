// Checked reads from buffers and files.
#include "utils/files/ByteSourceInternal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace zivo::utils::files {

namespace {

std::uint64_t Assemble(const std::uint8_t* bytes, std::size_t count, bool bigEndian) noexcept {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t index = bigEndian ? i : count - 1 - i;
        value = (value << 8) | bytes[index];
    }
    return value;
}

template <typename Int>
bool ReadInteger(const ByteSource& source, std::uint64_t offset, Int& value, bool bigEndian) noexcept {
    std::uint8_t bytes[sizeof(Int)];
    if (!source.read(offset, bytes, sizeof bytes)) return false;
    value = static_cast<Int>(Assemble(bytes, sizeof bytes, bigEndian));
    return true;
}

}  // namespace

bool ByteSource::read(std::uint64_t offset, void* out, std::size_t length) const noexcept {
    if (!contains(offset, length)) return false;
    return length == 0 || readInside(offset, out, length);
}

bool ByteSource::readU32LE(std::uint64_t offset, std::uint32_t& value) const noexcept {
    return ReadInteger(*this, offset, value, false);
}

bool ByteSource::readU32BE(std::uint64_t offset, std::uint32_t& value) const noexcept {
    return ReadInteger(*this, offset, value, true);
}

bool ByteSource::readU64LE(std::uint64_t offset, std::uint64_t& value) const noexcept {
    return ReadInteger(*this, offset, value, false);
}

bool ByteSource::readU64BE(std::uint64_t offset, std::uint64_t& value) const noexcept {
    return ReadInteger(*this, offset, value, true);
}

bool ByteSource::readBytes(std::uint64_t offset, std::uint64_t length, std::vector<std::uint8_t>& bytes) const {
    bytes.clear();
    if (!contains(offset, length)) return false;
    bytes.resize(static_cast<std::size_t>(length));
    if (!read(offset, bytes.data(), bytes.size())) {
        bytes.clear();
        return false;
    }
    return true;
}

bool MemoryBytes::readInside(std::uint64_t offset, void* out, std::size_t length) const noexcept {
    std::memcpy(out, mData + offset, length);
    return true;
}

bool SliceBytes::readInside(std::uint64_t offset, void* out, std::size_t length) const noexcept {
    return mParent.read(mOffset + offset, out, length);
}

FileBytes::~FileBytes() {
    if (mFd >= 0) close(mFd);
}

FileBytes::OpenResult FileBytes::open(const std::string& path) noexcept {
    if (mFd >= 0) close(mFd);
    mFd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    mSize = 0;
    if (mFd < 0) return OpenResult::OpenFailed;
    struct stat info {};
    if (fstat(mFd, &info) != 0) return OpenResult::StatFailed;
    if (!S_ISREG(info.st_mode)) return OpenResult::NotRegularFile;
    mSize = static_cast<std::uint64_t>(info.st_size);
    return OpenResult::Opened;
}

bool FileBytes::readInside(std::uint64_t offset, void* out, std::size_t length) const noexcept {
    auto* cursor = static_cast<std::uint8_t*>(out);
    while (length > 0) {
        const ssize_t got = pread(mFd, cursor, length, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;  // an error, or the file shrank
        cursor += got;
        offset += static_cast<std::uint64_t>(got);
        length -= static_cast<std::size_t>(got);
    }
    return true;
}

}  // namespace zivo::utils::files
