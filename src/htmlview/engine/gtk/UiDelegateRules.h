// The rules a view follows when its controller acts as its UI delegate: no page context menu unless
// the debug marker was there when the view was made, nothing dropped onto the view, and only
// elements the page itself made draggable can be dragged (the drag rule is a user script).
#pragma once

#include <gtk/gtk.h>

namespace zivo::engine::gtk {

// Whether the page's context menu is shown.
bool ShowsContextMenu(bool enableUIDelegate, bool debugMode);

}  // namespace zivo::engine::gtk
