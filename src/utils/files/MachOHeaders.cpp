// The Mach-O header parser.
#include "utils/files/MachOHeadersInternal.h"

#include <algorithm>
#include <cstring>

namespace zivo::utils::files::macho {

namespace {

// Real images need a few kilobytes of load commands; this bounds what a crafted header can make us read.
constexpr std::uint64_t kMaxLoadCommandBytes = 16 * 1024 * 1024;

constexpr std::uint32_t kLoadCommandSize = 8;
constexpr std::uint32_t kSegment64Size = 72;
constexpr std::uint32_t kSection64Size = 80;
constexpr std::size_t kNameSize = 16;

std::uint32_t LE32(const std::uint8_t* bytes) noexcept {
    return std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 | std::uint32_t{bytes[2]} << 16 |
           std::uint32_t{bytes[3]} << 24;
}

std::uint64_t LE64(const std::uint8_t* bytes) noexcept {
    return std::uint64_t{LE32(bytes)} | std::uint64_t{LE32(bytes + 4)} << 32;
}

// A fixed 16-byte name field, which is zero-padded but need not be zero-terminated.
std::string NameField(const std::uint8_t* field) {
    const auto* text = reinterpret_cast<const char*>(field);
    return std::string(text, strnlen(text, kNameSize));
}

}  // namespace

bool ReadMagic(const ByteSource& source, std::uint32_t& magic) noexcept { return source.readU32LE(0, magic); }

bool ReadFatArchs(const ByteSource& source, std::vector<FatArch>& archs) {
    archs.clear();
    std::uint32_t count = 0;
    if (!source.readU32BE(4, count) || count == 0) return false;
    if (!source.contains(kFatHeaderSize, std::uint64_t{count} * kFatArchSize)) return false;
    archs.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint64_t at = kFatHeaderSize + std::uint64_t{i} * kFatArchSize;
        FatArch arch;
        if (!source.readU32BE(at, arch.cpuType) || !source.readU32BE(at + 4, arch.cpuSubtype) ||
            !source.readU32BE(at + 8, arch.offset) || !source.readU32BE(at + 12, arch.size) ||
            !source.readU32BE(at + 16, arch.align)) {
            archs.clear();
            return false;
        }
        archs.push_back(arch);
    }
    return true;
}

bool ReadHeader64(const ByteSource& source, Header64& header) noexcept {
    if (!source.readU32LE(0, header.magic)) return false;
    return source.readU32LE(4, header.cpuType) && source.readU32LE(16, header.ncmds) &&
           source.readU32LE(20, header.sizeofcmds);
}

bool ReadCpuTypes(const ByteSource& source, std::vector<std::uint32_t>& cpuTypes) {
    cpuTypes.clear();
    std::uint32_t magic = 0;
    if (!ReadMagic(source, magic)) return false;
    if (magic == kMagic64 || magic == kMagic32) {
        std::uint32_t cpuType = 0;
        if (!source.readU32LE(4, cpuType)) return false;
        cpuTypes.push_back(cpuType);
        return true;
    }
    std::vector<FatArch> archs;
    if (!IsFatMagic(magic) || !ReadFatArchs(source, archs)) return false;
    for (const FatArch& arch : archs) cpuTypes.push_back(arch.cpuType);
    return true;
}

bool FindSection(const ByteSource& image, const char* segmentName, const char* sectionName,
                 const std::function<bool(const Section&)>& visit, LoadCommandObserver* observer) {
    Header64 header;
    if (!ReadHeader64(image, header) || header.magic != kMagic64) return false;
    // The commands that lie inside both the declared size and the file.
    const std::uint64_t available = image.size() > kHeader64Size ? image.size() - kHeader64Size : 0;
    const std::uint64_t regionSize = std::min({std::uint64_t{header.sizeofcmds}, available, kMaxLoadCommandBytes});
    std::vector<std::uint8_t> region;
    if (!image.readBytes(kHeader64Size, regionSize, region)) return false;

    std::size_t position = 0;
    for (std::uint32_t index = 0; index < header.ncmds; ++index) {
        if (region.size() - position < kLoadCommandSize) return false;
        const std::uint8_t* command = region.data() + position;
        const std::uint32_t cmd = LE32(command);
        const std::uint32_t cmdsize = LE32(command + 4);
        if (observer) observer->onCommand(cmd);
        if (cmdsize < kLoadCommandSize || cmdsize % 8 != 0 || cmdsize > region.size() - position) return false;

        if (cmd == kSegment64) {
            if (cmdsize < kSegment64Size) return false;
            const std::string segment = NameField(command + 8);
            const std::uint32_t sectionCount = LE32(command + 64);
            if (observer) observer->onSegment(segment, sectionCount);
            if (sectionCount > (cmdsize - kSegment64Size) / kSection64Size) return false;
            if (segment == segmentName) {
                for (std::uint32_t s = 0; s < sectionCount; ++s) {
                    const std::uint8_t* record = command + kSegment64Size + std::size_t{s} * kSection64Size;
                    if (NameField(record) != sectionName) continue;
                    const Section section{LE32(record + 48), LE64(record + 40)};
                    if (visit(section)) return true;
                }
            }
        }
        position += cmdsize;
    }
    return false;
}

}  // namespace zivo::utils::files::macho
