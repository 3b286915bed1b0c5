// Word size and processor from uname's machine field, and whether x86-64 code can be loaded.
#include <sys/utsname.h>

#include <cstdint>
#include <vector>

#include "utils/GuardedInternal.h"
#include "utils/files/FileUtils.h"
#include "utils/files/FileUtilsInternal.h"
#include "utils/files/SystemRoot.h"
#include "utils/os/OSUtilsInternal.h"
#include "utils/strings/NumberParsing.h"
#include "utils/strings/StringUtils.h"

namespace os = zivo::utils::os;
namespace strings = zivo::utils::strings;

namespace NorvUtils::OSUtils {

namespace {

using zivo::utils::Guarded;

constexpr std::size_t kMaxBinfmtEntryBytes = 64 * 1024;

struct KnownMachine {
    const char* name;
    OSBitness bitness;
    bool hasArchitecture;
    OSArchitecture architecture;
};

constexpr KnownMachine kMachines[] = {
    {"x86_64", OS_BITNESS_64, true, OS_ARCH_X86_64}, {"amd64", OS_BITNESS_64, true, OS_ARCH_X86_64},
    {"aarch64", OS_BITNESS_64, true, OS_ARCH_ARM64}, {"arm64", OS_BITNESS_64, true, OS_ARCH_ARM64},
    {"i386", OS_BITNESS_32, true, OS_ARCH_X86},      {"i486", OS_BITNESS_32, true, OS_ARCH_X86},
    {"i586", OS_BITNESS_32, true, OS_ARCH_X86},      {"i686", OS_BITNESS_32, true, OS_ARCH_X86},
    {"armv6l", OS_BITNESS_32, false, OS_ARCH_X86},   {"armv7l", OS_BITNESS_32, false, OS_ARCH_X86},
    {"armv8l", OS_BITNESS_32, false, OS_ARCH_X86},   {"aarch64_be", OS_BITNESS_64, false, OS_ARCH_X86},
    {"ppc64", OS_BITNESS_64, false, OS_ARCH_X86},    {"ppc64le", OS_BITNESS_64, false, OS_ARCH_X86},
    {"ppc", OS_BITNESS_32, false, OS_ARCH_X86},      {"s390x", OS_BITNESS_64, false, OS_ARCH_X86},
    {"s390", OS_BITNESS_32, false, OS_ARCH_X86},     {"riscv64", OS_BITNESS_64, false, OS_ARCH_X86},
    {"riscv32", OS_BITNESS_32, false, OS_ARCH_X86},  {"mips64", OS_BITNESS_64, false, OS_ARCH_X86},
    {"mips", OS_BITNESS_32, false, OS_ARCH_X86},     {"loongarch64", OS_BITNESS_64, false, OS_ARCH_X86},
    {"sparc64", OS_BITNESS_64, false, OS_ARCH_X86},  {"sparc", OS_BITNESS_32, false, OS_ARCH_X86},
    {"alpha", OS_BITNESS_64, false, OS_ARCH_X86},    {"ia64", OS_BITNESS_64, false, OS_ARCH_X86},
    {"parisc64", OS_BITNESS_64, false, OS_ARCH_X86}, {"parisc", OS_BITNESS_32, false, OS_ARCH_X86},
    {"m68k", OS_BITNESS_32, false, OS_ARCH_X86},     {"sh4", OS_BITNESS_32, false, OS_ARCH_X86},
};

bool CurrentMachine(os::MachineInfo& info) {
    struct utsname names {};
    return uname(&names) == 0 && os::ClassifyMachine(names.machine, info);
}

// The start of the x86-64 ELF files a handler must accept: an executable and a position-independent one.
std::vector<std::vector<std::uint8_t>> X86_64ElfHeaders() {
    std::vector<std::uint8_t> header = {0x7F, 'E', 'L', 'F', 2, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0x3E, 0};
    std::vector<std::uint8_t> shared = header;
    shared[16] = 3;
    return {header, shared};
}

bool ParseHex(const std::string& text, std::vector<std::uint8_t>& bytes) {
    bytes.clear();
    if (text.size() % 2 != 0) return false;
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int high = strings::hexValue(text[i]);
        const int low = strings::hexValue(text[i + 1]);
        if (high < 0 || low < 0) return false;
        bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
    }
    return true;
}

std::string FileText(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    if (!FileUtils::LoadContentOfFileAtPath(path, kMaxBinfmtEntryBytes, bytes)) return {};
    return std::string(bytes.begin(), bytes.end());
}

// One binfmt_misc entry: "enabled", then "interpreter ...", "flags: ...", "offset N", "magic HEX" and
// "mask HEX" lines (extension-based entries have no magic and never match).
bool EntryLoadsX86_64(const std::string& text) {
    std::vector<std::string> lines;
    StringUtils::SplitStrings(lines, text, "\n");
    if (lines.empty() || lines[0] != "enabled") return false;
    std::string magicText;
    std::string maskText;
    int64_t offset = 0;
    for (const std::string& line : lines) {
        if (line.rfind("magic ", 0) == 0) magicText = line.substr(6);
        if (line.rfind("mask ", 0) == 0) maskText = line.substr(5);
        if (line.rfind("offset ", 0) == 0) offset = StringUtils::UTF8ToLong(line.substr(7));
    }
    std::vector<std::uint8_t> magic;
    std::vector<std::uint8_t> mask;
    if (magicText.empty() || !ParseHex(magicText, magic) || !ParseHex(maskText, mask)) return false;
    if (mask.empty()) mask.assign(magic.size(), 0xFF);
    if (mask.size() != magic.size() || offset < 0) return false;
    for (const std::vector<std::uint8_t>& header : X86_64ElfHeaders()) {
        if (static_cast<std::uint64_t>(offset) + magic.size() > header.size()) continue;
        bool matches = true;
        for (std::size_t i = 0; i < magic.size() && matches; ++i) {
            matches = (header[static_cast<std::size_t>(offset) + i] & mask[i]) == (magic[i] & mask[i]);
        }
        if (matches) return true;
    }
    return false;
}

}  // namespace

}  // namespace NorvUtils::OSUtils

