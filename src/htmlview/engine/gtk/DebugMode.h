// Whether the views debug their pages: the "webview.debug" marker (DebugMarker.h) or the host's
// ZIVO_WEB_INSPECTOR=1, read at initialize (PreparePageDebugging). Main thread only.
#pragma once

namespace zivo::engine::gtk {

// The variable a host sets to 1 for page debugging without the marker.
inline constexpr const char* kWebInspectorSetting = "ZIVO_WEB_INSPECTOR";

// For a view made now: it shows the page's context menu and gets the web inspector.
bool DebugModeForNewView();
// The web inspector of the views made from now on: the marker was seen once, or the setting is on.
bool DeveloperExtrasEnabled();

}  // namespace zivo::engine::gtk
