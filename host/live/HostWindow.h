// The host's window: one slot per view, side by side, each the parent widget handed to the library.
// The slots fill the window, so the views follow its size, until a view is placed at a fixed
// position and size: its slot then lies over the others, at that place from the window's top-left
// corner. The window's content is the size asked for, whatever the toolkit draws around it.
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <map>
#include <string>

namespace zivo::host {

class HostWindow {
public:
    // `onClose` runs when the person closes the window; the window itself stays until destroyed.
    HostWindow(int width, int height, const std::string& title, std::function<void()> onClose);
    ~HostWindow();
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

    void present();
    void setTitle(const std::string& title);
    // `onInspect` runs when F12 or Ctrl+Shift+I is pressed in the window; null lets the keys through.
    void setInspectorKey(std::function<void()> onInspect);

    // The slot of `viewID`, made when it does not exist yet.
    GtkWidget* slotFor(const std::string& viewID);
    GtkWidget* existingSlot(const std::string& viewID) const;
    void removeSlot(const std::string& viewID);

    // What the library placed in the slot, or null.
    GtkWidget* viewWidget(const std::string& viewID) const;

    // Resizes the window's content to width x height.
    void resize(int width, int height);
    // Gives the slot of `viewID` a fixed size at x, y from the window's top left corner; false when
    // the view has no slot.
    bool place(const std::string& viewID, int width, int height, int x, int y);
    // Lets the slot fill its share of the window again.
    bool fill(const std::string& viewID);

    GtkWindow* window() const { return mWindow; }

private:
    static void onCloseRequest(void* self);
    static bool onKey(unsigned keyval, GdkModifierType modifiers, void* self);
    static gboolean onTick(GtkWidget* window, GdkFrameClock* clock, gpointer self);
    // Grows or shrinks the window until its content is the size asked for.
    void fitContent();

    GtkWindow* mWindow = nullptr;
    GtkWidget* mOverlay = nullptr;
    GtkWidget* mRow = nullptr;
    int mContentWidth = 0;
    int mContentHeight = 0;
    int mFitTries = 0;
    guint mFitTick = 0;
    std::map<std::string, GtkWidget*> mSlots;
    std::function<void()> mOnClose;
    std::function<void()> mOnInspectorKey;
    unsigned long mCloseHandler = 0;
};

}  // namespace zivo::host
