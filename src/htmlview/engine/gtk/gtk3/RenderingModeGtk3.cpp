// GTK 3 draws the engine's frames itself; its default mode works on every display.
#include "htmlview/engine/gtk/RenderingMode.h"

namespace zivo::engine::gtk {

void ChooseRenderingMode() {}

}  // namespace zivo::engine::gtk
