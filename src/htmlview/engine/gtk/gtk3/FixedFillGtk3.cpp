// GTK 3: the view is the fixed's own child, with no size request of its own; right after the fixed
// has given it its minimum size, it is given the fixed's whole allocation instead.
#include "htmlview/engine/gtk/FixedFill.h"

#include "htmlview/engine/gtk/BoundaryGuard.h"

namespace zivo::engine::gtk {

FixedFill::~FixedFill() { remove(); }

void FixedFill::put(GtkWidget* fixed, GtkWidget* view) {
    remove();
    mFixed = GObjectPtr<GtkWidget>::retain(fixed);
    mView = GObjectPtr<GtkWidget>::retain(view);
    gtk_fixed_put(GTK_FIXED(fixed), view, 0, 0);
    // "size-allocate" runs the fixed's own allocation first.
    mSignals.add(fixed, g_signal_connect(fixed, "size-allocate", G_CALLBACK(&FixedFill::onAllocated), this));
    gtk_widget_queue_resize(fixed);
}

void FixedFill::remove() {
    mSignals.disconnectAll();
    GtkWidget* fixed = mFixed.get();
    GtkWidget* view = mView.get();
    // A fixed the host has destroyed already let go of the view.
    if (fixed && view && gtk_widget_get_parent(view) == fixed) gtk_container_remove(GTK_CONTAINER(fixed), view);
    mView.reset();
    mFixed.reset();
    mFramed = false;
}

bool FixedFill::holds() const { return mFixed && mView && gtk_widget_get_parent(mView.get()) == mFixed.get(); }

void FixedFill::replace(GtkWidget* view) {
    GtkWidget* fixed = mFixed.get();
    GtkWidget* old = mView.get();
    if (!fixed || !old || !view || gtk_widget_get_parent(old) != fixed) return;
    int x = 0, y = 0, width = -1, height = -1;
    gtk_container_child_get(GTK_CONTAINER(fixed), old, "x", &x, "y", &y, nullptr);
    gtk_widget_get_size_request(old, &width, &height);
    gtk_widget_set_size_request(view, width, height);
    gtk_widget_set_visible(view, gtk_widget_get_visible(old));
    gtk_container_remove(GTK_CONTAINER(fixed), old);
    mView = GObjectPtr<GtkWidget>::retain(view);
    gtk_fixed_put(GTK_FIXED(fixed), view, x, y);
}

void FixedFill::setFrame(int x, int y, int width, int height) {
    if (!mFixed || !mView) return;
    mFramed = true;
    gtk_widget_set_size_request(mView.get(), width, height);
    gtk_fixed_move(GTK_FIXED(mFixed.get()), mView.get(), x, y);
}

void FixedFill::onAllocated(GtkWidget* fixed, GdkRectangle* allocation, gpointer self) noexcept {
    if (!allocation) return;
    RunGuarded("Filling a GtkFixed", [&] {
        auto* fill = static_cast<FixedFill*>(self);
        GtkWidget* view = fill->mView.get();
        if (fill->mFramed || !view || gtk_widget_get_parent(view) != fixed || !gtk_widget_get_visible(view)) return;
        // A fixed without a window of its own places its children in its parent's coordinates.
        GtkAllocation area = *allocation;
        if (gtk_widget_get_has_window(fixed)) area.x = area.y = 0;
        gtk_widget_size_allocate(view, &area);
    });
}

}  // namespace zivo::engine::gtk
