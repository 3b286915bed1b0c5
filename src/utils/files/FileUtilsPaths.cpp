// Path text manipulation: pure string work plus the few lookups (realpath, existence) that paths need.
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <memory>
#include <vector>

#include "utils/GuardedInternal.h"
#include "utils/files/FileUtils.h"
#include "utils/files/FileUtilsInternal.h"

using zivo::utils::Guarded;
namespace files = zivo::utils::files;

namespace NorvUtils::FileUtils {

namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string PasswordHome(bool byName, const std::string& user) {
    long bufferSize = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(bufferSize > 0 ? static_cast<std::size_t>(bufferSize) : 16384);
    struct passwd record {};
    struct passwd* found = nullptr;
    const int rc = byName ? getpwnam_r(user.c_str(), &record, buffer.data(), buffer.size(), &found)
                          : getpwuid_r(geteuid(), &record, buffer.data(), buffer.size(), &found);
    if (rc != 0 || found == nullptr || found->pw_dir == nullptr) return {};
    return found->pw_dir;
}

// A component of a path split on "/" and "\", with its position in the original text.
struct Component {
    std::size_t begin;
    std::size_t length;
};

std::vector<Component> SplitComponents(const std::string& path) {
    std::vector<Component> parts;
    std::size_t i = 0;
    while (i < path.size()) {
        while (i < path.size() && IsSeparator(path[i])) ++i;
        const std::size_t begin = i;
        while (i < path.size() && !IsSeparator(path[i])) ++i;
        if (i > begin) parts.push_back({begin, i - begin});
    }
    return parts;
}

bool SameIgnoringAsciiCase(const std::string& a, Component ca, const std::string& b, Component cb) {
    if (ca.length != cb.length) return false;
    for (std::size_t k = 0; k < ca.length; ++k) {
        if (AsciiLower(a[ca.begin + k]) != AsciiLower(b[cb.begin + k])) return false;
    }
    return true;
}

// Occupied means any directory entry, a dangling link included: a new file must not be created
// through a link that points elsewhere.
bool NameIsTaken(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0;
}

}  // namespace

}  // namespace NorvUtils::FileUtils

namespace zivo::utils::files {

std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') return home;
    return NorvUtils::FileUtils::PasswordHome(false, {});
}

std::string HomeFolderOfUser(const std::string& user) { return NorvUtils::FileUtils::PasswordHome(true, user); }

std::string AbsolutePathKeepingName(const std::string& path) {
    std::string trimmed = path;
    while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
    std::string name = trimmed;
    std::string parent = ".";
    const std::size_t slash = trimmed.rfind('/');
    if (slash != std::string::npos) {
        name = trimmed.substr(slash + 1);
        parent = slash == 0 ? "/" : trimmed.substr(0, slash);
    }
    std::string resolved;
    if (name.empty() || name == "." || name == "..") {
        return NorvUtils::FileUtils::getAbsoluteFilePath(trimmed, resolved) ? resolved : std::string();
    }
    if (!NorvUtils::FileUtils::getAbsoluteFilePath(parent, resolved)) return {};
    if (resolved.back() != '/') resolved += '/';
    return resolved + name;
}

}  // namespace zivo::utils::files

namespace NorvUtils::FileUtils {

bool RemoveSeparatorAtEnd(std::string& path) {
    if (path.empty()) return false;
    while (!path.empty() && path.back() == '/') path.pop_back();
    return true;
}

}  // namespace NorvUtils::FileUtils

namespace zivo::utils::files {

std::string StandardizedPath(const std::string& path) {
    std::string work = path;
    if (work.empty()) return work;
    if (work[0] == '~') {
        const std::size_t end = work.find('/');
        const std::string user = work.substr(1, end == std::string::npos ? std::string::npos : end - 1);
        const std::string home = user.empty() ? HomeFolder() : HomeFolderOfUser(user);
        if (!home.empty()) work = home + (end == std::string::npos ? std::string() : work.substr(end));
    }
    const bool absolute = work[0] == '/';
    std::vector<std::string> kept;
    std::vector<std::string> names;
    StringUtils::SplitStrings(names, work, "/");
    for (std::string& name : names) {
        if (name.empty() || name == ".") continue;
        if (name == ".." && absolute) {
            if (!kept.empty()) kept.pop_back();
            continue;
        }
        kept.push_back(std::move(name));
    }
    std::string result = absolute ? "/" : "";
    for (std::size_t i = 0; i < kept.size(); ++i) {
        if (i > 0) result += '/';
        result += kept[i];
    }
    if (result.empty()) result = ".";  // a relative path made only of "." components
    return result;
}

}  // namespace zivo::utils::files

