// Mach-O test files: a byte builder for exact (and deliberately broken) headers, and real libraries
// made by Debian's LLVM tools (clang for a macOS target, ld64.lld, llvm-lipo; no vendor SDK needed).
#pragma once

#include <gtest/gtest.h>
#include <plist/plist.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace zivo::test::macho {

inline constexpr std::uint32_t kCpuX86_64 = 0x01000007;
inline constexpr std::uint32_t kCpuArm64 = 0x0100000C;
inline constexpr std::uint32_t kCpuI386 = 7;

using Bytes = std::vector<std::uint8_t>;

inline void PutLE32(Bytes& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}
inline void PutLE64(Bytes& bytes, std::size_t at, std::uint64_t value) {
    PutLE32(bytes, at, static_cast<std::uint32_t>(value));
    PutLE32(bytes, at + 4, static_cast<std::uint32_t>(value >> 32));
}
inline void PutBE32(Bytes& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}
inline void PutName(Bytes& bytes, std::size_t at, const std::string& name) {
    for (std::size_t i = 0; i < 16; ++i) bytes[at + i] = i < name.size() ? static_cast<std::uint8_t>(name[i]) : 0;
}

inline std::string XmlPlist(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" + body + "</plist>\n";
}
inline std::string VersionPlist(const std::string& version) {
    return XmlPlist(
        "<dict><key>CFBundleIdentifier</key><string>com.example.probe</string>"
        "<key>CFBundleVersion</key><string>" +
        version + "</string></dict>");
}
inline std::string BinaryVersionPlist(const std::string& version) {
    plist_t dict = plist_new_dict();
    plist_dict_set_item(dict, "CFBundleVersion", plist_new_string(version.c_str()));
    char* data = nullptr;
    std::uint32_t length = 0;
    plist_to_bin(dict, &data, &length);
    std::string bytes(data, length);
    free(data);
    plist_free(dict);
    return bytes;
}

// A 64-bit image: header, `leadingCommands` other load commands, one segment command with one section,
// then the section's bytes. Each optional field, when set, overrides what a sound image would hold.
struct Image {
    std::uint32_t magic = 0xFEEDFACF;
    std::uint32_t cpuType = kCpuX86_64;
    std::string segment = "__TEXT";
    std::string section = "__info_plist";
    std::string contents;
    std::uint32_t leadingCommands = 0;
    std::optional<std::uint32_t> ncmds, sizeofcmds, segmentCmdsize, nsects, sectionOffset;
    std::optional<std::uint64_t> sectionSize;

    Bytes build() const {
        constexpr std::size_t kHeader = 32, kOther = 24, kSegment = 72, kSection = 80;
        const std::size_t commands = leadingCommands * kOther + kSegment + kSection;
        Bytes bytes(kHeader + commands + contents.size(), 0);
        PutLE32(bytes, 0, magic);
        PutLE32(bytes, 4, cpuType);
        PutLE32(bytes, 12, 6);  // a dynamic library
        PutLE32(bytes, 16, ncmds.value_or(leadingCommands + 1));
        PutLE32(bytes, 20, sizeofcmds.value_or(static_cast<std::uint32_t>(commands)));
        std::size_t at = kHeader;
        for (std::uint32_t i = 0; i < leadingCommands; ++i, at += kOther) {
            PutLE32(bytes, at, 0x26);  // a data-in-code command: not a segment
            PutLE32(bytes, at + 4, kOther);
        }
        PutLE32(bytes, at, 0x19);
        PutLE32(bytes, at + 4, segmentCmdsize.value_or(kSegment + kSection));
        PutName(bytes, at + 8, segment);
        PutLE32(bytes, at + 64, nsects.value_or(1));
        const std::size_t record = at + kSegment;
        PutName(bytes, record, section);
        PutName(bytes, record + 16, segment);
        PutLE64(bytes, record + 40, sectionSize.value_or(contents.size()));
        PutLE32(bytes, record + 48, sectionOffset.value_or(static_cast<std::uint32_t>(kHeader + commands)));
        std::copy(contents.begin(), contents.end(), bytes.begin() + static_cast<std::ptrdiff_t>(kHeader + commands));
        return bytes;
    }
};

struct Slice {
    std::uint32_t cpuType;
    Bytes bytes;
};

// A universal file: the big-endian fat header and entries, each slice at a 16-byte boundary.
inline Bytes Universal(const std::vector<Slice>& slices, std::optional<std::uint32_t> count = std::nullopt) {
    std::size_t offset = 8 + 20 * slices.size();
    Bytes bytes(offset, 0);
    PutBE32(bytes, 0, 0xCAFEBABE);
    PutBE32(bytes, 4, count.value_or(static_cast<std::uint32_t>(slices.size())));
    for (std::size_t i = 0; i < slices.size(); ++i) {
        offset = (bytes.size() + 15) / 16 * 16;
        bytes.resize(offset + slices[i].bytes.size(), 0);
        std::copy(slices[i].bytes.begin(), slices[i].bytes.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
        const std::size_t entry = 8 + 20 * i;
        PutBE32(bytes, entry, slices[i].cpuType);
        PutBE32(bytes, entry + 8, static_cast<std::uint32_t>(offset));
        PutBE32(bytes, entry + 12, static_cast<std::uint32_t>(slices[i].bytes.size()));
        PutBE32(bytes, entry + 16, 4);
    }
    return bytes;
}

inline std::string Write(const std::string& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
}

inline Bytes Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::string Write(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// Runs a tool command line of fixed words and paths the test made (no outside input).
inline void Run(const std::string& command) { ASSERT_EQ(std::system((command + " 2>&1").c_str()), 0) << command; }

// Real libraries from the LLVM tools, made in folder: one per architecture with the property list
// embedded by -sectcreate, and universal files joining them.
struct LlvmLibraries {
    std::string x86_64, arm64, plainX86_64, universal;

    static LlvmLibraries Make(const std::string& folder, const std::string& plistX86, const std::string& plistArm) {
        LlvmLibraries libs;
        const std::string source = Write(folder + "/probe.c", std::string("int zivo_probe(void) { return 42; }\n"));
        const std::string xmlPlist = Write(folder + "/x86.plist", plistX86);
        const std::string armPlist = Write(folder + "/arm.plist", plistArm);
        const auto build = [&](const std::string& arch, const std::string& plist, const std::string& out) {
            const std::string object = out + ".o";
            Run("clang-14 -target " + arch + "-apple-macos11 -c '" + source + "' -o '" + object + "'");
            Run("ld64.lld-14 -arch " + arch + " -platform_version macos 11.0 11.0 -dylib -install_name @rpath/probe " +
                (plist.empty() ? std::string() : "-sectcreate __TEXT __info_plist '" + plist + "' ") + "'" + object +
                "' -o '" + out + "'");
            return out;
        };
        libs.x86_64 = build("x86_64", xmlPlist, folder + "/probe-x86_64.dylib");
        libs.arm64 = build("arm64", armPlist, folder + "/probe-arm64.dylib");
        libs.plainX86_64 = build("x86_64", "", folder + "/plain-x86_64.dylib");
        libs.universal = folder + "/probe-universal.dylib";
        // lipo orders the slices by architecture: x86_64 first.
        Run("llvm-lipo-14 -create '" + libs.arm64 + "' '" + libs.x86_64 + "' -output '" + libs.universal + "'");
        return libs;
    }
};

}  // namespace zivo::test::macho
