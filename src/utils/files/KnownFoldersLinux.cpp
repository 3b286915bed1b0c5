// Known folders on Linux: FHS folders for the machine, XDG base and user directories for the user.
// The environment is outside input: machine-wide variables are ignored in setuid processes
// (secure_getenv), and the user's variables count only while the user whose folders are looked up is the
// process's real user, i.e. the one whose environment it is.
#include "utils/files/KnownFoldersLinux.h"

#include <pwd.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <vector>

#include "utils/files/FileUtils.h"
#include "utils/files/FileUtilsInternal.h"
#include "utils/files/SystemRoot.h"
#include "utils/os/SwitchToLoginUser.h"

namespace zivo::utils::files {

namespace {

// user-dirs.dirs is a few lines; anything larger is not one.
constexpr std::size_t kMaxUserDirsBytes = 64 * 1024;

std::string WithoutTrailingSeparators(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// The absolute entries of a ":"-separated list, without trailing separators.
std::vector<std::string> AbsoluteEntries(const std::string& list) {
    std::vector<std::string> entries;
    std::size_t start = 0;
    while (start <= list.size()) {
        std::size_t end = list.find(':', start);
        if (end == std::string::npos) end = list.size();
        const std::string entry = list.substr(start, end - start);
        if (!entry.empty() && entry[0] == '/') entries.push_back(WithoutTrailingSeparators(entry));
        start = end + 1;
    }
    return entries;
}

// An absolute path from the environment, or "" when the variable is unset, relative or not trusted.
std::string MachineEnvironmentPath(const char* name, bool firstOfList) {
    const char* value = secure_getenv(name);
    if (value == nullptr) return {};
    std::string text = value;
    if (firstOfList) {
        const std::vector<std::string> entries = AbsoluteEntries(text);
        return entries.empty() ? std::string() : entries.front();
    }
    return (!text.empty() && text[0] == '/') ? WithoutTrailingSeparators(text) : std::string();
}

std::string UserEnvironmentPath(const char* name) {
    if (geteuid() != getuid()) return {};
    return MachineEnvironmentPath(name, false);
}

std::string PasswordHome(uid_t uid) {
    long bufferSize = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(bufferSize > 0 ? static_cast<std::size_t>(bufferSize) : 16384);
    struct passwd record {};
    struct passwd* found = nullptr;
    if (getpwuid_r(uid, &record, buffer.data(), buffer.size(), &found) != 0 || found == nullptr ||
        found->pw_dir == nullptr || found->pw_dir[0] != '/') {
        return {};
    }
    return WithoutTrailingSeparators(found->pw_dir);
}

// Must run switched: the effective user is the user whose folders are meant.
std::string EffectiveUserHome() {
    std::string home = UserEnvironmentPath("HOME");
    if (home.empty()) home = PasswordHome(geteuid());
    return home;
}

std::string UnderHome(const std::string& home, const char* relative) {
    return home.empty() ? std::string() : home + relative;
}

std::string UserDataHome(const std::string& home) {
    std::string path = UserEnvironmentPath("XDG_DATA_HOME");
    return path.empty() ? UnderHome(home, "/.local/share") : path;
}

std::string UserConfigHome(const std::string& home) {
    std::string path = UserEnvironmentPath("XDG_CONFIG_HOME");
    return path.empty() ? UnderHome(home, "/.config") : path;
}

std::string UserStateHome(const std::string& home) {
    std::string path = UserEnvironmentPath("XDG_STATE_HOME");
    return path.empty() ? UnderHome(home, "/.local/state") : path;
}

// One entry of user-dirs.dirs: XDG_<NAME>_DIR="$HOME/relative" or "/absolute"; "" when absent.
std::string UserDirFromConfig(const std::string& home, const std::string& configHome, const std::string& key) {
    std::string text;
    std::vector<std::uint8_t> bytes;
    if (!NorvUtils::FileUtils::LoadContentOfFileAtPath(configHome + "/user-dirs.dirs", kMaxUserDirsBytes, bytes))
        return {};
    text.assign(bytes.begin(), bytes.end());
    const std::string prefix = key + "=";
    std::size_t lineStart = 0;
    std::string result;
    while (lineStart < text.size()) {
        std::size_t lineEnd = text.find('\n', lineStart);
        if (lineEnd == std::string::npos) lineEnd = text.size();
        std::string line = text.substr(lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 1;
        const std::size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line.compare(first, prefix.size(), prefix) != 0) continue;
        std::string value = line.substr(first + prefix.size());
        while (!value.empty() && (value.back() == ' ' || value.back() == '\t' || value.back() == '\r')) {
            value.pop_back();
        }
        if (value.size() < 2 || value.front() != '"' || value.back() != '"') continue;
        value = value.substr(1, value.size() - 2);
        std::string unescaped;
        for (std::size_t i = 0; i < value.size(); ++i) {
            if (value[i] == '\\' && i + 1 < value.size()) ++i;
            unescaped += value[i];
        }
        if (unescaped.rfind("$HOME", 0) == 0 && (unescaped.size() == 5 || unescaped[5] == '/')) {
            if (home.empty()) continue;
            unescaped = home + unescaped.substr(5);
        } else if (unescaped.empty() || unescaped[0] != '/') {
            continue;
        }
        result = WithoutTrailingSeparators(unescaped);  // the last assignment wins, as in the shell
    }
    return result;
}

std::string UserSpecialDir(const std::string& home, const char* key, const char* fallback) {
    if (home.empty()) return {};
    std::string path = UserDirFromConfig(home, UserConfigHome(home), key);
    return path.empty() ? home + fallback : path;
}

std::string LocalFolder(FolderKind kind) {
    switch (kind) {
        case FolderKind::Applications:
            return SystemPath("/opt");
        case FolderKind::Library:
            return SystemPath("/usr/local/share");
        case FolderKind::ApplicationSupport: {
            const std::string first = MachineEnvironmentPath("XDG_DATA_DIRS", true);
            return SystemPath(first.empty() ? "/usr/local/share" : first);
        }
        case FolderKind::Users:
            return SystemPath("/home");
        case FolderKind::Preferences: {
            const std::string first = MachineEnvironmentPath("XDG_CONFIG_DIRS", true);
            return SystemPath(first.empty() ? "/etc/xdg" : first);
        }
        default:
            return {};
    }
}

// Runs switched.
std::string UserFolder(FolderKind kind, unsigned& mode) {
    const std::string home = EffectiveUserHome();
    mode = 0700;
    switch (kind) {
        case FolderKind::Library:
        case FolderKind::ApplicationSupport:
            return UserDataHome(home);
        case FolderKind::Preferences:
            return UserConfigHome(home);
        case FolderKind::Logs:
            return UserStateHome(home);
        default:
            break;
    }
    mode = 0755;
    switch (kind) {
        case FolderKind::Documents:
            return UserSpecialDir(home, "XDG_DOCUMENTS_DIR", "/Documents");
        case FolderKind::Desktop:
            return UserSpecialDir(home, "XDG_DESKTOP_DIR", "/Desktop");
        case FolderKind::Downloads:
            return UserSpecialDir(home, "XDG_DOWNLOAD_DIR", "/Downloads");
        default:
            return {};
    }
}

}  // namespace

bool LookupKnownFolder(FolderKind kind, FolderDomain domain, bool create, std::string& path) {
    std::string folder;
    if (domain == FolderDomain::Local) {
        folder = LocalFolder(kind);
        if (folder.empty() || (create && !MakeFolders(folder, 0755))) return false;
    } else {
        NorvUtils::SwitchToLoginUser asConsoleUser;
        unsigned mode = 0755;
        folder = UserFolder(kind, mode);
        if (folder.empty() || (create && !MakeFolders(folder, mode))) return false;
    }
    path = folder;
    return true;
}

std::vector<std::string> MachineDataFolders() {
    const char* value = secure_getenv("XDG_DATA_DIRS");
    std::vector<std::string> folders = AbsoluteEntries(value != nullptr ? value : "");
    if (folders.empty()) folders = {"/usr/local/share", "/usr/share"};
    for (std::string& folder : folders) folder = SystemPath(folder);
    return folders;
}

std::string LookupUserHome() {
    NorvUtils::SwitchToLoginUser asConsoleUser;
    return EffectiveUserHome();
}

std::string PasswordHomeOfUser(const std::string& name) {
    if (name.empty()) return {};
    long bufferSize = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(bufferSize > 0 ? static_cast<std::size_t>(bufferSize) : 16384);
    struct passwd record {};
    struct passwd* found = nullptr;
    if (getpwnam_r(name.c_str(), &record, buffer.data(), buffer.size(), &found) != 0 || found == nullptr ||
        found->pw_dir == nullptr || found->pw_dir[0] != '/') {
        return {};
    }
    return WithoutTrailingSeparators(found->pw_dir);
}

std::string RunningExecutablePath() {
    std::vector<char> buffer(PATH_MAX + 1);
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (length <= 0 || static_cast<std::size_t>(length) >= buffer.size() - 1) return {};
    return std::string(buffer.data(), static_cast<std::size_t>(length));
}

}  // namespace zivo::utils::files