namespace NorvUtils::FileUtils {

bool ConvertPathToOSPath(std::string& path) {
    return Guarded(true, [&] {
        std::string work = path;
        for (char& c : work) {
            if (c == '\\') c = '/';
        }
        path = files::StandardizedPath(work);
        return true;
    });
}

bool getAbsoluteFilePath(const std::string& path, std::string& output) {
    return Guarded(false, [&] {
        output = path;
        if (path.empty()) return false;
        std::unique_ptr<char, decltype(&std::free)> resolved(realpath(path.c_str(), nullptr), &std::free);
        if (!resolved) return false;
        output = resolved.get();
        return true;
    });
}

bool GetParentDirectory(std::string& path) {
    if (path.empty()) return false;
    std::size_t end = path.size();
    while (end > 1 && path[end - 1] == '/') --end;
    const std::size_t slash = path.rfind('/', end - 1);
    if (slash == std::string::npos) {
        path = ".";
        return true;
    }
    std::size_t parentEnd = slash;
    while (parentEnd > 0 && path[parentEnd - 1] == '/') --parentEnd;
    if (parentEnd == 0) {
        path = "/";
    } else {
        path.resize(parentEnd);
    }
    return true;
}

bool AppendPath(std::string& base, const std::string& component, NorvUtils::Logger* /*logger*/) {
    return Guarded(false, [&] {
        if (base.empty() || component.empty()) return false;
        const std::size_t start = component.find_first_not_of('/');
        const std::string rest = start == std::string::npos ? std::string() : component.substr(start);
        if (base.back() != '/') base += '/';
        base += rest;
        return true;
    });
}

bool GetFileNameFromPath(const std::string& path, std::string& output, NorvUtils::Logger* /*logger*/) {
    return Guarded(true, [&] {
        const std::size_t slash = path.rfind('/');
        if (slash != std::string::npos) output = path.substr(slash + 1);
        return true;
    });
}

std::string RenameExtension(const std::string& path, const std::string& newExtension) {
    return Guarded(std::string(), [&] {
        std::string result = path;
        const std::size_t dot = result.rfind('.');
        if (dot != std::string::npos) result.erase(dot);
        result += newExtension;
        return result;
    });
}

std::string GetRelativePath(const std::string& baseFolder, const std::string& path) {
    return Guarded(std::string(), [&] {
        const std::vector<Component> baseParts = SplitComponents(baseFolder);
        const std::vector<Component> pathParts = SplitComponents(path);
        if (pathParts.size() <= baseParts.size()) return std::string();
        for (std::size_t i = 0; i < baseParts.size(); ++i) {
            if (!SameIgnoringAsciiCase(baseFolder, baseParts[i], path, pathParts[i])) return std::string();
        }
        return path.substr(pathParts[baseParts.size()].begin);
    });
}

std::string GetExistentParentDirectory(std::string path) {
    return Guarded(std::string(), [&] {
        while (!path.empty()) {
            if (PathExists(path)) return path;
            std::string parent = path;
            if (!GetParentDirectory(parent) || parent == path) break;
            path = std::move(parent);
        }
        return std::string();
    });
}

std::string GetUniquifiedFileInDirectory(const std::string& folder, const std::string& fileName) {
    return Guarded(std::string(), [&] {
        std::string candidate = folder;
        if (!AppendPath(candidate, fileName)) return std::string();
        const std::size_t dot = fileName.rfind('.');
        const std::string stem = dot == std::string::npos ? fileName : fileName.substr(0, dot);
        const std::string extension = dot == std::string::npos ? std::string() : fileName.substr(dot);
        int counter = 0;
        while (NameIsTaken(candidate) && counter < INT_MAX - 1) {
            ++counter;
            candidate = folder;
            AppendPath(candidate, stem + "(" + std::to_string(counter) + ")" + extension);
        }
        return candidate;
    });
}

}  // namespace NorvUtils::FileUtils
