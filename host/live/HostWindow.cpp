#include "live/HostWindow.h"

#include "live/Toolkit.h"

namespace zivo::host {

HostWindow::HostWindow(int width, int height, const std::string& title, std::function<void()> onClose)
    : mOnClose(std::move(onClose)) {
    mWindow = toolkit::newWindow();
    gtk_window_set_title(mWindow, title.c_str());
    mRow = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0);
    gtk_box_set_homogeneous(GTK_BOX(mRow), TRUE);
    mOverlay = toolkit::newOverlay(mRow);
    toolkit::setWindowChild(mWindow, mOverlay);
    mCloseHandler = toolkit::onCloseRequest(mWindow, &HostWindow::onCloseRequest, this);
    toolkit::onKeyPress(mWindow, &HostWindow::onKey, this);
    resize(width, height);
}

HostWindow::~HostWindow() {
    if (mFitTick) gtk_widget_remove_tick_callback(GTK_WIDGET(mWindow), mFitTick);
    g_signal_handler_disconnect(mWindow, mCloseHandler);
    toolkit::destroyWindow(mWindow);
}

// The owner tears the window down after finalize.
void HostWindow::onCloseRequest(void* self) {
    auto* window = static_cast<HostWindow*>(self);
    if (window->mOnClose) window->mOnClose();
}

bool HostWindow::onKey(unsigned keyval, GdkModifierType modifiers, void* self) {
    auto* window = static_cast<HostWindow*>(self);
    const bool controlShift = modifiers == (GDK_CONTROL_MASK | GDK_SHIFT_MASK);
    const bool inspectorKey =
        (keyval == GDK_KEY_F12 && modifiers == 0) || (controlShift && (keyval == GDK_KEY_I || keyval == GDK_KEY_i));
    if (!inspectorKey || !window->mOnInspectorKey) return false;
    window->mOnInspectorKey();
    return true;
}

void HostWindow::present() { gtk_window_present(mWindow); }

void HostWindow::setInspectorKey(std::function<void()> onInspect) { mOnInspectorKey = std::move(onInspect); }

void HostWindow::setTitle(const std::string& title) { gtk_window_set_title(mWindow, title.c_str()); }

GtkWidget* HostWindow::slotFor(const std::string& viewID) {
    if (GtkWidget* slot = existingSlot(viewID)) return slot;
    GtkWidget* slot = toolkit::newViewSlot();
    gtk_widget_set_hexpand(slot, TRUE);
    gtk_widget_set_vexpand(slot, TRUE);
    gtk_widget_set_name(slot, viewID.c_str());
    toolkit::appendToBox(mRow, slot);
    mSlots[viewID] = slot;
    return slot;
}

GtkWidget* HostWindow::existingSlot(const std::string& viewID) const {
    const auto found = mSlots.find(viewID);
    return found == mSlots.end() ? nullptr : found->second;
}

void HostWindow::removeSlot(const std::string& viewID) {
    const auto found = mSlots.find(viewID);
    if (found == mSlots.end()) return;
    GtkWidget* slot = found->second;
    if (gtk_widget_get_parent(slot) == mRow) {
        toolkit::removeFromBox(mRow, slot);
    } else {
        toolkit::removeOverlay(mOverlay, slot);
    }
    mSlots.erase(found);
}

GtkWidget* HostWindow::viewWidget(const std::string& viewID) const {
    GtkWidget* slot = existingSlot(viewID);
    return slot ? toolkit::slotContent(slot) : nullptr;
}

void HostWindow::resize(int width, int height) {
    mContentWidth = width;
    mContentHeight = height;
    mFitTries = 0;
    toolkit::resizeWindow(mWindow, width, height);
    if (!mFitTick) mFitTick = gtk_widget_add_tick_callback(GTK_WIDGET(mWindow), &HostWindow::onTick, this, nullptr);
}

// A title bar or border the toolkit draws itself counts in the window's size: the difference is
// added, and added again while the window is still settling. A few frames are enough.
void HostWindow::fitContent() {
    constexpr int kTries = 20;
    const int width = toolkit::widgetWidth(mOverlay);
    const int height = toolkit::widgetHeight(mOverlay);
    if ((width == mContentWidth && height == mContentHeight) || ++mFitTries > kTries) {
        gtk_widget_remove_tick_callback(GTK_WIDGET(mWindow), mFitTick);
        mFitTick = 0;
        return;
    }
    if (width <= 0 || height <= 0) return;
    int windowWidth = 0, windowHeight = 0;
    gtk_window_get_default_size(mWindow, &windowWidth, &windowHeight);
    if (windowWidth <= 0 || windowHeight <= 0) return;
    toolkit::resizeWindow(mWindow, windowWidth + mContentWidth - width, windowHeight + mContentHeight - height);
}

gboolean HostWindow::onTick(GtkWidget*, GdkFrameClock*, gpointer self) {
    auto* window = static_cast<HostWindow*>(self);
    window->fitContent();
    return window->mFitTick ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE;
}

bool HostWindow::place(const std::string& viewID, int width, int height, int x, int y) {
    GtkWidget* slot = existingSlot(viewID);
    if (!slot) return false;
    if (gtk_widget_get_parent(slot) == mRow) {
        g_object_ref(slot);
        toolkit::removeFromBox(mRow, slot);
        toolkit::addOverlay(mOverlay, slot);
        g_object_unref(slot);
    }
    gtk_widget_set_hexpand(slot, FALSE);
    gtk_widget_set_vexpand(slot, FALSE);
    gtk_widget_set_halign(slot, GTK_ALIGN_START);
    gtk_widget_set_valign(slot, GTK_ALIGN_START);
    gtk_widget_set_margin_start(slot, x);
    gtk_widget_set_margin_top(slot, y);
    gtk_widget_set_size_request(slot, width, height);
    return true;
}

bool HostWindow::fill(const std::string& viewID) {
    GtkWidget* slot = existingSlot(viewID);
    if (!slot) return false;
    if (gtk_widget_get_parent(slot) != mRow) {
        g_object_ref(slot);
        toolkit::removeOverlay(mOverlay, slot);
        toolkit::appendToBox(mRow, slot);
        g_object_unref(slot);
    }
    gtk_widget_set_size_request(slot, -1, -1);
    gtk_widget_set_margin_start(slot, 0);
    gtk_widget_set_margin_top(slot, 0);
    gtk_widget_set_halign(slot, GTK_ALIGN_FILL);
    gtk_widget_set_valign(slot, GTK_ALIGN_FILL);
    gtk_widget_set_hexpand(slot, TRUE);
    gtk_widget_set_vexpand(slot, TRUE);
    return true;
}

}  // namespace zivo::host
