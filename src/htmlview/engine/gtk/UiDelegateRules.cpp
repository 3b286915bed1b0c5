#include "htmlview/engine/gtk/UiDelegateRules.h"

namespace NorvUtils::UIUtils {

bool ShowsContextMenu(bool enableUIDelegate, bool debugMode) { return !enableUIDelegate || debugMode; }

}  // namespace NorvUtils::UIUtils
