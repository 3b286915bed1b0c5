// GTK 4: the window the views live in and the few widget calls the web view programs make.
#pragma once

#include <gtk/gtk.h>

#include "BenchLoop.h"

namespace zivo::bench {

// Offers the same names as the GTK 3 header, so the shared programs build against either toolkit.
// Call initToolkit, and see it succeed, before making a BenchWindow.
inline bool initToolkit() { return gtk_init_check(); }

inline int widgetWidth(GtkWidget* widget) { return gtk_widget_get_width(widget); }
inline int widgetHeight(GtkWidget* widget) { return gtk_widget_get_height(widget); }

inline void appendToBox(GtkWidget* box, GtkWidget* child) { gtk_box_append(GTK_BOX(box), child); }
inline void removeFromBox(GtkWidget* box, GtkWidget* child) { gtk_box_remove(GTK_BOX(box), child); }
inline void putInFixed(GtkWidget* fixed, GtkWidget* child) { gtk_fixed_put(GTK_FIXED(fixed), child, 0, 0); }

struct BenchWindow {
    GtkWidget* window = nullptr;
    GtkWidget* box = nullptr;

    BenchWindow() {
        window = gtk_window_new();
        gtk_window_set_default_size(GTK_WINDOW(window), 800, 600);
        box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
        gtk_window_set_child(GTK_WINDOW(window), box);
        gtk_window_present(GTK_WINDOW(window));
        // GTK gives sizes while the main loop runs, so the width is 0 at first. After 10 seconds
        // the constructor returns even without a size.
        runUntil([&] { return widgetWidth(box) > 0; }, std::chrono::seconds(10));
    }
    // GTK holds its own reference to a toplevel window, so it must be destroyed explicitly; the
    // box goes with it.
    ~BenchWindow() { gtk_window_destroy(GTK_WINDOW(window)); }
};

}  // namespace zivo::bench
