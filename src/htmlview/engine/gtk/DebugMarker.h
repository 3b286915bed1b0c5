// The "webview.debug" marker in the maker's common folder: when it exists as a view is created, that
// view shows the page's context menu, and from then on every new view has the web inspector
// (DebugMode.h joins it with the host's setting).
#pragma once

#include <string>

namespace zivo::engine::gtk {

// The marker's path; "" when the common folder cannot be told.
std::string DebugMarkerPath();

// Whether the marker exists now; once it has been seen, DebugMarkerSeen() stays true.
bool CheckDebugMarker();
bool DebugMarkerSeen();

}  // namespace zivo::engine::gtk
