// A web view in the host's GtkFixed. The view fills the fixed at every allocation, growing and
// shrinking with it, without counting in the fixed's minimum size (a GtkFixed gives a child only
// its minimum size, and a minimum as large as the fixed would keep the fixed from shrinking).
// Given a frame, it sits at that place and size as any child of a GtkFixed does. Main thread only.
#pragma once

#include <gtk/gtk.h>

#include "htmlview/engine/gtk/GObjectPtr.h"

namespace zivo::engine::gtk {

class FixedFill {
public:
    FixedFill() = default;
    ~FixedFill();
    FixedFill(const FixedFill&) = delete;
    FixedFill& operator=(const FixedFill&) = delete;

    // Puts `view` at the fixed's top-left corner, filling it.
    void put(GtkWidget* fixed, GtkWidget* view);
    // Takes the view out, if the fixed still holds it.
    void remove();
    // True while the fixed holds the view put in it.
    bool holds() const;
    // `view` where the held one is, with its frame.
    void replace(GtkWidget* view);
    // Top-left x, y in the fixed; the view stops filling it.
    void setFrame(int x, int y, int width, int height);

private:
#if ZIVO_GTK_MAJOR == 3
    static void onAllocated(GtkWidget* fixed, GdkRectangle* allocation, gpointer self) noexcept;
#else
    static void onRealized(GtkWidget* holder, gpointer self) noexcept;
    static void onUnrealized(GtkWidget* holder, gpointer self) noexcept;
    static void onLayout(GdkFrameClock* clock, gpointer self) noexcept;
    void watchClock();
    void unwatchClock();
    void parentLaidOut();

    // Between the fixed and the view.
    GObjectPtr<GtkWidget> mHolder;
    GObjectPtr<GdkFrameClock> mClock;
    gulong mLayoutHandler = 0;
    int mSeenWidth = -1;
    int mSeenHeight = -1;
#endif
    GObjectPtr<GtkWidget> mFixed;
    GObjectPtr<GtkWidget> mView;
    bool mFramed = false;
    SignalConnections mSignals;
};

}  // namespace zivo::engine::gtk
