// The web inspector of a view with developer extras, for any host: the view's widget carries the GTK
// action "zivo.inspect", which opens the inspector. It always opens in a window of its own: the engine
// would dock it into a view large enough, and the view's room is the host's. Main thread only.
#pragma once

#include "htmlview/engine/gtk/Toolkit.h"

namespace zivo::engine::gtk {

// The action's group prefix and name on the view's widget: "zivo.inspect".
inline constexpr const char* kInspectorActionGroup = "zivo";
inline constexpr const char* kInspectorAction = "inspect";

// Puts the action on `view` and keeps its inspector out of the view.
void OfferInspector(WebKitWebView* view);

}  // namespace zivo::engine::gtk
