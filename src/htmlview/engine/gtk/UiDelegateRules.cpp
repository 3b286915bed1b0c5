#include "htmlview/engine/gtk/UiDelegateRules.h"

namespace zivo::engine::gtk {

bool ShowsContextMenu(bool enableUIDelegate, bool debugMode) { return !enableUIDelegate || debugMode; }

}  // namespace zivo::engine::gtk
