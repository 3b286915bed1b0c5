// The GTK side of a test that plays the host of live web views: GTK initialised once per process,
// a window holding the container the views are put in, and a main loop run until something
// expected has happened.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "support/TestToolkit.h"

namespace zivo::test {

class GtkTestWindow {
public:
    // Window: the window itself holds the views.
    enum class Container { Fixed, Box, Window };

    // Initialises GTK once for the process; false when no display can be opened.
    static bool initGtk();

    // The window is shown at once so the container has its size.
    explicit GtkTestWindow(Container container = Container::Fixed, int width = 640, int height = 480);
    ~GtkTestWindow();
    GtkTestWindow(const GtkTestWindow&) = delete;
    GtkTestWindow& operator=(const GtkTestWindow&) = delete;

    GtkWidget* window() const { return mWindow; }
    GtkWidget* container() const { return mContainer; }
    // The container's address as a host prints it for "parentViewPtr".
    std::string containerPointerText() const;
    // The web views placed in the container, in order.
    std::vector<WebKitWebView*> webViews() const;
    static std::vector<WebKitWebView*> webViewsIn(GtkWidget* container);
    WebKitWebView* firstWebView() const;

    // Runs the default main context (owned by this thread for the whole run, as a host's main loop
    // owns it) until `done` holds or the hang guard ends the run; returns `done()`. The guard, and
    // runFor's duration, are stretched in sanitizer builds (WaitScale.h).
    static bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds guard = std::chrono::seconds(60));
    // Runs the main context for a while, for work that is expected to have no visible end.
    static void runFor(std::chrono::milliseconds duration);

private:
    GtkWidget* mWindow = nullptr;
    GtkWidget* mContainer = nullptr;
};

}  // namespace zivo::test
