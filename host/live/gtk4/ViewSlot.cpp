// GTK 4's view slot: a plain widget with a bin layout, which gives its children its whole area.
#include "live/Toolkit.h"

G_BEGIN_DECLS
#define ZIVO_TYPE_VIEW_SLOT (zivo_view_slot_get_type())
G_DECLARE_FINAL_TYPE(ZivoViewSlot, zivo_view_slot, ZIVO, VIEW_SLOT, GtkWidget)
G_END_DECLS

struct _ZivoViewSlot {
    GtkWidget parent_instance;
};

G_DEFINE_TYPE(ZivoViewSlot, zivo_view_slot, GTK_TYPE_WIDGET)

namespace {

// Children the library left behind are unparented with the slot, as GTK asks of containers.
void slotDispose(GObject* object) {
    GtkWidget* widget = GTK_WIDGET(object);
    while (GtkWidget* child = gtk_widget_get_first_child(widget)) gtk_widget_unparent(child);
    G_OBJECT_CLASS(zivo_view_slot_parent_class)->dispose(object);
}

}  // namespace

static void zivo_view_slot_class_init(ZivoViewSlotClass* slotClass) {
    G_OBJECT_CLASS(slotClass)->dispose = slotDispose;
    gtk_widget_class_set_layout_manager_type(GTK_WIDGET_CLASS(slotClass), GTK_TYPE_BIN_LAYOUT);
    gtk_widget_class_set_css_name(GTK_WIDGET_CLASS(slotClass), "zivoviewslot");
}

static void zivo_view_slot_init(ZivoViewSlot*) {}

namespace zivo::host::toolkit {

GtkWidget* newViewSlot() { return GTK_WIDGET(g_object_new(ZIVO_TYPE_VIEW_SLOT, nullptr)); }

GtkWidget* slotContent(GtkWidget* slot) { return gtk_widget_get_first_child(slot); }

}  // namespace zivo::host::toolkit
