// Bundle folders described by an Info.plist property list (XML or binary, read with libplist).
#include <plist/plist.h>
#include <sys/stat.h>

#include <cstdlib>
#include <memory>

#include "utils/GuardedInternal.h"
#include "utils/files/FileUtils.h"
#include "utils/files/FileUtilsInternal.h"

namespace NorvUtils::FileUtils {

namespace {

// Property lists of bundles are small; a larger file is not one.
constexpr std::size_t kMaxInfoPlistBytes = 16 * 1024 * 1024;

struct PlistDeleter {
    void operator()(void* node) const { plist_free(static_cast<plist_t>(node)); }
};
using PlistHandle = std::unique_ptr<void, PlistDeleter>;

PlistHandle ReadPropertyList(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    if (!LoadContentOfFileAtPath(path, kMaxInfoPlistBytes + 1, bytes) || bytes.empty() ||
        bytes.size() > kMaxInfoPlistBytes) {
        return PlistHandle();
    }
    plist_t root = nullptr;
    plist_from_memory(reinterpret_cast<const char*>(bytes.data()), static_cast<std::uint32_t>(bytes.size()), &root);
    return PlistHandle(root);
}

// The text value of key in the top-level dictionary of the property list at path.
bool ReadTextKey(const std::string& plistPath, const char* key, std::string& value) {
    PlistHandle root = ReadPropertyList(plistPath);
    if (!root || plist_get_node_type(root.get()) != PLIST_DICT) return false;
    plist_t item = plist_dict_get_item(root.get(), key);
    if (item == nullptr || plist_get_node_type(item) != PLIST_STRING) return false;
    char* raw = nullptr;
    plist_get_string_val(item, &raw);
    const std::unique_ptr<char, decltype(&std::free)> text(raw, &std::free);
    if (!text) return false;
    value = text.get();
    return true;
}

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
        if (!ReadTextKey(infoPlist, "CFBundleExecutable", name)) {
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
        return ReadTextKey(applicationPath, "CFBundleShortVersionString", output);
    });
}

}  // namespace NorvUtils::FileUtils
