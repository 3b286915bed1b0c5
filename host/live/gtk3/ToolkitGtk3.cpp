// GTK 3: containment through GtkContainer, widgets hidden until shown, a window on screen resized by
// gtk_window_resize, a widget pictured by drawing it onto an image surface.
#include <cairo.h>

#include <cstring>

#include "live/Toolkit.h"

namespace zivo::host::toolkit {

namespace {

struct CloseHandler {
    void (*callback)(void*);
    void* data;
};

gboolean deleteRequested(GtkWidget*, GdkEvent*, gpointer handler) {
    const auto* close = static_cast<const CloseHandler*>(handler);
    close->callback(close->data);
    return TRUE;
}

void freeCloseHandler(gpointer handler, GClosure*) { delete static_cast<CloseHandler*>(handler); }

struct KeyHandler {
    bool (*callback)(unsigned, GdkModifierType, void*);
    void* data;
};

gboolean keyPressed(GtkWidget*, GdkEventKey* event, gpointer handler) {
    const auto* key = static_cast<const KeyHandler*>(handler);
    return key->callback(
        event->keyval, static_cast<GdkModifierType>(event->state & gtk_accelerator_get_default_mod_mask()), key->data);
}

void freeKeyHandler(gpointer handler, GClosure*) { delete static_cast<KeyHandler*>(handler); }

}  // namespace

bool initialise() { return gtk_init_check(nullptr, nullptr); }

GtkWindow* newWindow() {
    GtkWindow* window = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
    g_object_ref_sink(window);
    return window;
}

void destroyWindow(GtkWindow* window) {
    gtk_widget_destroy(GTK_WIDGET(window));
    g_object_unref(window);
}

unsigned long onCloseRequest(GtkWindow* window, void (*callback)(void*), void* data) {
    return g_signal_connect_data(window, "delete-event", G_CALLBACK(deleteRequested), new CloseHandler{callback, data},
                                 freeCloseHandler, G_CONNECT_DEFAULT);
}

// Before the window's own handler, which hands the key to the widget with the focus.
void onKeyPress(GtkWindow* window, bool (*callback)(unsigned, GdkModifierType, void*), void* data) {
    g_signal_connect_data(window, "key-press-event", G_CALLBACK(keyPressed), new KeyHandler{callback, data},
                          freeKeyHandler, G_CONNECT_DEFAULT);
}

// The default size counts only until the window is first shown.
void resizeWindow(GtkWindow* window, int width, int height) {
    gtk_window_set_default_size(window, width, height);
    gtk_window_resize(window, width, height);
}

void setWindowChild(GtkWindow* window, GtkWidget* child) {
    gtk_container_add(GTK_CONTAINER(window), child);
    gtk_widget_show(child);
}

void appendToBox(GtkWidget* box, GtkWidget* child) {
    gtk_box_pack_start(GTK_BOX(box), child, TRUE, TRUE, 0);
    gtk_widget_show(child);
}

void removeFromBox(GtkWidget* box, GtkWidget* child) { gtk_container_remove(GTK_CONTAINER(box), child); }

GtkWidget* newOverlay(GtkWidget* main) {
    GtkWidget* overlay = gtk_overlay_new();
    gtk_container_add(GTK_CONTAINER(overlay), main);
    gtk_widget_show(main);
    return overlay;
}

void addOverlay(GtkWidget* overlay, GtkWidget* child) {
    gtk_overlay_add_overlay(GTK_OVERLAY(overlay), child);
    gtk_widget_show(child);
}

void removeOverlay(GtkWidget* overlay, GtkWidget* child) { gtk_container_remove(GTK_CONTAINER(overlay), child); }

// A bin that allocates its one child its whole area, without a window of its own. The library
// shows or hides the view itself, so only the slot is shown here.
GtkWidget* newViewSlot() {
    GtkWidget* slot = gtk_event_box_new();
    gtk_event_box_set_visible_window(GTK_EVENT_BOX(slot), FALSE);
    return slot;
}

GtkWidget* slotContent(GtkWidget* slot) { return gtk_bin_get_child(GTK_BIN(slot)); }

bool activateAction(GtkWidget* widget, const char* name) {
    const char* dot = std::strchr(name, '.');
    if (!dot) return false;
    const std::string prefix(name, dot);
    GActionGroup* group = gtk_widget_get_action_group(widget, prefix.c_str());
    if (!group || !g_action_group_has_action(group, dot + 1)) return false;
    g_action_group_activate_action(group, dot + 1, nullptr);
    return true;
}

int widgetWidth(GtkWidget* widget) { return gtk_widget_get_allocated_width(widget); }

int widgetHeight(GtkWidget* widget) { return gtk_widget_get_allocated_height(widget); }

bool drawWidget(GtkWidget* widget, int& width, int& height, std::vector<unsigned char>& pixels, std::string& error) {
    // Drawn at the window's scale, so a picture has the detail the screen shows.
    const int scale = gtk_widget_get_scale_factor(widget);
    width *= scale;
    height *= scale;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        error = "no picture of " + std::to_string(width) + "x" + std::to_string(height) + " can be made";
        return false;
    }
    cairo_surface_set_device_scale(surface, scale, scale);
    cairo_t* context = cairo_create(surface);
    gtk_widget_draw(widget, context);
    cairo_destroy(context);
    cairo_surface_flush(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    pixels.assign(row * static_cast<std::size_t>(height), 0);
    for (int y = 0; y < height; ++y) {
        std::memcpy(pixels.data() + row * static_cast<std::size_t>(y), data + static_cast<std::ptrdiff_t>(stride) * y,
                    row);
    }
    cairo_surface_destroy(surface);
    return true;
}

}  // namespace zivo::host::toolkit
