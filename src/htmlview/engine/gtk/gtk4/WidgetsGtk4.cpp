// GTK 4: containment through the widget tree and layout managers; drops arrive through drop-target
// controllers.
#include <dlfcn.h>

#include "htmlview/engine/gtk/Toolkit.h"

namespace zivo::engine::gtk::toolkit {

const char* LibraryName() { return "libzivo.so"; }
const char* OtherLibraryName() { return "libzivo-gtk3.so"; }

bool OtherToolkitLoaded() {
    // A host may have loaded GTK 3 privately, so its symbols are not all there is to look for.
    if (void* gtk3 = dlopen("libgtk-3.so.0", RTLD_LAZY | RTLD_NOLOAD)) {
        dlclose(gtk3);
        return true;
    }
    return dlsym(RTLD_DEFAULT, "gtk_container_add") != nullptr;
}

bool Initialized() { return gtk_is_initialized(); }

namespace {

bool treeHolds(GtkWidget* widget, const void* candidate) {
    if (widget == candidate) return true;
    for (GtkWidget* child = gtk_widget_get_first_child(widget); child; child = gtk_widget_get_next_sibling(child)) {
        if (treeHolds(child, candidate)) return true;
    }
    return false;
}

}  // namespace

bool IsWidgetInAWindow(const void* candidate) {
    GListModel* windows = gtk_window_get_toplevels();
    const guint count = g_list_model_get_n_items(windows);
    bool found = false;
    for (guint i = 0; i < count && !found; ++i) {
        auto* window = static_cast<GtkWidget*>(g_list_model_get_item(windows, i));
        found = treeHolds(window, candidate);
        g_object_unref(window);
    }
    return found;
}

GtkWidget* WindowChild(GtkWidget* window) { return gtk_window_get_child(GTK_WINDOW(window)); }

void SetWindowChild(GtkWidget* window, GtkWidget* child) { gtk_window_set_child(GTK_WINDOW(window), child); }

bool CanHoldChild(GtkWidget* container) { return gtk_widget_get_layout_manager(container) != nullptr; }

void AddChild(GtkWidget* container, GtkWidget* child) { gtk_widget_set_parent(child, container); }

void ReplaceChild(GtkWidget* container, GtkWidget* sibling, GtkWidget* child) {
    gtk_widget_insert_after(child, container, sibling);
    gtk_widget_unparent(sibling);
}

void RemoveChild(GtkWidget* container, GtkWidget* child) {
    if (GTK_IS_FIXED(container)) {
        gtk_fixed_remove(GTK_FIXED(container), child);
    } else {
        gtk_widget_unparent(child);
    }
}

int WidgetWidth(GtkWidget* widget) { return gtk_widget_get_width(widget); }

int WidgetHeight(GtkWidget* widget) { return gtk_widget_get_height(widget); }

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

}  // namespace zivo::engine::gtk::toolkit
