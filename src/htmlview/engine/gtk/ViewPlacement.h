// Where the web view sits in the host's parent widget. In a GtkFixed the view fills the parent
// (FixedFill) until it is given a frame of its own; in a GtkWindow it becomes the child; in any other
// container with a layout manager it is appended and expands to fill. Main thread only.
#pragma once

#include <gtk/gtk.h>

#include <string>

#include "htmlview/engine/HtmlViewTypes.h"
#include "htmlview/engine/gtk/FixedFill.h"
#include "htmlview/engine/gtk/GObjectPtr.h"

namespace zivo::engine::gtk {

using NorvUtils::UIUtils::HtmlViewFrame;

class ViewPlacement {
public:
    ViewPlacement() = default;
    ~ViewPlacement();
    ViewPlacement(const ViewPlacement&) = delete;
    ViewPlacement& operator=(const ViewPlacement&) = delete;

    // "" when a view can be placed in the parent, else why not. The pointer is the host's, any number:
    // only a widget inside a window of this process that can hold a child is accepted, and only once
    // GTK is initialised.
    static std::string WhyUnusable(void* parentViewPtr);

    void attach(GtkWidget* parent, GtkWidget* view);
    // Takes the view out of its parent (if the parent still holds it).
    void detach();
    // Puts another view where the attached one is, with its place, size and visibility.
    void replaceView(GtkWidget* view);

    // The parent's current height; the frame given next is read against this same height.
    double parentHeight();
    // A frame with a bottom-left origin in the parent; the view stops following the parent's size.
    void setFrame(const HtmlViewFrame& frame);

private:
    enum class Kind { Fixed, Window, Child };

    GObjectPtr<GtkWidget> mParent;
    GObjectPtr<GtkWidget> mView;
    Kind mKind = Kind::Child;
    FixedFill mFixedFill;
    double mParentHeight = 0;
};

}  // namespace zivo::engine::gtk
