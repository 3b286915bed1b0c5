// GTK 4: the fixed holds a holder whose minimum size is nothing and whose layout gives the view the
// fixed's whole area. The fixed gives the holder the same (empty) size at every allocation, so GTK
// would not lay it out again when only the fixed's size changed: after each layout of the window,
// a change of the fixed's size lays the holder out again, in the same frame.
#include "htmlview/engine/gtk/FixedFill.h"

#include "htmlview/engine/gtk/BoundaryGuard.h"

namespace zivo::engine::gtk {

namespace {

void measureNothing(GtkWidget*, GtkOrientation, int, int* minimum, int* natural, int*, int*) {
    *minimum = 0;
    *natural = 0;
}

// Framed, the holder has the frame's size; otherwise its children get the fixed's size.
void allocateHeld(GtkWidget* holder, int width, int height, int) {
    RunGuarded("Laying out a view in a GtkFixed", [&] {
        int requestWidth = -1, requestHeight = -1;
        gtk_widget_get_size_request(holder, &requestWidth, &requestHeight);
        GtkWidget* parent = gtk_widget_get_parent(holder);
        if (requestWidth < 0 && parent) width = gtk_widget_get_width(parent);
        if (requestHeight < 0 && parent) height = gtk_widget_get_height(parent);
        for (GtkWidget* child = gtk_widget_get_first_child(holder); child; child = gtk_widget_get_next_sibling(child)) {
            if (gtk_widget_should_layout(child)) gtk_widget_allocate(child, width, height, -1, nullptr);
        }
    });
}

}  // namespace

FixedFill::~FixedFill() { remove(); }

void FixedFill::put(GtkWidget* fixed, GtkWidget* view) {
    remove();
    mFixed = GObjectPtr<GtkWidget>::retain(fixed);
    mView = GObjectPtr<GtkWidget>::retain(view);
    // A box only for being a concrete widget that takes a layout manager; no box call is made on it.
    mHolder = GObjectPtr<GtkWidget>::adopt(GTK_WIDGET(g_object_ref_sink(gtk_box_new(GTK_ORIENTATION_VERTICAL, 0))));
    gtk_widget_set_layout_manager(mHolder.get(), gtk_custom_layout_new(nullptr, measureNothing, allocateHeld));
    gtk_widget_set_parent(view, mHolder.get());
    mSignals.add(mHolder.get(), g_signal_connect(mHolder.get(), "realize", G_CALLBACK(&FixedFill::onRealized), this));
    mSignals.add(mHolder.get(),
                 g_signal_connect(mHolder.get(), "unrealize", G_CALLBACK(&FixedFill::onUnrealized), this));
    gtk_fixed_put(GTK_FIXED(fixed), mHolder.get(), 0, 0);
    if (gtk_widget_get_realized(mHolder.get())) watchClock();
}

void FixedFill::remove() {
    unwatchClock();
    mSignals.disconnectAll();
    GtkWidget* holder = mHolder.get();
    GtkWidget* fixed = mFixed.get();
    // A fixed the host has destroyed already let go of the holder.
    if (holder && fixed && gtk_widget_get_parent(holder) == fixed) gtk_fixed_remove(GTK_FIXED(fixed), holder);
    if (holder && mView && gtk_widget_get_parent(mView.get()) == holder) gtk_widget_unparent(mView.get());
    mHolder.reset();
    mView.reset();
    mFixed.reset();
    mFramed = false;
}

bool FixedFill::holds() const {
    return mHolder && mFixed && mView && gtk_widget_get_parent(mHolder.get()) == mFixed.get() &&
           gtk_widget_get_parent(mView.get()) == mHolder.get();
}

void FixedFill::replace(GtkWidget* view) {
    GtkWidget* holder = mHolder.get();
    if (!holder || !view) return;
    gtk_widget_set_visible(view, mView && gtk_widget_get_visible(mView.get()));
    if (mView && gtk_widget_get_parent(mView.get()) == holder) gtk_widget_unparent(mView.get());
    mView = GObjectPtr<GtkWidget>::retain(view);
    gtk_widget_set_parent(view, holder);
}

void FixedFill::setFrame(int x, int y, int width, int height) {
    if (!mHolder || !mFixed) return;
    mFramed = true;
    gtk_widget_set_size_request(mHolder.get(), width, height);
    gtk_fixed_move(GTK_FIXED(mFixed.get()), mHolder.get(), x, y);
}

void FixedFill::watchClock() {
    unwatchClock();
    GdkFrameClock* clock = gtk_widget_get_frame_clock(mHolder.get());
    if (!clock) return;
    mClock = GObjectPtr<GdkFrameClock>::retain(clock);
    // Connected after the window's own handlers: the fixed has its new size by then.
    mLayoutHandler = g_signal_connect_after(clock, "layout", G_CALLBACK(&FixedFill::onLayout), this);
    mSeenWidth = mSeenHeight = -1;
}

void FixedFill::unwatchClock() {
    if (mClock && mLayoutHandler) g_signal_handler_disconnect(mClock.get(), mLayoutHandler);
    mLayoutHandler = 0;
    mClock.reset();
}

void FixedFill::parentLaidOut() {
    if (mFramed || !mFixed || !mHolder) return;
    const int width = gtk_widget_get_width(mFixed.get());
    const int height = gtk_widget_get_height(mFixed.get());
    if (width == mSeenWidth && height == mSeenHeight) return;
    mSeenWidth = width;
    mSeenHeight = height;
    gtk_widget_queue_allocate(mHolder.get());
}

void FixedFill::onRealized(GtkWidget*, gpointer self) noexcept {
    RunGuarded("Following a GtkFixed", [&] { static_cast<FixedFill*>(self)->watchClock(); });
}

void FixedFill::onUnrealized(GtkWidget*, gpointer self) noexcept {
    RunGuarded("Following a GtkFixed", [&] { static_cast<FixedFill*>(self)->unwatchClock(); });
}

void FixedFill::onLayout(GdkFrameClock*, gpointer self) noexcept {
    RunGuarded("Following a GtkFixed", [&] { static_cast<FixedFill*>(self)->parentLaidOut(); });
}

}  // namespace zivo::engine::gtk
