// Reading the published Mach-O layouts: the universal (fat) header and its entries, the 64-bit image
// header, and the load-command walk down to a named section. Every field comes from a ByteSource, so
// nothing is read outside the file however the headers are crafted. Internal.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "utils/files/ByteSourceInternal.h"

namespace zivo::utils::files::macho {

inline constexpr std::uint32_t kMagic32 = 0xFEEDFACE;
inline constexpr std::uint32_t kMagic64 = 0xFEEDFACF;
// The fat magic as a little-endian word, in either byte order.
inline constexpr std::uint32_t kFatMagic = 0xCAFEBABE;
inline constexpr std::uint32_t kFatCigam = 0xBEBAFECA;
inline constexpr std::uint32_t kSegment64 = 0x19;

inline constexpr std::uint32_t kHeader64Size = 32;
inline constexpr std::uint32_t kFatHeaderSize = 8;
inline constexpr std::uint32_t kFatArchSize = 20;

inline bool IsFatMagic(std::uint32_t word) noexcept { return word == kFatMagic || word == kFatCigam; }

// The first word of the source, little-endian; false when it is shorter than four bytes.
bool ReadMagic(const ByteSource& source, std::uint32_t& magic) noexcept;

struct FatArch {
    std::uint32_t cpuType = 0;
    std::uint32_t cpuSubtype = 0;
    std::uint32_t offset = 0;
    std::uint32_t size = 0;
    std::uint32_t align = 0;
};

// The entries of a universal header (big-endian). The count must be at least 1 and every entry must
// lie inside the source: a Java class file, which starts with the same magic, does not pass.
bool ReadFatArchs(const ByteSource& source, std::vector<FatArch>& archs);

struct Header64 {
    std::uint32_t magic = 0;
    std::uint32_t cpuType = 0;
    std::uint32_t ncmds = 0;
    std::uint32_t sizeofcmds = 0;
};

// The header of the image at the start of the source (its magic is returned even when the rest is cut).
bool ReadHeader64(const ByteSource& source, Header64& header) noexcept;

// The processor types of a Mach-O file in the order it lists them: the one of a thin image (32 or 64
// bits, little-endian) or those of every slice of a universal file. False for anything else.
bool ReadCpuTypes(const ByteSource& source, std::vector<std::uint32_t>& cpuTypes);

struct Section {
    std::uint64_t offset = 0;  // from the start of the image
    std::uint64_t size = 0;
};

// Told about each load command and 64-bit segment as the walk reaches it.
struct LoadCommandObserver {
    virtual ~LoadCommandObserver() = default;
    virtual void onCommand(std::uint32_t /*cmd*/) {}
    virtual void onSegment(const std::string& /*segmentName*/, std::uint32_t /*sectionCount*/) {}
};

// Walks the load commands of the 64-bit image that fills the source and calls visit for each section
// named sectionName in a segment named segmentName, until visit returns true (then the walk returns
// true). The walk ends, false, at the count of commands, or at a command smaller than 8 bytes, not a
// multiple of 8, or reaching past the file or the header's size of commands.
bool FindSection(const ByteSource& image, const char* segmentName, const char* sectionName,
                 const std::function<bool(const Section&)>& visit, LoadCommandObserver* observer = nullptr);

}  // namespace zivo::utils::files::macho
