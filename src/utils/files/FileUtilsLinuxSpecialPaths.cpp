// The special paths that folder deletion refuses. A path is compared in two forms: normalised as
// written, and with its parent folders resolved (the object the removal would act on), so "/usr/",
// "/home/../usr" and "/tmp/link-to-root/usr" are all "/usr".
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "utils/GuardedInternal.h"
#include "utils/files/FileOperations.h"
#include "utils/files/FileTreeInternal.h"
#include "utils/files/FileUtils.h"
#include "utils/files/FileUtilsInternal.h"
#include "utils/files/FileUtilsLinuxMounts.h"
#include "utils/files/KnownFoldersLinux.h"

using zivo::utils::Guarded;
namespace files = zivo::utils::files;

namespace NorvUtils::FileUtils {

namespace {

constexpr const char* kComponent = "FileUtils";

// Entries are compared as whole paths: "/usr" matches, while "/usr/share" does not match merely by
// lying below it.
constexpr const char* kSystemFolders[] = {"/",     "/bin",   "/boot", "/dev",  "/etc",       "/home",
                                          "/lib",  "/lib64", "/opt",  "/proc", "/root",      "/run",
                                          "/sbin", "/srv",   "/sys",  "/usr",  "/usr/local", "/var"};

// Lexical form: absolute (relative paths taken from the working folder), no repeated or trailing "/",
// no "." and ".." components. "" when a relative path cannot be made absolute.
std::string Normalised(const std::string& path) {
    std::string absolute = path;
    if (absolute.empty()) return {};
    if (absolute[0] != '/') {
        std::vector<char> buffer(4096);
        // Every getcwd failure leads to a larger buffer, whatever its cause. Sizes double from
        // 4096 bytes to 2 MiB, and a failure at that size gives the empty result.
        while (getcwd(buffer.data(), buffer.size()) == nullptr) {
            if (buffer.size() > (1u << 20)) return {};
            buffer.resize(buffer.size() * 2);
        }
        absolute = std::string(buffer.data()) + "/" + absolute;
    }
    std::vector<std::string> kept;
    std::size_t start = 0;
    while (start <= absolute.size()) {
        std::size_t end = absolute.find('/', start);
        if (end == std::string::npos) end = absolute.size();
        const std::string part = absolute.substr(start, end - start);
        if (part == "..") {
            // At the root there is nothing left to drop, so "/../usr" is "/usr". This step works
            // on text alone and does not follow links, so "/link/.." becomes "/" wherever the link
            // leads; ParentResolved supplies the form that the file system sees.
            if (!kept.empty()) kept.pop_back();
        } else if (!part.empty() && part != ".") {
            kept.push_back(part);
        }
        start = end + 1;
    }
    std::string result;
    for (const std::string& part : kept) {
        result += '/';
        result += part;
    }
    return result.empty() ? "/" : result;
}

// The parent folders resolved by the file system, the last component kept (a link there is not followed
// by the removal either); a last component "." or ".." is resolved too. "" when that cannot be resolved.
std::string ParentResolved(const std::string& path) {
    std::string trimmed = path;
    while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
    const std::size_t slash = trimmed.rfind('/');
    const std::string name = slash == std::string::npos ? trimmed : trimmed.substr(slash + 1);
    std::string resolved;
    if (trimmed == "/" || name == "." || name == "..") {
        return getAbsoluteFilePath(trimmed, resolved) ? resolved : std::string();
    }
    const std::string parent = slash == std::string::npos ? "." : (slash == 0 ? "/" : trimmed.substr(0, slash));
    if (!getAbsoluteFilePath(parent, resolved)) return {};
    return files::JoinedName(resolved, name);
}

void AppendKnown(std::vector<std::string>& paths, files::FolderKind kind, files::FolderDomain domain) {
    std::string folder;
    if (files::LookupKnownFolder(kind, domain, false, folder)) paths.push_back(folder);
}

}  // namespace

bool GetKestroSpecialPaths(std::vector<std::string>& paths) {
    Guarded(true, [&] {
        using files::FolderDomain;
        using files::FolderKind;
        for (const char* folder : kSystemFolders) paths.emplace_back(folder);
        for (FolderKind kind : {FolderKind::Applications, FolderKind::Library, FolderKind::ApplicationSupport,
                                FolderKind::Users, FolderKind::Preferences}) {
            AppendKnown(paths, kind, FolderDomain::Local);
        }
        for (FolderKind kind : {FolderKind::Library, FolderKind::Preferences, FolderKind::Logs, FolderKind::Documents,
                                FolderKind::Desktop, FolderKind::Downloads}) {
            AppendKnown(paths, kind, FolderDomain::User);
        }
        const std::string home = files::LookupUserHome();
        if (!home.empty()) paths.push_back(home);
        return true;
    });
    return true;
}

bool IsVolumeRoot(const std::string& path, NorvUtils::Logger* /*logger*/) {
    return Guarded(false, [&] {
        const std::string normalised = Normalised(path);
        std::string mountPoint;
        return !normalised.empty() && files::GetMountPointOfPath(normalised, mountPoint) && mountPoint == normalised;
    });
}

bool IsOSSpecialPath(const std::string& path, NorvUtils::Logger* logger) {
    return Guarded(false, [&] {
        if (path.empty()) return false;
        std::vector<std::string> forms = {Normalised(path), ParentResolved(path)};
        // A form that could not be built is dropped, because an empty string would otherwise equal
        // any list entry that Normalised also turns into an empty string.
        forms.erase(std::remove(forms.begin(), forms.end(), std::string()), forms.end());
        for (const std::string& form : forms) {
            // Mount points are tested for both forms before the fixed list, so a path that is
            // both, such as "/", is logged as a volume root.
            if (IsVolumeRoot(form)) {
                NORV_UTILS_LOG(logger, kLogWarning, kComponent, "Path %s is a special path: Volume Root", path.c_str());
                return true;
            }
        }
        std::vector<std::string> special;
        GetKestroSpecialPaths(special);
        for (const std::string& entry : special) {
            // Looked-up folders may be spelled with a trailing slash or dot components, so they
            // are brought to the same lexical form before the comparison.
            const std::string normalisedEntry = Normalised(entry);
            if (std::find(forms.begin(), forms.end(), normalisedEntry) != forms.end()) {
                NORV_UTILS_LOG(logger, kLogWarning, kComponent, "Path %s is a special path: System path", path.c_str());
                return true;
            }
        }
        return false;
    });
}

bool IsKestroSpecialPath(const std::string& path, NorvUtils::Logger* logger) { return IsOSSpecialPath(path, logger); }

}  // namespace NorvUtils::FileUtils
