#include "htmlview/engine/gtk/DebugMarker.h"

#include <atomic>

#include "utils/files/FileUtils.h"
#include "utils/files/KnownFolders.h"

namespace zivo::engine::gtk {

namespace {
std::atomic<bool> gSeen{false};
}  // namespace

std::string DebugMarkerPath() {
    std::string path;
    if (!NorvUtils::FileUtils::GetDirectoryPath(NorvUtils::FileUtils::PATH_TYPE_KESTRO_COMMON, path)) return {};
    if (!NorvUtils::FileUtils::AppendPath(path, "webview.debug")) return {};
    return path;
}

bool CheckDebugMarker() {
    const std::string path = DebugMarkerPath();
    const bool present = !path.empty() && NorvUtils::FileUtils::PathExists(path);
    if (present) gSeen.store(true);
    return present;
}

bool DebugMarkerSeen() { return gSeen.load(); }

}  // namespace zivo::engine::gtk
