#include "htmlview/engine/gtk/UiDelegateRules.h"

namespace NorvUtils::UIUtils {

bool ShowsContextMenu(bool enableUIDelegate, bool debugMode) { return !enableUIDelegate || debugMode; }

void RefuseDrops(GtkWidget* view) {
    if (!view) return;
    GListModel* controllers = gtk_widget_observe_controllers(view);
    const guint count = g_list_model_get_n_items(controllers);
    for (guint i = 0; i < count; ++i) {
        auto* controller = static_cast<GtkEventController*>(g_list_model_get_item(controllers, i));
        if (!controller) continue;
        if (GTK_IS_DROP_TARGET_ASYNC(controller) || GTK_IS_DROP_TARGET(controller)) {
            gtk_event_controller_set_propagation_phase(controller, GTK_PHASE_NONE);
        }
        g_object_unref(controller);
    }
    g_object_unref(controllers);
}

}  // namespace NorvUtils::UIUtils
