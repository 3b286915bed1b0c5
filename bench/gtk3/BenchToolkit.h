// GTK 3: the window the views live in and the few widget calls the web view programs make. GTK 3
// widgets stay hidden until shown, so whatever goes into a container is shown with it.
#pragma once

#include <gtk/gtk.h>

#include "BenchLoop.h"

namespace zivo::bench {

inline bool initToolkit() { return gtk_init_check(nullptr, nullptr); }

inline int widgetWidth(GtkWidget* widget) { return gtk_widget_get_allocated_width(widget); }
inline int widgetHeight(GtkWidget* widget) { return gtk_widget_get_allocated_height(widget); }

// The child's own expand flags decide whether it takes the box's spare room, as in GTK 4.
inline void appendToBox(GtkWidget* box, GtkWidget* child) {
    gtk_box_pack_start(GTK_BOX(box), child, FALSE, TRUE, 0);
    gtk_widget_show(child);
}
inline void removeFromBox(GtkWidget* box, GtkWidget* child) { gtk_container_remove(GTK_CONTAINER(box), child); }
inline void putInFixed(GtkWidget* fixed, GtkWidget* child) {
    gtk_fixed_put(GTK_FIXED(fixed), child, 0, 0);
    gtk_widget_show(child);
}

struct BenchWindow {
    GtkWidget* window = nullptr;
    GtkWidget* box = nullptr;

    BenchWindow() {
        window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
        gtk_window_set_default_size(GTK_WINDOW(window), 800, 600);
        box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
        gtk_container_add(GTK_CONTAINER(window), box);
        gtk_widget_show_all(window);
        runUntil([&] { return widgetWidth(box) > 0; }, std::chrono::seconds(10));
    }
    ~BenchWindow() { gtk_widget_destroy(window); }
};

}  // namespace zivo::bench
