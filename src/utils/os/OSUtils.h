// Questions about the running system and two desktop actions (NorvUtils::OSUtils). On Linux the version
// and name come from os-release, the kernel, word size and processor from uname, login items are XDG
// autostart entries, and files are revealed through the desktop's file manager. Stateless; nothing throws.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ZivoExport.h"
#include "utils/log/UtilsLog.h"

namespace NorvUtils::OSUtils {

// A version of up to three numbers, missing ones 0.
struct OSVersion {
    int64_t majorVersion = 0;  // the first number
    int64_t minorVersion = 0;  // the second number
    int64_t patchVersion = 0;  // the third number
};

// The word size of the system, in bits.
enum OSBitness : int32_t { OS_BITNESS_32 = 32, OS_BITNESS_64 = 64 };

// A processor architecture, of the machine or of an executable.
enum OSArchitecture : int32_t { OS_ARCH_X86 = 0, OS_ARCH_X86_64 = 1, OS_ARCH_ARM64 = 2 };

// The state of the host application's login item, as GetLoginItemStatus reports it.
enum LoginItemStatus : int32_t {
    LOGIN_ITEM_STATUS_UNKNOWN = 1,
    LOGIN_ITEM_STATUS_NOT_REGISTERED = 3,
    LOGIN_ITEM_STATUS_ENABLED = 4,
    LOGIN_ITEM_STATUS_REQUIRES_APPROVAL = 5,
    LOGIN_ITEM_STATUS_UNSUPPORTED = 7,
    LOGIN_ITEM_STATUS_MISSING = 8,
};

// The version of the distribution: VERSION_ID of /etc/os-release (else /usr/lib/os-release) read by
// GetOSVersionFromOSVersionString. False, version unchanged, without os-release or VERSION_ID.
ZIVO_EXPORT bool GetCurrentOSVersion(OSVersion& version);
// Up to three "."-separated numbers (empty pieces skipped, saturating); missing ones are 0. Always true.
ZIVO_EXPORT bool GetOSVersionFromOSVersionString(const std::string& text, OSVersion& version);
// name = os-release's NAME ("Linux" without one), " " and the version as major.minor.patch. Always true.
ZIVO_EXPORT bool GetCurrentOSName(const OSVersion& version, std::string& name);
// text = the kernel release (uname); false when uname fails.
ZIVO_EXPORT bool GetOSKernelVersion(std::string& text);
// From uname's machine. False, output unchanged, when uname fails or the machine is not known.
ZIVO_EXPORT bool GetCurrentOSBitness(OSBitness& bitness);
ZIVO_EXPORT bool GetCurrentOSArchitecture(OSArchitecture& architecture);

// Appends the architectures an executable holds (ELF; thin or every slice of universal Mach-O), in its
// own order and once each; a folder is a bundle read through its Info.plist executable. Returns whether
// the list is not empty afterwards (so a path without an executable leaves the answer as it was).
ZIVO_EXPORT bool getApplicationArchitectures(const std::string& bundlePath, std::vector<OSArchitecture>& architectures);

// True on x86_64 machines, elsewhere when binfmt_misc has an enabled handler for x86-64 executables.
ZIVO_EXPORT bool IsIntelArchitectureLoadable();

// There is no translator to offer the installation of here: the checks run and report, nothing is
// launched, and the answer is false.
ZIVO_EXPORT bool ShowRosettaInstallPrompt(const std::string& intelAppPath, NorvUtils::Logger* logger = nullptr);

// The state of the host application's XDG autostart entry: the console user's
// $XDG_CONFIG_HOME/autostart entry overrides the system's of the same name in the launch-agents folder.
// Hidden=true or X-GNOME-Autostart-enabled=false: not registered; another readable entry: enabled;
// none: missing; unreadable or without a [Desktop Entry] group: unknown.
ZIVO_EXPORT int32_t GetLoginItemStatus(NorvUtils::Logger* logger = nullptr);

// The file name of that entry; a setting ("com.kestro.Kestro.desktop" unless changed).
ZIVO_EXPORT std::string GetLoginItemEntryName();
ZIVO_EXPORT void SetLoginItemEntryName(const std::string& fileName);

// Reveals the existing item selected in the file manager. False when it does not exist or the file
// manager could not be reached.
ZIVO_EXPORT bool OpenFileInFinder(const std::string& path);

}  // namespace NorvUtils::OSUtils
