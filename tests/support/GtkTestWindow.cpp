/*
 * Drives the default GLib main loop from test code and wraps one top-level window whose container
 * receives the web views. Waiting goes through runUntil, where one timer polls a condition and a
 * second ends the run when the guard expires; both share a RunState on the caller's stack. The
 * constructor waits the same way for the container's layout, so GTK must be initialised before a
 * window is made.
 */
#include "support/GtkTestWindow.h"
#include "support/WaitScale.h"

#include "utils/strings/StringUtils.h"

namespace zivo::test {

namespace {

constexpr guint kPollMs = 5;

struct RunState {
    const std::function<bool()>* done = nullptr;
    GMainLoop* loop = nullptr;
    bool expired = false;
};

gboolean poll(gpointer data) {
    auto* state = static_cast<RunState*>(data);
    if (state->done && (*state->done)()) {
        g_main_loop_quit(state->loop);
        return G_SOURCE_REMOVE;
    }
    return G_SOURCE_CONTINUE;
}

gboolean expire(gpointer data) {
    auto* state = static_cast<RunState*>(data);
    state->expired = true;
    g_main_loop_quit(state->loop);
    return G_SOURCE_REMOVE;
}

}  // namespace

bool GtkTestWindow::initGtk() {
    static const bool initialised = toolkit::init();
    return initialised;
}

GtkTestWindow::GtkTestWindow(Container container, int width, int height) {
    GtkWidget* child = nullptr;
    if (container == Container::Fixed) child = gtk_fixed_new();
    if (container == Container::Box) child = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    mWindow = toolkit::newWindow(child, width, height);
    // With Container::Window there is no child, so the window doubles as the container.
    mContainer = child ? child : mWindow;
    // Layout happens in the main loop; a size above 1 x 1 shows it has taken place. After ten
    // seconds the constructor returns regardless.
    runUntil([this] { return toolkit::width(mContainer) > 1 && toolkit::height(mContainer) > 1; },
             std::chrono::seconds(10));
}

GtkTestWindow::~GtkTestWindow() {
    if (mWindow) toolkit::destroyWindow(mWindow);
}

std::string GtkTestWindow::containerPointerText() const {
    std::string text;
    StringUtils::PtrToNativeStr(mContainer, text);
    return text;
}

std::vector<WebKitWebView*> GtkTestWindow::webViews() const { return webViewsIn(mContainer); }

// Searches two levels down only; a web view's own children are skipped.
std::vector<WebKitWebView*> GtkTestWindow::webViewsIn(GtkWidget* container) {
    std::vector<WebKitWebView*> views;
    for (GtkWidget* child : toolkit::children(container)) {
        if (WEBKIT_IS_WEB_VIEW(child)) {
            views.push_back(WEBKIT_WEB_VIEW(child));
            continue;
        }
        // The library may hold a view in a widget of its own.
        for (GtkWidget* grandchild : toolkit::children(child)) {
            if (WEBKIT_IS_WEB_VIEW(grandchild)) views.push_back(WEBKIT_WEB_VIEW(grandchild));
        }
    }
    return views;
}

WebKitWebView* GtkTestWindow::firstWebView() const {
    const std::vector<WebKitWebView*> views = webViews();
    return views.empty() ? nullptr : views.front();
}

bool GtkTestWindow::runUntil(const std::function<bool()>& done, std::chrono::milliseconds guard) {
    if (done()) return true;
    RunState state;
    state.done = &done;
    state.loop = g_main_loop_new(nullptr, FALSE);
    const guint poller = g_timeout_add(kPollMs, poll, &state);
    const guint guardSource = g_timeout_add(guint(scaledWait(guard).count()), expire, &state);
    g_main_loop_run(state.loop);
    // An expired guard has already removed itself by returning G_SOURCE_REMOVE, and
    // g_source_remove complains about an unknown id.
    if (!state.expired) g_source_remove(guardSource);
    // The poller survives only if the condition never held, hence the lookup; left behind, it
    // would use the dead RunState.
    if (GSource* source = g_main_context_find_source_by_id(nullptr, poller)) g_source_destroy(source);
    g_main_loop_unref(state.loop);
    // Asked afresh, so a condition met just as the guard expired still counts.
    return done();
}

void GtkTestWindow::runFor(std::chrono::milliseconds duration) {
    // The condition never holds, so the guard serves as the duration.
    runUntil([] { return false; }, duration);
}

}  // namespace zivo::test
