// GTK 4 and WebKitGTK 6.0: windows hold one child, widgets list their children and event
// controllers, and views belong to a network session.
#include "support/TestToolkit.h"

namespace zivo::test::toolkit {

bool init() { return gtk_init_check(); }

bool initialized() { return gtk_is_initialized(); }

GtkWidget* newWindow(GtkWidget* child, int width, int height) {
    GtkWidget* window = gtk_window_new();
    gtk_window_set_default_size(GTK_WINDOW(window), width, height);
    gtk_window_set_child(GTK_WINDOW(window), child);
    gtk_window_present(GTK_WINDOW(window));
    return window;
}

void destroyWindow(GtkWidget* window) { gtk_window_destroy(GTK_WINDOW(window)); }

unsigned topLevelWindowCount() { return g_list_model_get_n_items(gtk_window_get_toplevels()); }

std::vector<GtkWidget*> children(GtkWidget* container) {
    std::vector<GtkWidget*> found;
    for (GtkWidget* child = gtk_widget_get_first_child(container); child; child = gtk_widget_get_next_sibling(child)) {
        found.push_back(child);
    }
    return found;
}

GtkWidget* windowChild(GtkWidget* window) { return gtk_window_get_child(GTK_WINDOW(window)); }

int width(GtkWidget* widget) { return gtk_widget_get_width(widget); }

int height(GtkWidget* widget) { return gtk_widget_get_height(widget); }

Bounds boundsIn(GtkWidget* widget, GtkWidget* container) {
    graphene_rect_t rect;
    if (!gtk_widget_compute_bounds(widget, container, &rect)) return {};
    return {rect.origin.x, rect.origin.y, rect.size.width, rect.size.height};
}

GObject* sessionOf(WebKitWebView* view) { return G_OBJECT(webkit_web_view_get_network_session(view)); }

bool sessionIsEphemeral(WebKitWebView* view) {
    WebKitNetworkSession* session = webkit_web_view_get_network_session(view);
    return session && webkit_network_session_is_ephemeral(session);
}

WebKitCookieManager* cookieManagerOf(WebKitWebView* view) {
    WebKitNetworkSession* session = webkit_web_view_get_network_session(view);
    return session ? webkit_network_session_get_cookie_manager(session) : nullptr;
}

bool emitContextMenu(WebKitWebView* view, WebKitContextMenu* menu) {
    gboolean handled = FALSE;
    g_signal_emit_by_name(view, "context-menu", menu, nullptr, &handled);
    return handled;
}

// Drops reach a GTK 4 widget through its drop target controllers; a target that runs in no phase
// takes none.
Drops dropsOf(WebKitWebView* view) {
    int targets = 0, active = 0;
    GListModel* controllers = gtk_widget_observe_controllers(GTK_WIDGET(view));
    for (guint i = 0; i < g_list_model_get_n_items(controllers); ++i) {
        auto* controller = static_cast<GtkEventController*>(g_list_model_get_item(controllers, i));
        if (GTK_IS_DROP_TARGET_ASYNC(controller) || GTK_IS_DROP_TARGET(controller)) {
            ++targets;
            if (gtk_event_controller_get_propagation_phase(controller) != GTK_PHASE_NONE) ++active;
        }
        g_object_unref(controller);
    }
    g_object_unref(controllers);
    if (active == 0) return Drops::Refused;
    return active == targets ? Drops::Accepted : Drops::Partly;
}

ChildrenWatch::ChildrenWatch(GtkWidget* container) {
    mSource = G_OBJECT(gtk_widget_observe_children(container));
    auto changed = +[](GListModel*, guint, guint, guint, gpointer self) { record(static_cast<ChildrenWatch*>(self)); };
    mHandler = g_signal_connect(mSource, "items-changed", G_CALLBACK(changed), this);
}

ChildrenWatch::~ChildrenWatch() {
    g_signal_handler_disconnect(mSource, mHandler);
    g_object_unref(mSource);
}

}  // namespace zivo::test::toolkit
