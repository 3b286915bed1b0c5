// How the engine hands its frames to the toolkit, chosen once, before the first web view is made.
// GTK 4 on a Wayland display without a GPU render node aborts in its GL renderer when it is given a
// view's DMA-BUF frames in a window that is already shown; there the engine's older renderer, which
// copies its frames, is chosen instead. The host's own renderer is left as it is. Main thread only.
#pragma once

namespace zivo::engine::gtk {

void ChooseRenderingMode();

}  // namespace zivo::engine::gtk
