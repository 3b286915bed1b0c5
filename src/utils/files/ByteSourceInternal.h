// Bounded random access to the bytes of a file or a buffer, for the readers of binary formats: every
// read is checked against the size with overflow-safe arithmetic, and a file is read with pread (a map
// would turn a file that shrinks under us into SIGBUS). Internal.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zivo::utils::files {

class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual std::uint64_t size() const noexcept = 0;
    // Reads exactly length bytes at offset; false when any of them lies outside or the read fails.
    bool read(std::uint64_t offset, void* out, std::size_t length) const noexcept;

    bool contains(std::uint64_t offset, std::uint64_t length) const noexcept {
        return offset <= size() && length <= size() - offset;
    }
    bool readU32LE(std::uint64_t offset, std::uint32_t& value) const noexcept;
    bool readU32BE(std::uint64_t offset, std::uint32_t& value) const noexcept;
    bool readU64LE(std::uint64_t offset, std::uint64_t& value) const noexcept;
    bool readU64BE(std::uint64_t offset, std::uint64_t& value) const noexcept;
    // bytes = the length bytes at offset; false (bytes empty) when they do not all lie inside.
    bool readBytes(std::uint64_t offset, std::uint64_t length, std::vector<std::uint8_t>& bytes) const;

protected:
    // Called only for ranges inside size().
    virtual bool readInside(std::uint64_t offset, void* out, std::size_t length) const noexcept = 0;
};

class MemoryBytes final : public ByteSource {
public:
    MemoryBytes(const void* data, std::size_t size) noexcept
        : mData(static_cast<const std::uint8_t*>(data)), mSize(size) {}
    std::uint64_t size() const noexcept override { return mSize; }

private:
    bool readInside(std::uint64_t offset, void* out, std::size_t length) const noexcept override;
    const std::uint8_t* mData;
    std::size_t mSize;
};

// A window of another source; offsets are relative to its start. The window must lie inside the parent.
class SliceBytes final : public ByteSource {
public:
    SliceBytes(const ByteSource& parent, std::uint64_t offset, std::uint64_t size) noexcept
        : mParent(parent), mOffset(offset), mSize(size) {}
    std::uint64_t size() const noexcept override { return mSize; }

private:
    bool readInside(std::uint64_t offset, void* out, std::size_t length) const noexcept override;
    const ByteSource& mParent;
    std::uint64_t mOffset;
    std::uint64_t mSize;
};

// A regular file opened read-only and non-blocking (so a FIFO given by mistake cannot hang the caller).
class FileBytes final : public ByteSource {
public:
    enum class OpenResult { Opened, OpenFailed, StatFailed, NotRegularFile };

    FileBytes() = default;
    ~FileBytes() override;
    FileBytes(const FileBytes&) = delete;
    FileBytes& operator=(const FileBytes&) = delete;

    OpenResult open(const std::string& path) noexcept;
    std::uint64_t size() const noexcept override { return mSize; }

private:
    bool readInside(std::uint64_t offset, void* out, std::size_t length) const noexcept override;
    int mFd = -1;
    std::uint64_t mSize = 0;
};

}  // namespace zivo::utils::files
