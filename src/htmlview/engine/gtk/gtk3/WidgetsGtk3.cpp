// GTK 3: containment through GtkContainer; drops arrive at widgets that are drag destinations.
#include <dlfcn.h>

#include "htmlview/engine/gtk/Toolkit.h"

namespace zivo::engine::gtk::toolkit {

const char* LibraryName() { return "libzivo-gtk3.so"; }
const char* OtherLibraryName() { return "libzivo.so"; }

bool OtherToolkitLoaded() {
    // A host may have loaded GTK 4 privately, so its symbols are not all there is to look for.
    if (void* gtk4 = dlopen("libgtk-4.so.1", RTLD_LAZY | RTLD_NOLOAD)) {
        dlclose(gtk4);
        return true;
    }
    return dlsym(RTLD_DEFAULT, "gtk_window_set_child") != nullptr;
}

// GTK 3 opens its default display in gtk_init and has no other record of having been initialised.
bool Initialized() { return gdk_display_get_default() != nullptr; }

namespace {

struct TreeSearch {
    const void* candidate;
    bool found;
};

void searchTree(GtkWidget* widget, gpointer data) {
    auto* search = static_cast<TreeSearch*>(data);
    if (search->found) return;
    if (widget == search->candidate) {
        search->found = true;
        return;
    }
    // Internal children too: a host may hand over any widget it can reach.
    if (GTK_IS_CONTAINER(widget)) gtk_container_forall(GTK_CONTAINER(widget), searchTree, data);
}

}  // namespace

bool IsWidgetInAWindow(const void* candidate) {
    TreeSearch search{candidate, false};
    GList* windows = gtk_window_list_toplevels();
    for (GList* item = windows; item && !search.found; item = item->next) {
        searchTree(GTK_WIDGET(item->data), &search);
    }
    g_list_free(windows);
    return search.found;
}

GtkWidget* WindowChild(GtkWidget* window) { return gtk_bin_get_child(GTK_BIN(window)); }

void SetWindowChild(GtkWidget* window, GtkWidget* child) {
    if (GtkWidget* current = gtk_bin_get_child(GTK_BIN(window))) gtk_container_remove(GTK_CONTAINER(window), current);
    if (child) gtk_container_add(GTK_CONTAINER(window), child);
}

// A bin holds one child only.
bool CanHoldChild(GtkWidget* container) {
    return GTK_IS_CONTAINER(container) && (!GTK_IS_BIN(container) || !gtk_bin_get_child(GTK_BIN(container)));
}

void AddChild(GtkWidget* container, GtkWidget* child) { gtk_container_add(GTK_CONTAINER(container), child); }

void ReplaceChild(GtkWidget* container, GtkWidget* sibling, GtkWidget* child) {
    int position = -1;
    if (GTK_IS_BOX(container)) {
        GValue value = G_VALUE_INIT;
        g_value_init(&value, G_TYPE_INT);
        gtk_container_child_get_property(GTK_CONTAINER(container), sibling, "position", &value);
        position = g_value_get_int(&value);
        g_value_unset(&value);
    }
    gtk_container_remove(GTK_CONTAINER(container), sibling);
    gtk_container_add(GTK_CONTAINER(container), child);
    if (position >= 0) gtk_box_reorder_child(GTK_BOX(container), child, position);
}

void RemoveChild(GtkWidget* container, GtkWidget* child) { gtk_container_remove(GTK_CONTAINER(container), child); }

int WidgetWidth(GtkWidget* widget) { return gtk_widget_get_allocated_width(widget); }

int WidgetHeight(GtkWidget* widget) { return gtk_widget_get_allocated_height(widget); }

void RefuseDrops(GtkWidget* view) {
    if (view) gtk_drag_dest_unset(view);
}

}  // namespace zivo::engine::gtk::toolkit
