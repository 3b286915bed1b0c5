/*
 * Joins the host's setting with the marker file to decide whether views get debugging. The prepare
 * step reads and stores the setting, looks for the marker, logs which of the two switched
 * debugging on and hands the joined result to the inspector guard. Later queries combine the
 * stored setting with the marker, so a marker created after that step still counts for new views.
 */
#include "htmlview/engine/gtk/DebugMode.h"

#include <atomic>
#include <cstdlib>
#include <string>

#include "htmlview/engine/PageDebugging.h"
#include "htmlview/engine/gtk/DebugMarker.h"
#include "htmlview/engine/gtk/RemoteInspector.h"
#include "utils/log/ZivoLog.h"

namespace zivo::engine::gtk {

namespace {

constexpr const char* kComponent = "WebInspector";

std::atomic<bool> gSettingOn{false};

// The setting as the host gave it: "1" on; unset, "" or "0" off; anything else off with a warning.
bool readSetting() {
    // A set-user-id host does not take it from whoever starts it.
    const char* value = secure_getenv(kWebInspectorSetting);
    const std::string text = value ? value : "";
    if (text == "1") return true;
    if (!text.empty() && text != "0") {
        ZIVO_LOG(NorvUtils::kLogWarning, kComponent,
                 "%s=\"%s\" is neither 1 nor 0: it does not switch page debugging on", kWebInspectorSetting,
                 text.c_str());
    }
    return false;
}

void prepare() {
    const bool setting = readSetting();
    gSettingOn.store(setting);
    // Runs even when the setting is on, so that a marker present now is latched for
    // DeveloperExtrasEnabled().
    const bool marker = CheckDebugMarker();
    if (setting) {
        ZIVO_LOG(NorvUtils::kLogInfo, kComponent,
                 "%s=1: page debugging is on, every view gets the web inspector and the page's context menu",
                 kWebInspectorSetting);
    } else if (marker) {
        ZIVO_LOG(NorvUtils::kLogInfo, kComponent,
                 "The marker %s exists: page debugging is on, every view gets the web inspector and the page's "
                 "context menu",
                 DebugMarkerPath().c_str());
    }
    GuardRemoteInspector(setting || marker);
}

}  // namespace

// The marker check stands first because it also latches a sighting; behind the setting,
// short-circuiting would skip it.
bool DebugModeForNewView() { return CheckDebugMarker() || gSettingOn; }

// Reads the latch without touching the file system, so a new marker counts only after a
// CheckDebugMarker() call has found it.
bool DeveloperExtrasEnabled() { return DebugMarkerSeen() || gSettingOn; }

}  // namespace zivo::engine::gtk

namespace NorvUtils::UIUtils {

void PreparePageDebugging() { zivo::engine::gtk::prepare(); }

}  // namespace NorvUtils::UIUtils