namespace zivo::utils::os {

bool ClassifyMachine(const std::string& machine, MachineInfo& info) {
    for (const NorvUtils::OSUtils::KnownMachine& known : NorvUtils::OSUtils::kMachines) {
        if (machine == known.name) {
            info = MachineInfo{known.bitness, known.hasArchitecture, known.architecture};
            return true;
        }
    }
    return false;
}

bool HasX86_64Handler(const std::string& binfmtFolder) {
    if (StringUtils::Trim(NorvUtils::OSUtils::FileText(binfmtFolder + "/status"), "\n ") != "enabled") return false;
    std::vector<std::string> entries;
    NorvUtils::FileUtils::GetFilePathsAtPath(binfmtFolder, entries, false);
    for (const std::string& entry : entries) {
        std::string name;
        NorvUtils::FileUtils::GetFileNameFromPath(entry, name);
        if (name == "status" || name == "register") continue;
        if (NorvUtils::OSUtils::EntryLoadsX86_64(NorvUtils::OSUtils::FileText(entry))) return true;
    }
    return false;
}

}  // namespace zivo::utils::os

namespace NorvUtils::OSUtils {

bool GetCurrentOSBitness(OSBitness& bitness) {
    return Guarded(false, [&] {
        os::MachineInfo info;
        if (!CurrentMachine(info)) return false;
        bitness = info.bitness;
        return true;
    });
}

bool GetCurrentOSArchitecture(OSArchitecture& architecture) {
    return Guarded(false, [&] {
        // Nothing here translates the process: the machine's own processor is the answer.
        os::MachineInfo info;
        if (!CurrentMachine(info) || !info.hasArchitecture) return false;
        architecture = info.architecture;
        return true;
    });
}

bool IsIntelArchitectureLoadable() {
    return Guarded(false, [] {
        os::MachineInfo info;
        if (CurrentMachine(info) && info.hasArchitecture && info.architecture == OS_ARCH_X86_64) return true;
        return os::HasX86_64Handler(zivo::utils::files::SystemPath("/proc/sys/fs/binfmt_misc"));
    });
}

}  // namespace NorvUtils::OSUtils
