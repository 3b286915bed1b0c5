#include "htmlview/engine/gtk/InspectorWindow.h"

#include "htmlview/engine/gtk/BoundaryGuard.h"
#include "utils/log/ZivoLog.h"

namespace zivo::engine::gtk {

namespace {

constexpr const char* kComponent = "WebInspector";

void showInspector(GSimpleAction*, GVariant*, gpointer view) {
    RunGuarded("Opening the web inspector",
               [&] { webkit_web_inspector_show(webkit_web_view_get_inspector(WEBKIT_WEB_VIEW(view))); });
}

// TRUE: the engine leaves the docking to us. The inspector is detached at once, while the engine
// still holds its view, and so goes into a window of its own.
gboolean refuseDocking(WebKitWebInspector* inspector, gpointer) {
    return RunGuarded("Keeping the web inspector out of the view", FALSE, [&] {
        webkit_web_inspector_detach(inspector);
        return TRUE;
    });
}

// FALSE: the engine makes the window itself.
gboolean reportWindow(WebKitWebInspector*, gpointer view) {
    RunGuarded("Opening the web inspector's window", [&] {
        const char* uri = webkit_web_view_get_uri(WEBKIT_WEB_VIEW(view));
        ZIVO_LOG(NorvUtils::kLogInfo, kComponent, "The web inspector of the view showing %s opened in its own window",
                 uri ? uri : "nothing");
    });
    return FALSE;
}

}  // namespace

void OfferInspector(WebKitWebView* view) {
    // Connected to the view: they go with it.
    WebKitWebInspector* inspector = webkit_web_view_get_inspector(view);
    g_signal_connect_object(inspector, "attach", G_CALLBACK(refuseDocking), view, G_CONNECT_DEFAULT);
    g_signal_connect_object(inspector, "open-window", G_CALLBACK(reportWindow), view, G_CONNECT_DEFAULT);

    GSimpleActionGroup* group = g_simple_action_group_new();
    GSimpleAction* action = g_simple_action_new(kInspectorAction, nullptr);
    g_signal_connect_object(action, "activate", G_CALLBACK(showInspector), view, G_CONNECT_DEFAULT);
    g_action_map_add_action(G_ACTION_MAP(group), G_ACTION(action));
    g_object_unref(action);
    gtk_widget_insert_action_group(GTK_WIDGET(view), kInspectorActionGroup, G_ACTION_GROUP(group));
    g_object_unref(group);
}

}  // namespace zivo::engine::gtk
