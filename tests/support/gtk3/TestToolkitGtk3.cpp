// GTK 3 and WebKitGTK 4.1: containment through GtkContainer, widgets shown one by one, drops at
// drag destinations, and views belong to a website data manager.
#include "support/TestToolkit.h"

namespace zivo::test::toolkit {

bool init() { return gtk_init_check(nullptr, nullptr); }

// GTK 3 opens its default display in gtk_init and keeps no other record of it.
bool initialized() { return gdk_display_get_default() != nullptr; }

GtkWidget* newWindow(GtkWidget* child, int width, int height) {
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window), width, height);
    if (child) gtk_container_add(GTK_CONTAINER(window), child);
    gtk_widget_show_all(window);
    return window;
}

void destroyWindow(GtkWidget* window) { gtk_widget_destroy(window); }

// Windows of the toplevel kind only: a tooltip is a popup window, shown wherever the pointer happens to rest.
unsigned topLevelWindowCount() {
    GList* windows = gtk_window_list_toplevels();
    unsigned count = 0;
    for (GList* window = windows; window; window = window->next) {
        if (gtk_window_get_window_type(GTK_WINDOW(window->data)) == GTK_WINDOW_TOPLEVEL) ++count;
    }
    g_list_free(windows);
    return count;
}

std::vector<GtkWidget*> children(GtkWidget* container) {
    std::vector<GtkWidget*> found;
    if (!GTK_IS_CONTAINER(container)) return found;
    GList* list = gtk_container_get_children(GTK_CONTAINER(container));
    for (GList* item = list; item; item = item->next) found.push_back(GTK_WIDGET(item->data));
    g_list_free(list);
    return found;
}

GtkWidget* windowChild(GtkWidget* window) { return gtk_bin_get_child(GTK_BIN(window)); }

int width(GtkWidget* widget) { return gtk_widget_get_allocated_width(widget); }

int height(GtkWidget* widget) { return gtk_widget_get_allocated_height(widget); }

Bounds boundsIn(GtkWidget* widget, GtkWidget* container) {
    int x = 0, y = 0;
    if (!gtk_widget_translate_coordinates(widget, container, 0, 0, &x, &y)) return {};
    return {double(x), double(y), double(gtk_widget_get_allocated_width(widget)),
            double(gtk_widget_get_allocated_height(widget))};
}

GObject* sessionOf(WebKitWebView* view) { return G_OBJECT(webkit_web_view_get_website_data_manager(view)); }

bool sessionIsEphemeral(WebKitWebView* view) {
    WebKitWebsiteDataManager* manager = webkit_web_view_get_website_data_manager(view);
    return manager && webkit_website_data_manager_is_ephemeral(manager);
}

WebKitCookieManager* cookieManagerOf(WebKitWebView* view) {
    WebKitWebsiteDataManager* manager = webkit_web_view_get_website_data_manager(view);
    return manager ? webkit_website_data_manager_get_cookie_manager(manager) : nullptr;
}

// GTK 3's signal carries the event that opened the menu as well.
bool emitContextMenu(WebKitWebView* view, WebKitContextMenu* menu) {
    gboolean handled = FALSE;
    g_signal_emit_by_name(view, "context-menu", menu, nullptr, nullptr, &handled);
    return handled;
}

// A GTK 3 widget takes drops while it is a drag destination; it is one or it is not.
Drops dropsOf(WebKitWebView* view) {
    return gtk_drag_dest_get_target_list(GTK_WIDGET(view)) ? Drops::Accepted : Drops::Refused;
}

// A GtkFixed takes its children without the container's "add" signal, and every widget that gets or
// leaves a parent says so: the children are watched through that signal, for every widget.
ChildrenWatch::ChildrenWatch(GtkWidget* container) {
    mSource = G_OBJECT(g_object_ref(container));
    auto changed = +[](GSignalInvocationHint*, guint count, const GValue* values, gpointer data) -> gboolean {
        auto* self = static_cast<ChildrenWatch*>(data);
        auto* widget = GTK_WIDGET(g_value_get_object(&values[0]));
        GtkWidget* previous = count > 1 ? GTK_WIDGET(g_value_get_object(&values[1])) : nullptr;
        auto* container = GTK_WIDGET(self->mSource);
        if (gtk_widget_get_parent(widget) == container || previous == container) record(self);
        return TRUE;
    };
    mHandler = g_signal_add_emission_hook(g_signal_lookup("parent-set", GTK_TYPE_WIDGET), 0, changed, this, nullptr);
}

ChildrenWatch::~ChildrenWatch() {
    g_signal_remove_emission_hook(g_signal_lookup("parent-set", GTK_TYPE_WIDGET), mHandler);
    g_object_unref(mSource);
}

}  // namespace zivo::test::toolkit
