#include "live/HostWindow.h"

#include "live/Toolkit.h"

namespace zivo::host {

HostWindow::HostWindow(int width, int height, const std::string& title, std::function<void()> onClose)
    : mOnClose(std::move(onClose)) {
    mWindow = toolkit::newWindow();
    gtk_window_set_title(mWindow, title.c_str());
    gtk_window_set_default_size(mWindow, width, height);
    mRow = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0);
    gtk_box_set_homogeneous(GTK_BOX(mRow), TRUE);
    toolkit::setWindowChild(mWindow, mRow);
    mCloseHandler = toolkit::onCloseRequest(mWindow, &HostWindow::onCloseRequest, this);
}

HostWindow::~HostWindow() {
    g_signal_handler_disconnect(mWindow, mCloseHandler);
    toolkit::destroyWindow(mWindow);
}

// The owner tears the window down after finalize.
void HostWindow::onCloseRequest(void* self) {
    auto* window = static_cast<HostWindow*>(self);
    if (window->mOnClose) window->mOnClose();
}

void HostWindow::present() { gtk_window_present(mWindow); }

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
    toolkit::removeFromBox(mRow, found->second);
    mSlots.erase(found);
}

GtkWidget* HostWindow::viewWidget(const std::string& viewID) const {
    GtkWidget* slot = existingSlot(viewID);
    return slot ? toolkit::slotContent(slot) : nullptr;
}

void HostWindow::resize(int width, int height) { toolkit::resizeWindow(mWindow, width, height); }

bool HostWindow::place(const std::string& viewID, int width, int height, int x, int y) {
    GtkWidget* slot = existingSlot(viewID);
    if (!slot) return false;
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
