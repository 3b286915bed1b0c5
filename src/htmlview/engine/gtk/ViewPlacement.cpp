#include "htmlview/engine/gtk/ViewPlacement.h"

#include <algorithm>
#include <cmath>

#include "htmlview/engine/gtk/BoundaryGuard.h"
#include "htmlview/engine/gtk/Toolkit.h"

namespace NorvUtils::UIUtils {

std::string ViewPlacement::WhyUnusable(void* parentViewPtr) {
    if (!Toolkit::Initialized()) return "GTK is not initialised (or no display could be opened)";
    if (!parentViewPtr) return "the parent view pointer is null";
    if (!GTK_IS_WIDGET(parentViewPtr)) return "the parent view pointer is not a GtkWidget";
    GtkWidget* parent = GTK_WIDGET(parentViewPtr);
    if (GTK_IS_FIXED(parent)) return "";
    if (GTK_IS_WINDOW(parent)) return Toolkit::WindowChild(parent) ? "the parent window already has a child" : "";
    if (!Toolkit::CanHoldChild(parent)) return "the parent widget cannot hold a child";
    return "";
}

ViewPlacement::~ViewPlacement() { detach(); }

void ViewPlacement::attach(GtkWidget* parent, GtkWidget* view) {
    detach();
    mParent = GObjectPtr<GtkWidget>::retain(parent);
    mView = GObjectPtr<GtkWidget>::retain(view);
    if (GTK_IS_FIXED(parent)) {
        mKind = Kind::Fixed;
        gtk_fixed_put(GTK_FIXED(parent), view, 0, 0);
        followParent();
        mTick = gtk_widget_add_tick_callback(view, &ViewPlacement::onTick, this, nullptr);
    } else if (GTK_IS_WINDOW(parent)) {
        mKind = Kind::Window;
        Toolkit::SetWindowChild(parent, view);
    } else {
        mKind = Kind::Child;
        gtk_widget_set_hexpand(view, TRUE);
        gtk_widget_set_vexpand(view, TRUE);
        Toolkit::AddChild(parent, view);
    }
}

void ViewPlacement::detach() {
    GtkWidget* view = mView.get();
    GtkWidget* parent = mParent.get();
    if (!view) return;
    if (mTick) gtk_widget_remove_tick_callback(view, mTick);
    mTick = 0;
    // A parent the host has destroyed already let go of the view.
    if (parent && gtk_widget_get_parent(view) == parent) {
        switch (mKind) {
            case Kind::Window:
                Toolkit::SetWindowChild(parent, nullptr);
                break;
            case Kind::Fixed:
            case Kind::Child:
                Toolkit::RemoveChild(parent, view);
                break;
        }
    }
    mView.reset();
    mParent.reset();
}

void ViewPlacement::replaceView(GtkWidget* view) {
    GtkWidget* old = mView.get();
    GtkWidget* parent = mParent.get();
    if (!old || !parent || !view || gtk_widget_get_parent(old) != parent) {
        if (parent && view) attach(parent, view);
        return;
    }
    auto keep = GObjectPtr<GtkWidget>::retain(old);
    int width = -1, height = -1;
    gtk_widget_get_size_request(old, &width, &height);
    gtk_widget_set_size_request(view, width, height);
    gtk_widget_set_visible(view, gtk_widget_get_visible(old));
    const bool following = mTick != 0;
    if (mTick) gtk_widget_remove_tick_callback(old, mTick);
    mTick = 0;
    switch (mKind) {
        case Kind::Fixed: {
            double x = 0, y = 0;
            Toolkit::FixedChildPosition(parent, old, &x, &y);
            Toolkit::RemoveChild(parent, old);
            gtk_fixed_put(GTK_FIXED(parent), view, x, y);
            break;
        }
        case Kind::Window:
            Toolkit::SetWindowChild(parent, view);
            break;
        case Kind::Child:
            gtk_widget_set_hexpand(view, gtk_widget_get_hexpand(old));
            gtk_widget_set_vexpand(view, gtk_widget_get_vexpand(old));
            gtk_widget_set_halign(view, gtk_widget_get_halign(old));
            gtk_widget_set_valign(view, gtk_widget_get_valign(old));
            gtk_widget_set_margin_start(view, gtk_widget_get_margin_start(old));
            gtk_widget_set_margin_top(view, gtk_widget_get_margin_top(old));
            Toolkit::ReplaceChild(parent, old, view);
            break;
    }
    mView = GObjectPtr<GtkWidget>::retain(view);
    if (following) mTick = gtk_widget_add_tick_callback(view, &ViewPlacement::onTick, this, nullptr);
}

double ViewPlacement::parentHeight() {
    mParentHeight = mParent ? Toolkit::WidgetHeight(mParent.get()) : 0;
    return mParentHeight;
}

void ViewPlacement::setFrame(const HtmlViewFrame& frame) {
    GtkWidget* view = mView.get();
    if (!view) return;
    if (mTick) gtk_widget_remove_tick_callback(view, mTick);
    mTick = 0;
    const int x = int(std::lround(frame.x));
    const int top = int(std::lround(mParentHeight - frame.y - frame.height));
    const int width = std::max(0, int(std::lround(frame.width)));
    const int height = std::max(0, int(std::lround(frame.height)));
    gtk_widget_set_size_request(view, width, height);
    if (mKind == Kind::Fixed) {
        gtk_fixed_move(GTK_FIXED(mParent.get()), view, x, top);
        return;
    }
    gtk_widget_set_hexpand(view, FALSE);
    gtk_widget_set_vexpand(view, FALSE);
    gtk_widget_set_halign(view, GTK_ALIGN_START);
    gtk_widget_set_valign(view, GTK_ALIGN_START);
    gtk_widget_set_margin_start(view, std::max(0, x));
    gtk_widget_set_margin_top(view, std::max(0, top));
}

void ViewPlacement::followParent() {
    GtkWidget* parent = mParent.get();
    if (!parent || !mView) return;
    const int width = Toolkit::WidgetWidth(parent);
    const int height = Toolkit::WidgetHeight(parent);
    if (width <= 0 || height <= 0 || (width == mFollowedWidth && height == mFollowedHeight)) return;
    mFollowedWidth = width;
    mFollowedHeight = height;
    gtk_widget_set_size_request(mView.get(), width, height);
}

gboolean ViewPlacement::onTick(GtkWidget*, GdkFrameClock*, gpointer placement) noexcept {
    if (!placement) return G_SOURCE_REMOVE;
    RunGuarded("Following the parent's size", [&] { static_cast<ViewPlacement*>(placement)->followParent(); });
    return G_SOURCE_CONTINUE;
}

}  // namespace NorvUtils::UIUtils
