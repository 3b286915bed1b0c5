// Bundle folders described by an Info.plist property list (XML or binary, read with libplist).
#include <sys/stat.h>

#include "utils/GuardedInternal.h"
#include "utils/files/FileUtils.h"
#include "utils/files/FileUtilsInternal.h"
#include "utils/files/PropertyListInternal.h"

using zivo::utils::Guarded;
namespace files = zivo::utils::files;

namespace NorvUtils::FileUtils {

namespace {

bool IsFolder(const std::string& path) {
    bool isFolder = false;
    return PathExists(path, isFolder) && isFolder;
}

bool IsRegularFile(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string Joined(const std::string& base, const std::string& component) {
    std::string joined = base;
    AppendPath(joined, component);
    return joined;
}

}  // namespace

bool GetBundleExecutablePath(const std::string& bundlePath, std::string& output) {
    return Guarded(false, [&] {
        if (!IsFolder(bundlePath)) return false;
        // A deep bundle keeps its description and code under Contents, a shallow one at its top.
        const bool deep = IsFolder(Joined(bundlePath, "Contents"));
        const std::string infoPlist = Joined(bundlePath, deep ? "Contents/Info.plist" : "Info.plist");
        std::string name;
        if (!files::plist::FileDictionaryText(infoPlist, "CFBundleExecutable", name)) {
            // Without a declared executable the bundle's own name, less its extension, is used.
            std::string trimmed = bundlePath;
            while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
            name = trimmed;
            GetFileNameFromPath(trimmed, name);
            const std::size_t dot = name.rfind('.');
            if (dot != std::string::npos && dot > 0) name.erase(dot);
        }
        output.clear();
        // The name must stay inside the bundle.
        if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) return true;
        const std::string candidate = Joined(bundlePath, deep ? "Contents/MacOS/" + name : name);
        if (IsRegularFile(candidate)) output = candidate;
        return true;
    });
}

bool getApplicationVersion(std::string applicationPath, std::string& output) {
    return Guarded(false, [&] {
        if (!AppendPath(applicationPath, "Contents/Info.plist")) return false;
        return files::plist::FileDictionaryText(applicationPath, "CFBundleShortVersionString", output);
    });
}

}  // namespace NorvUtils::FileUtils
