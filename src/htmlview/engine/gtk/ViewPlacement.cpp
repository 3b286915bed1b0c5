#include "htmlview/engine/gtk/ViewPlacement.h"

#include <algorithm>
#include <cmath>

#include "htmlview/engine/gtk/Toolkit.h"

namespace zivo::engine::gtk {

std::string ViewPlacement::WhyUnusable(void* parentViewPtr) {
    if (!toolkit::Initialized()) return "GTK is not initialised (or no display could be opened)";
    if (!parentViewPtr) return "the parent view pointer is null";
    // Looked up, not looked at: the memory behind a pointer that is no widget is never read.
    if (!toolkit::IsWidgetInAWindow(parentViewPtr)) {
        return "the parent view pointer is not a widget of this process inside a window";
    }
    GtkWidget* parent = GTK_WIDGET(parentViewPtr);
    if (GTK_IS_FIXED(parent)) return "";
    if (GTK_IS_WINDOW(parent)) return toolkit::WindowChild(parent) ? "the parent window already has a child" : "";
    if (!toolkit::CanHoldChild(parent)) return "the parent widget cannot hold a child";
    return "";
}

ViewPlacement::~ViewPlacement() { detach(); }

void ViewPlacement::attach(GtkWidget* parent, GtkWidget* view) {
    detach();
    mParent = GObjectPtr<GtkWidget>::retain(parent);
    mView = GObjectPtr<GtkWidget>::retain(view);
    if (GTK_IS_FIXED(parent)) {
        mKind = Kind::Fixed;
        mFixedFill.put(parent, view);
    } else if (GTK_IS_WINDOW(parent)) {
        mKind = Kind::Window;
        toolkit::SetWindowChild(parent, view);
    } else {
        mKind = Kind::Child;
        gtk_widget_set_hexpand(view, TRUE);
        gtk_widget_set_vexpand(view, TRUE);
        toolkit::AddChild(parent, view);
    }
}

void ViewPlacement::detach() {
    GtkWidget* view = mView.get();
    GtkWidget* parent = mParent.get();
    if (!view) return;
    mFixedFill.remove();
    // A parent the host has destroyed already let go of the view.
    if (parent && gtk_widget_get_parent(view) == parent) {
        switch (mKind) {
            case Kind::Window:
                toolkit::SetWindowChild(parent, nullptr);
                break;
            case Kind::Fixed:
                break;
            case Kind::Child:
                toolkit::RemoveChild(parent, view);
                break;
        }
    }
    mView.reset();
    mParent.reset();
}

void ViewPlacement::replaceView(GtkWidget* view) {
    GtkWidget* old = mView.get();
    GtkWidget* parent = mParent.get();
    if (mKind == Kind::Fixed && old && view && mFixedFill.holds()) {
        mFixedFill.replace(view);
        mView = GObjectPtr<GtkWidget>::retain(view);
        return;
    }
    if (!old || !parent || !view || gtk_widget_get_parent(old) != parent) {
        if (parent && view) attach(parent, view);
        return;
    }
    auto keep = GObjectPtr<GtkWidget>::retain(old);
    int width = -1, height = -1;
    gtk_widget_get_size_request(old, &width, &height);
    gtk_widget_set_size_request(view, width, height);
    gtk_widget_set_visible(view, gtk_widget_get_visible(old));
    switch (mKind) {
        case Kind::Fixed:
            break;
        case Kind::Window:
            toolkit::SetWindowChild(parent, view);
            break;
        case Kind::Child:
            gtk_widget_set_hexpand(view, gtk_widget_get_hexpand(old));
            gtk_widget_set_vexpand(view, gtk_widget_get_vexpand(old));
            gtk_widget_set_halign(view, gtk_widget_get_halign(old));
            gtk_widget_set_valign(view, gtk_widget_get_valign(old));
            gtk_widget_set_margin_start(view, gtk_widget_get_margin_start(old));
            gtk_widget_set_margin_top(view, gtk_widget_get_margin_top(old));
            toolkit::ReplaceChild(parent, old, view);
            break;
    }
    mView = GObjectPtr<GtkWidget>::retain(view);
}

double ViewPlacement::parentHeight() {
    mParentHeight = mParent ? toolkit::WidgetHeight(mParent.get()) : 0;
    return mParentHeight;
}

void ViewPlacement::setFrame(const HtmlViewFrame& frame) {
    GtkWidget* view = mView.get();
    if (!view) return;
    const int x = int(std::lround(frame.x));
    const int top = int(std::lround(mParentHeight - frame.y - frame.height));
    const int width = std::max(0, int(std::lround(frame.width)));
    const int height = std::max(0, int(std::lround(frame.height)));
    if (mKind == Kind::Fixed) {
        mFixedFill.setFrame(x, top, width, height);
        return;
    }
    gtk_widget_set_size_request(view, width, height);
    gtk_widget_set_hexpand(view, FALSE);
    gtk_widget_set_vexpand(view, FALSE);
    gtk_widget_set_halign(view, GTK_ALIGN_START);
    gtk_widget_set_valign(view, GTK_ALIGN_START);
    gtk_widget_set_margin_start(view, std::max(0, x));
    gtk_widget_set_margin_top(view, std::max(0, top));
}

}  // namespace zivo::engine::gtk
