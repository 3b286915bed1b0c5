// GTK 4: windows hold their child directly, boxes append and remove, a widget is pictured by
// rendering its snapshot with its window's own renderer.
#include "live/Toolkit.h"

namespace zivo::host::toolkit {

namespace {

struct CloseHandler {
    void (*callback)(void*);
    void* data;
};

gboolean closeRequested(GtkWindow*, gpointer handler) {
    const auto* close = static_cast<const CloseHandler*>(handler);
    close->callback(close->data);
    return TRUE;
}

void freeCloseHandler(gpointer handler, GClosure*) { delete static_cast<CloseHandler*>(handler); }

struct KeyHandler {
    bool (*callback)(unsigned, GdkModifierType, void*);
    void* data;
};

gboolean keyPressed(GtkEventControllerKey*, guint keyval, guint, GdkModifierType state, gpointer handler) {
    const auto* key = static_cast<const KeyHandler*>(handler);
    return key->callback(keyval, static_cast<GdkModifierType>(state & gtk_accelerator_get_default_mod_mask()),
                         key->data);
}

void freeKeyHandler(gpointer handler, GClosure*) { delete static_cast<KeyHandler*>(handler); }

}  // namespace

bool initialise() { return gtk_init_check(); }

GtkWindow* newWindow() {
    GtkWindow* window = GTK_WINDOW(gtk_window_new());
    g_object_ref_sink(window);
    return window;
}

void destroyWindow(GtkWindow* window) {
    gtk_window_destroy(window);
    g_object_unref(window);
}

unsigned long onCloseRequest(GtkWindow* window, void (*callback)(void*), void* data) {
    return g_signal_connect_data(window, "close-request", G_CALLBACK(closeRequested), new CloseHandler{callback, data},
                                 freeCloseHandler, G_CONNECT_DEFAULT);
}

void onKeyPress(GtkWindow* window, bool (*callback)(unsigned, GdkModifierType, void*), void* data) {
    GtkEventController* keys = gtk_event_controller_key_new();
    gtk_event_controller_set_propagation_phase(keys, GTK_PHASE_CAPTURE);
    g_signal_connect_data(keys, "key-pressed", G_CALLBACK(keyPressed), new KeyHandler{callback, data}, freeKeyHandler,
                          G_CONNECT_DEFAULT);
    gtk_widget_add_controller(GTK_WIDGET(window), keys);
}

void resizeWindow(GtkWindow* window, int width, int height) { gtk_window_set_default_size(window, width, height); }

void setWindowChild(GtkWindow* window, GtkWidget* child) { gtk_window_set_child(window, child); }

void appendToBox(GtkWidget* box, GtkWidget* child) { gtk_box_append(GTK_BOX(box), child); }

void removeFromBox(GtkWidget* box, GtkWidget* child) { gtk_box_remove(GTK_BOX(box), child); }

GtkWidget* newOverlay(GtkWidget* main) {
    GtkWidget* overlay = gtk_overlay_new();
    gtk_overlay_set_child(GTK_OVERLAY(overlay), main);
    return overlay;
}

void addOverlay(GtkWidget* overlay, GtkWidget* child) { gtk_overlay_add_overlay(GTK_OVERLAY(overlay), child); }

void removeOverlay(GtkWidget* overlay, GtkWidget* child) { gtk_overlay_remove_overlay(GTK_OVERLAY(overlay), child); }

bool activateAction(GtkWidget* widget, const char* name) { return gtk_widget_activate_action(widget, name, nullptr); }

int widgetWidth(GtkWidget* widget) { return gtk_widget_get_width(widget); }

int widgetHeight(GtkWidget* widget) { return gtk_widget_get_height(widget); }

bool drawWidget(GtkWidget* widget, int& width, int& height, std::vector<unsigned char>& pixels, std::string& error) {
    GtkNative* native = gtk_widget_get_native(widget);
    GskRenderer* renderer = native ? gtk_native_get_renderer(native) : nullptr;
    if (!renderer) {
        error = "the view's window has no renderer yet";
        return false;
    }
    GdkPaintable* paintable = gtk_widget_paintable_new(widget);
    GtkSnapshot* snapshot = gtk_snapshot_new();
    gdk_paintable_snapshot(paintable, GDK_SNAPSHOT(snapshot), width, height);
    GskRenderNode* node = gtk_snapshot_free_to_node(snapshot);
    g_object_unref(paintable);
    if (!node) {
        error = "the view has drawn nothing yet";
        return false;
    }
    // Rendered at the window's scale, so a picture has the detail the screen shows.
    const float scale = static_cast<float>(gtk_widget_get_scale_factor(widget));
    if (scale != 1) {
        GskTransform* transform = gsk_transform_scale(nullptr, scale, scale);
        GskRenderNode* scaled = gsk_transform_node_new(node, transform);
        gsk_transform_unref(transform);
        gsk_render_node_unref(node);
        node = scaled;
    }
    const graphene_rect_t area = GRAPHENE_RECT_INIT(0, 0, scale * width, scale * height);
    GdkTexture* texture = gsk_renderer_render_texture(renderer, node, &area);
    gsk_render_node_unref(node);
    if (!texture) {
        error = "the view could not be rendered";
        return false;
    }
    // GDK's default memory format is Cairo's ARGB32.
    width = gdk_texture_get_width(texture);
    height = gdk_texture_get_height(texture);
    if (width > 0 && height > 0) {
        const std::size_t stride = static_cast<std::size_t>(width) * 4;
        pixels.assign(stride * static_cast<std::size_t>(height), 0);
        gdk_texture_download(texture, pixels.data(), stride);
    }
    g_object_unref(texture);
    return true;
}

}  // namespace zivo::host::toolkit
