// Installed applications as desktop entries: lookup by desktop-file id in the XDG data folders (the
// console user's first, as the known folders find them), and the installed version.
#include <sys/stat.h>

#include "utils/os/AppUtils.h"

#include "utils/GuardedInternal.h"
#include "utils/files/FileUtils.h"
#include "utils/files/FileUtilsInternal.h"
#include "utils/files/KnownFoldersLinux.h"
#include "utils/files/PropertyListInternal.h"
#include "utils/files/SystemRoot.h"
#include "utils/os/OSUtilsInternal.h"

using zivo::utils::Guarded;

namespace NorvUtils::AppUtils {

namespace {

namespace files = zivo::utils::files;
namespace os = zivo::utils::os;

bool IsRegularFile(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool IsFolder(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The file of a desktop-file id in one applications folder: "a-b-c.desktop" is also "a/b-c.desktop",
// "a-b/c.desktop" and "a/b/c.desktop" (each "-" may stand for a sub-folder); "" when there is none.
std::string FindInFolder(const std::string& folder, const std::string& name) {
    if (IsRegularFile(folder + "/" + name)) return folder + "/" + name;
    for (std::size_t dash = name.find('-'); dash != std::string::npos; dash = name.find('-', dash + 1)) {
        const std::string sub = folder + "/" + name.substr(0, dash);
        if (!IsFolder(sub)) continue;
        const std::string found = FindInFolder(sub, name.substr(dash + 1));
        if (!found.empty()) return found;
    }
    return {};
}

std::vector<std::string> ApplicationFolders() {
    std::vector<std::string> folders;
    std::string userData;
    if (files::LookupKnownFolder(files::FolderKind::Library, files::FolderDomain::User, false, userData)) {
        folders.push_back(userData + "/applications");
    }
    for (const std::string& folder : files::MachineDataFolders()) folders.push_back(folder + "/applications");
    return folders;
}

bool ReadEntry(const std::string& path, std::map<std::string, std::string>& keys) {
    std::string text;
    return os::ReadDesktopEntryFile(path, text) && os::ParseDesktopEntry(text, keys);
}

// The first entry of the id in folder order. One with Hidden=true stands for a deleted application and
// hides the entries of the folders after it.
bool LocateEntry(const std::string& identifier, std::string& entry) {
    if (identifier.empty() || identifier.find('/') != std::string::npos || identifier[0] == '.') return false;
    const std::string name = identifier + ".desktop";
    for (const std::string& folder : ApplicationFolders()) {
        const std::string found = FindInFolder(folder, name);
        if (found.empty()) continue;
        std::map<std::string, std::string> keys;
        if (ReadEntry(found, keys) && os::IsTrueKey(keys, "Hidden")) return false;
        entry = found;
        return true;
    }
    return false;
}

// Trash folders of the desktop (the user's Trash under the data folder, ".Trash", ".Trash-<uid>" of
// volumes) and of the other platform (".Trashes").
bool IsInTrash(const std::string& path) {
    std::string userData;
    if (files::LookupKnownFolder(files::FolderKind::Library, files::FolderDomain::User, false, userData) &&
        path.rfind(userData + "/Trash/", 0) == 0) {
        return true;
    }
    std::size_t start = 0;
    while (start < path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        const std::string component = path.substr(start, end - start);
        if (component == ".Trash" || component == ".Trashes" || component.rfind(".Trash-", 0) == 0) return true;
        start = end + 1;
    }
    return false;
}

// The Info.plist bundle the program lies in: the nearest folder above it with Contents/Info.plist, or
// the program's own folder when that holds Info.plist.
std::string BundleInfoPlistOf(const std::string& program) {
    if (program.empty() || program[0] != '/') return {};
    std::string folder = program;
    if (!FileUtils::GetParentDirectory(folder)) return {};
    if (IsRegularFile(folder + "/Info.plist")) return folder + "/Info.plist";
    for (;;) {
        if (IsRegularFile(folder + "/Contents/Info.plist")) return folder + "/Contents/Info.plist";
        std::string parent = folder;
        if (!FileUtils::GetParentDirectory(parent) || parent == folder) return {};
        folder = parent;
    }
}

std::string InstalledVersion(const std::string& identifier, const std::string& prefix) {
    std::string entry;
    if (!LocateEntry(identifier, entry)) return {};
    std::map<std::string, std::string> keys;
    ReadEntry(entry, keys);
    const std::string infoPlist = BundleInfoPlistOf(os::ExecProgram(keys["Exec"]));
    std::string version;
    if (!infoPlist.empty()) {
        // The bundle decides: it must be the application asked for.
        std::string bundleIdentifier;
        if (!files::plist::FileDictionaryText(infoPlist, "CFBundleIdentifier", bundleIdentifier) ||
            bundleIdentifier != identifier ||
            !files::plist::FileDictionaryText(infoPlist, "CFBundleVersion", version)) {
            return {};
        }
    } else if (!os::DebianPackageVersionOfFile(files::SystemPath("/var/lib/dpkg"), entry, version)) {
        return {};
    }
    return os::VersionHasPrefix(version, prefix) ? version : std::string();
}

}  // namespace

bool getApplicationForBundle(std::string bundleIdentifier, std::string& path) {
    return Guarded(false, [&] {
        std::string entry;
        if (!LocateEntry(bundleIdentifier, entry) || IsInTrash(entry)) return false;
        path = entry;
        return true;
    });
}

std::string getVersionofInstalledApp(const std::string& /*unused*/, const std::string& bundleIdentifier,
                                     const std::string& versionPrefix) {
    return Guarded(std::string(), [&] { return InstalledVersion(bundleIdentifier, versionPrefix); });
}

}  // namespace NorvUtils::AppUtils

namespace zivo::utils::os {

bool VersionHasPrefix(const std::string& version, const std::string& prefix) {
    if (version.compare(0, prefix.size(), prefix) != 0) return false;
    if (prefix.empty() || version.size() == prefix.size()) return true;
    const auto alphanumeric = [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    };
    // The next character must start a new component, unless the prefix already ended one ("4.2.").
    return !alphanumeric(version[prefix.size()]) || !alphanumeric(prefix.back());
}

}  // namespace zivo::utils::os
