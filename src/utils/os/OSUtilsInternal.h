// The pieces of OSUtils and AppUtils that are read from files and tables, split out so tests can hand
// them sample input; not part of the exported interface. Their units are in utils/system: they read
// through the file functions, and those build on utils/os (console user, process runner, opener).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "utils/os/OSUtils.h"

namespace zivo::utils::os {

struct MachineInfo {
    NorvUtils::OSUtils::OSBitness bitness = NorvUtils::OSUtils::OS_BITNESS_64;
    bool hasArchitecture = false;  // one of NorvUtils::OSUtils::OSArchitecture
    NorvUtils::OSUtils::OSArchitecture architecture = NorvUtils::OSUtils::OS_ARCH_X86_64;
};

// uname's machine field ("x86_64", "aarch64", "i686", "armv7l", "riscv64"...); false for an unknown one.
bool ClassifyMachine(const std::string& machine, MachineInfo& info);

// True when a binfmt_misc folder (/proc/sys/fs/binfmt_misc) is enabled and holds an enabled handler
// whose magic and mask accept x86-64 ELF executables.
bool HasX86_64Handler(const std::string& binfmtFolder);

// The variables of an os-release text (shell-like KEY=value lines, quotes and escapes removed).
std::map<std::string, std::string> ParseOsRelease(const std::string& text);

// The keys of the [Desktop Entry] group of a desktop entry, values unescaped; false when there is no
// such group.
bool ParseDesktopEntry(const std::string& text, std::map<std::string, std::string>& keys);

// A boolean key of a parsed entry ("true"/"1" or "false"/"0"); false when absent or something else.
bool IsTrueKey(const std::map<std::string, std::string>& keys, const char* key);
bool IsFalseKey(const std::map<std::string, std::string>& keys, const char* key);

// The program of an Exec value: its first word, quotes and escapes removed.
std::string ExecProgram(const std::string& exec);

// The text of a desktop entry or autostart file; false when it is missing, unreadable or too large.
bool ReadDesktopEntryFile(const std::string& path, std::string& text);

// True when version begins with prefix at a component boundary.
bool VersionHasPrefix(const std::string& version, const std::string& prefix);

// The upstream version (no epoch, no Debian revision) of the installed package whose file list holds
// path, from the dpkg database at dpkgFolder; false when no installed package owns it.
bool DebianPackageVersionOfFile(const std::string& dpkgFolder, const std::string& path, std::string& version);

// Appends the architectures of the executable file at path; false when it is neither ELF nor Mach-O.
bool ReadExecutableArchitectures(const std::string& path,
                                 std::vector<NorvUtils::OSUtils::OSArchitecture>& architectures);

}  // namespace zivo::utils::os
