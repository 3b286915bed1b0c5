// The processor architectures of an executable: ELF's machine field, or the processor types of a thin or
// universal Mach-O file through the shared header parser.
#include <sys/stat.h>

#include <algorithm>

#include "utils/GuardedInternal.h"
#include "utils/files/ByteSourceInternal.h"
#include "utils/files/FileUtils.h"
#include "utils/files/FileUtilsInternal.h"
#include "utils/files/MachOHeadersInternal.h"
#include "utils/os/OSUtilsInternal.h"

using zivo::utils::Guarded;
namespace files = zivo::utils::files;
namespace os = zivo::utils::os;

namespace zivo::utils::os {

namespace {

constexpr std::uint16_t kElfMachineI386 = 3;
constexpr std::uint16_t kElfMachineX86_64 = 62;
constexpr std::uint16_t kElfMachineAArch64 = 183;

constexpr std::uint32_t kCpuI386 = 7;
constexpr std::uint32_t kCpuX86_64 = 0x01000007;
constexpr std::uint32_t kCpuArm64 = 0x0100000C;

void Append(std::vector<NorvUtils::OSUtils::OSArchitecture>& architectures,
            NorvUtils::OSUtils::OSArchitecture architecture) {
    if (std::find(architectures.begin(), architectures.end(), architecture) == architectures.end()) {
        architectures.push_back(architecture);
    }
}

// e_machine of an ELF file, in the byte order its identification names; false for anything else.
bool ReadElfMachine(const files::ByteSource& file, std::uint16_t& machine) {
    std::uint8_t ident[20];
    if (!file.read(0, ident, sizeof ident) || ident[0] != 0x7F || ident[1] != 'E' || ident[2] != 'L' ||
        ident[3] != 'F') {
        return false;
    }
    if (ident[5] == 1) {
        machine = static_cast<std::uint16_t>(ident[18] | ident[19] << 8);
    } else if (ident[5] == 2) {
        machine = static_cast<std::uint16_t>(ident[18] << 8 | ident[19]);
    } else {
        return false;
    }
    return true;
}

}  // namespace

bool ReadExecutableArchitectures(const std::string& path, std::vector<NorvUtils::OSUtils::OSArchitecture>& found) {
    std::vector<NorvUtils::OSUtils::OSArchitecture> architectures;  // each once, in the file's order
    files::FileBytes file;
    if (file.open(path) != files::FileBytes::OpenResult::Opened) return false;
    std::uint16_t machine = 0;
    if (ReadElfMachine(file, machine)) {
        if (machine == kElfMachineX86_64) Append(architectures, NorvUtils::OSUtils::OS_ARCH_X86_64);
        if (machine == kElfMachineI386) Append(architectures, NorvUtils::OSUtils::OS_ARCH_X86);
        if (machine == kElfMachineAArch64) Append(architectures, NorvUtils::OSUtils::OS_ARCH_ARM64);
        found.insert(found.end(), architectures.begin(), architectures.end());
        return true;
    }
    std::vector<std::uint32_t> cpuTypes;
    if (!files::macho::ReadCpuTypes(file, cpuTypes)) return false;
    for (const std::uint32_t cpuType : cpuTypes) {
        if (cpuType == kCpuX86_64) Append(architectures, NorvUtils::OSUtils::OS_ARCH_X86_64);
        if (cpuType == kCpuI386) Append(architectures, NorvUtils::OSUtils::OS_ARCH_X86);
        if (cpuType == kCpuArm64) Append(architectures, NorvUtils::OSUtils::OS_ARCH_ARM64);
    }
    found.insert(found.end(), architectures.begin(), architectures.end());
    return true;
}

}  // namespace zivo::utils::os

namespace NorvUtils::OSUtils {

bool getApplicationArchitectures(const std::string& bundlePath, std::vector<OSArchitecture>& architectures) {
    return Guarded(!architectures.empty(), [&] {
        struct stat info {};
        std::string executable = bundlePath;
        if (stat(bundlePath.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
            FileUtils::GetBundleExecutablePath(bundlePath, executable);
        }
        if (!executable.empty()) os::ReadExecutableArchitectures(executable, architectures);
        return !architectures.empty();
    });
}

}  // namespace NorvUtils::OSUtils
