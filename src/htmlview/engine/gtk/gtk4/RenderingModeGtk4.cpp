/*
 * Sets an environment variable that turns WebKit's DMA-BUF renderer off when the default display
 * is Wayland and no render node is found. The decision is made once per process, so the call
 * belongs after GTK has opened its display and before WebKit reads the variable.
 */
#include <glib.h>
#include <gtk/gtk.h>

#include <filesystem>
#include <system_error>

#include "htmlview/engine/gtk/RenderingMode.h"
#include "utils/log/ZivoLog.h"

namespace zivo::engine::gtk {

namespace {

constexpr const char* kDmabufSwitch = "WEBKIT_DISABLE_DMABUF_RENDERER";

bool onWayland() {
    GdkDisplay* display = gdk_display_get_default();
    // Looked up by name, this needs no Wayland backend at link time; the result is 0 until that
    // type is registered.
    const GType wayland = g_type_from_name("GdkWaylandDisplay");
    return display && wayland && g_type_is_a(G_OBJECT_TYPE(display), wayland);
}

bool hasRenderNode() {
    std::error_code error;
    // A directory that cannot be opened gives an empty range, hence false; "renderD128" matches,
    // "card0" does not.
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
        if (entry.path().filename().string().rfind("renderD", 0) == 0) return true;
    }
    return false;
}

}  // namespace

void ChooseRenderingMode() {
    static bool chosen = false;
    if (chosen) return;
    chosen = true;
    // The host's own choice stands.
    if (g_getenv(kDmabufSwitch) || !onWayland() || hasRenderNode()) return;
    g_setenv(kDmabufSwitch, "1", FALSE);
    ZIVO_LOG(NorvUtils::kLogInfo, "RenderingMode",
             "A Wayland display without a GPU render node: web views copy their frames to GTK "
             "(%s=1), because GTK 4's GL renderer aborts on their DMA-BUF frames there",
             kDmabufSwitch);
}

}  // namespace zivo::engine::gtk
