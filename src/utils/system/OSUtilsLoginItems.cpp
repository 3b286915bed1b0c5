// The login-item state of the host application: its XDG autostart entry, the console user's overriding
// the system's of the same name (as the autostart specification has it).
#include <mutex>

#include "utils/GuardedInternal.h"
#include "utils/files/FileUtils.h"
#include "utils/files/FileUtilsInternal.h"
#include "utils/files/KnownFolders.h"
#include "utils/files/KnownFoldersLinux.h"
#include "utils/os/OSUtilsInternal.h"

using zivo::utils::Guarded;
namespace os = zivo::utils::os;

namespace NorvUtils::OSUtils {

namespace {

constexpr const char* kComponent = "OSUtils";
// The login-item service's answers that the result table maps.
constexpr int kNotRegistered = 0;
constexpr int kEnabled = 1;
constexpr int kUnknown = -1;

std::mutex& EntryNameLock() {
    static std::mutex lock;
    return lock;
}

std::string& EntryName() {
    static std::string name = "com.kestro.Kestro.desktop";
    return name;
}

int EntryState(const std::string& path) {
    std::string text;
    std::map<std::string, std::string> keys;
    if (!os::ReadDesktopEntryFile(path, text) || !os::ParseDesktopEntry(text, keys)) return kUnknown;
    if (os::IsTrueKey(keys, "Hidden") || os::IsFalseKey(keys, "X-GNOME-Autostart-enabled")) return kNotRegistered;
    return kEnabled;
}

int32_t StatusOf(int state) {
    switch (state) {
        case 0:
        case 3:
            return LOGIN_ITEM_STATUS_NOT_REGISTERED;
        case 1:
            return LOGIN_ITEM_STATUS_ENABLED;
        case 2:
            return LOGIN_ITEM_STATUS_REQUIRES_APPROVAL;
        default:
            return LOGIN_ITEM_STATUS_UNKNOWN;
    }
}

// The console user's autostart entry; "" when the user's configuration folder is unknown.
std::string UserEntry(const std::string& name) {
    std::string folder;
    if (!zivo::utils::files::LookupKnownFolder(zivo::utils::files::FolderKind::Preferences,
                                               zivo::utils::files::FolderDomain::User, false, folder)) {
        return {};
    }
    return folder + "/autostart/" + name;
}

int32_t EntryStatus(NorvUtils::Logger* logger) {
    NORV_UTILS_LOG(logger, kLogInfo, kComponent, "Inside GetLoginItemStatus");
    const std::string name = GetLoginItemEntryName();
    const std::string userEntry = UserEntry(name);
    std::string entry;
    if (!userEntry.empty() && FileUtils::PathExists(userEntry)) {
        entry = userEntry;
    } else {
        std::string folder;
        bool isFolder = false;
        if (!FileUtils::GetDirectoryPath(FileUtils::PATH_TYPE_LAUNCH_AGENTS, folder) ||
            !FileUtils::PathExists(folder, isFolder) || !isFolder) {
            NORV_UTILS_LOG(logger, kLogError, kComponent, "Inside GetLoginItemStatus, PATH_TYPE_LIBRARY: %s not found",
                           folder.c_str());
            return LOGIN_ITEM_STATUS_MISSING;
        }
        entry = folder;
        FileUtils::AppendPath(entry, name);
        if (!FileUtils::PathExists(entry)) {
            NORV_UTILS_LOG(logger, kLogError, kComponent, "Inside GetLoginItemStatus, infoPlistPath: %s not found",
                           entry.c_str());
            return LOGIN_ITEM_STATUS_MISSING;
        }
    }
    const int state = EntryState(entry);
    NORV_UTILS_LOG(logger, kLogInfo, kComponent, "Inside GetLoginItemStatus, SMAppServiceStatus %d", state);
    return StatusOf(state);
}

}  // namespace

int32_t GetLoginItemStatus(NorvUtils::Logger* logger) {
    return Guarded<int32_t>(LOGIN_ITEM_STATUS_UNKNOWN, [&] { return EntryStatus(logger); });
}

std::string GetLoginItemEntryName() {
    try {
        std::lock_guard<std::mutex> guard(EntryNameLock());
        return EntryName();
    } catch (...) {
        return {};
    }
}

void SetLoginItemEntryName(const std::string& fileName) {
    try {
        std::lock_guard<std::mutex> guard(EntryNameLock());
        EntryName() = fileName;
    } catch (...) {
    }
}

}  // namespace NorvUtils::OSUtils
