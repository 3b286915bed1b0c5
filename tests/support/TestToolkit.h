// The few GTK and WebKit calls the live tests make that differ between the two builds: GTK 4 with
// WebKitGTK 6.0 (gtk4/) and GTK 3 with WebKitGTK 4.1 (gtk3/). The test support of each build
// compiles one folder; every test is written once against these and the API both share.
#pragma once

#include <gtk/gtk.h>

#if ZIVO_GTK_MAJOR == 3
#include <webkit2/webkit2.h>
#else
#include <webkit/webkit.h>
#endif

#include <mutex>
#include <vector>

namespace zivo::test::toolkit {

// Initialises GTK with the default display; false when none can be opened.
bool init();
// True once GTK has been initialised in this process.
bool initialized();

// A top-level window of `width` x `height` holding `child` (if any), shown with everything in it.
GtkWidget* newWindow(GtkWidget* child, int width, int height);
void destroyWindow(GtkWidget* window);
unsigned topLevelWindowCount();

std::vector<GtkWidget*> children(GtkWidget* container);
// The one child of a window, without the title bar the toolkit may draw itself.
GtkWidget* windowChild(GtkWidget* window);
int width(GtkWidget* widget);
int height(GtkWidget* widget);

struct Bounds {
    double x = -1;
    double y = -1;
    double width = -1;
    double height = -1;
    bool operator==(const Bounds&) const = default;
};
// Where `widget` is drawn inside `container`; all -1 when it is not inside it.
Bounds boundsIn(GtkWidget* widget, GtkWidget* container);

// Where the view keeps cookies and connections: its network session (GTK 4) or website data
// manager (GTK 3).
GObject* sessionOf(WebKitWebView* view);
bool sessionIsEphemeral(WebKitWebView* view);
WebKitCookieManager* cookieManagerOf(WebKitWebView* view);

// Emits the view's "context-menu" signal as a right click would; TRUE when a handler kept the menu.
bool emitContextMenu(WebKitWebView* view, WebKitContextMenu* menu);

enum class Drops { Accepted, Refused, Partly };
// Whether the view's drop destinations take drops: all of them, none of them, or some.
Drops dropsOf(WebKitWebView* view);

// Records the thread of every change of a container's children.
class ChildrenWatch {
public:
    explicit ChildrenWatch(GtkWidget* container);
    ~ChildrenWatch();
    ChildrenWatch(const ChildrenWatch&) = delete;
    ChildrenWatch& operator=(const ChildrenWatch&) = delete;

    std::vector<GThread*> threads() const;

private:
    static void record(ChildrenWatch* self);

    GObject* mSource = nullptr;
    gulong mHandler = 0;
    mutable std::mutex mMutex;
    std::vector<GThread*> mThreads;
};

}  // namespace zivo::test::toolkit
