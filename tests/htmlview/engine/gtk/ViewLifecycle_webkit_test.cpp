// Live views that are deleted, finalised, driven from another thread, lose their web process or
// cannot be made at all: the host never crashes and nothing reaches a view that is gone.
#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>

#include "htmlview/engine/gtk/DirectView.h"
#include "htmlview/engine/gtk/LiveViewFixture.h"
#include "utils/strings/StringUtils.h"

namespace zivo::test {
namespace {

using ViewLifecycle = LiveViewFixture;
using namespace std::chrono_literals;

// A view whose web view could not be made tells its owner so, once, for the URL it was to show.
void expectNotCreatedNotice(const StandInHost& host, const std::string& url, const std::string& label) {
    // Waits up to ten seconds for the first view event and then counts those recorded so far. The
    // caller therefore has to clear earlier events with host.reset() and has to name its view "v",
    // the ID compared below. A failed ASSERT leaves this function, not the test that called it.
    ASSERT_TRUE(GtkTestWindow::runUntil([&] { return !host.messagesNamed(kViewEvent).empty(); }, 10s)) << label;
    const std::vector<RecordedMessage> sent = host.messagesNamed(kViewEvent);
    ASSERT_EQ(sent.size(), 1u) << label;
    const std::string xml = sent[0].fields.xmlData.value_or("");
    EXPECT_EQ(sent[0].fields.targetID.value_or(""), kOwnerID) << label;
    EXPECT_EQ(elementText(xml, "status"), "error") << label;
    EXPECT_EQ(elementText(xml, "errorCode"), "-2002") << label;
    EXPECT_EQ(xml.find("<errorType"), std::string::npos) << label << ": " << xml;
    EXPECT_EQ(elementText(xml, "browserInstanceID"), "v") << label;
    EXPECT_EQ(elementText(xml, "errorURL"), url) << label;
}

TEST_F(ViewLifecycle, DeletingAViewWhileItLoads) {
    // The server takes the request but holds its answer until releaseHeldPages(), so the view is
    // deleted in the middle of its load. If the page still arrived and ran, its script would send
    // "Late", which the check for no messages would catch.
    server.addHeldPage("/slow", page("<img src='/missing.png'><script>send('Late', '');</script>"));
    ASSERT_EQ(createView("view-1", server.url("/slow")), "Success");
    ASSERT_TRUE(GtkTestWindow::runUntil([&] { return !server.requestsFor("/slow").empty(); }));
    ASSERT_EQ(viewCommand("DeleteView", "view-1"), "Success");
    EXPECT_EQ(window->firstWebView(), nullptr);

    // The page is answered now; long enough for anything left of it to have arrived.
    server.releaseHeldPages();
    GtkTestWindow::runFor(1500ms);
    EXPECT_TRUE(host.messages().empty());
    EXPECT_EQ(viewCommand("ShowView", "view-1"), "View_Does_Not_Exist");
}

TEST_F(ViewLifecycle, FinalizeWithLiveViews) {
    server.addPage("/page", page("<script>setInterval(function () { send('Tick', ''); }, 20);</script>"));
    // This page is not released during the test, so finalize() meets one view that is still
    // loading next to one whose script is running.
    server.addHeldPage("/slow", "<html></html>");
    ASSERT_EQ(createView("ticking", server.url("/page")), "Success");
    ASSERT_EQ(createView("loading", server.url("/slow")), "Success");
    ASSERT_TRUE(GtkTestWindow::runUntil([&] { return !host.messagesNamed("Tick").empty(); }));

    ASSERT_TRUE(host.finalize(""));
    EXPECT_TRUE(window->webViews().empty());
    // Ticks sent before the end of finalize() are wiped, so a message found later must come from
    // something that outlived it. At one tick every 20 ms, a page still running would send about
    // 50 in the second that follows.
    host.reset();
    GtkTestWindow::runFor(1000ms);
    EXPECT_TRUE(host.messages().empty());
}

// Whatever number a host sends is looked up among the widgets of the process' windows, never read:
// memory that is no widget (Python's id() of a widget, say) must not crash "CreateView".
TEST_F(ViewLifecycle, AParentThatCannotHoldAViewFailsCleanly) {
    GObject* notAWidget = G_OBJECT(g_object_new(G_TYPE_OBJECT, nullptr));
    // The label is a real widget inside a window, so it passes the lookup that stops the other
    // pointers and fails at the next step, because it has no place for a child. That is why it has
    // a reason of its own.
    GtkWidget* label = gtk_label_new("no children");
    GtkWidget* labelWindow = toolkit::newWindow(label, 200, 100);
    // A new widget comes with a floating reference. Sinking it makes the test the owner, which
    // keeps the widget alive without a parent until the g_object_unref() at the end.
    GtkWidget* loose = GTK_WIDGET(g_object_ref_sink(gtk_fixed_new()));
    std::string bytes(64, '\xff');  // plain memory, no object of any kind
    std::string notAWidgetText, labelText, looseText, bytesText;
    ASSERT_TRUE(StringUtils::PtrToNativeStr(notAWidget, notAWidgetText));
    ASSERT_TRUE(StringUtils::PtrToNativeStr(label, labelText));
    ASSERT_TRUE(StringUtils::PtrToNativeStr(loose, looseText));
    ASSERT_TRUE(StringUtils::PtrToNativeStr(bytes.data(), bytesText));
    const std::string notInAWindow =
        "The web view cannot be created: the parent view pointer is not a widget of this process inside a window";
    const struct {
        const char* name;
        std::string pointer;
        std::string reason;
    } cases[] = {
        {"null", "0", "The web view cannot be created: the parent view pointer is null"},
        {"not a widget", notAWidgetText, notInAWindow},
        {"plain memory", bytesText, notInAWindow},
        {"a widget in no window", looseText, notInAWindow},
        {"a label", labelText, "The web view cannot be created: the parent widget cannot hold a child"},
    };
    server.addPage("/page", page("p"));
    for (const auto& c : cases) {
        // The notices and log lines of the case before are cleared, since each case expects
        // exactly one of both. "CreateView" answers "Success" even for a parent that cannot hold a
        // view; the failure arrives afterwards as a notice.
        host.reset();
        ASSERT_EQ(
            command("CreateView", "<data><instanceID>v</instanceID><parentViewPtr>" + c.pointer +
                                      "</parentViewPtr><initURL>" + server.url("/page") +
                                      "</initURL><callbackMessageName>" + kViewEvent + "</callbackMessageName></data>"),
            "Success")
            << c.name;
        // Never inside the call that caused it: from the main loop, after "CreateView" has returned.
        EXPECT_TRUE(host.messagesNamed(kViewEvent).empty()) << c.name;
        expectNotCreatedNotice(host, server.url("/page"), c.name);
        const std::vector<RecordedLog> logs = host.logsWithText(c.reason);
        ASSERT_EQ(logs.size(), 1u) << c.name;
        EXPECT_EQ(logs[0].level, 50);
        EXPECT_EQ(logs[0].component, "WebViewDelegate");
        // The view exists for the applet but has nothing behind it.
        EXPECT_EQ(viewCommand("ShowView", "v"), "Success") << c.name;
        EXPECT_EQ(viewCommand("DeleteView", "v"), "Success") << c.name;
    }
    EXPECT_TRUE(window->webViews().empty());
    toolkit::destroyWindow(labelWindow);
    g_object_unref(loose);
    g_object_unref(notAWidget);
}

TEST_F(ViewLifecycle, AWindowHoldsOneViewAsItsChild) {
    GtkTestWindow parent(GtkTestWindow::Container::Window, 500, 400);
    server.addPage("/page", page("p"));
    ASSERT_EQ(createViewIn(parent, "view-1", server.url("/page")), "Success");
    ASSERT_TRUE(waitForLoad(server.url("/page")));
    ASSERT_EQ(parent.webViews().size(), 1u);
    EXPECT_TRUE(gtk_widget_get_visible(GTK_WIDGET(parent.firstWebView())));

    // The window's one place is taken: the second view has nothing behind it.
    host.reset();
    // The view is called "v" because expectNotCreatedNotice() compares that ID. The reset before
    // it removes the load notice of view-1, which would otherwise be counted as well.
    ASSERT_EQ(createViewIn(parent, "v", server.url("/page")), "Success");
    EXPECT_EQ(host.logsWithText("The web view cannot be created: the parent window already has a child").size(), 1u);
    expectNotCreatedNotice(host, server.url("/page"), "a second view");
    EXPECT_EQ(parent.webViews().size(), 1u);

    ASSERT_EQ(viewCommand("DeleteView", "view-1"), "Success");
    EXPECT_TRUE(parent.webViews().empty());
    // view-1 loaded this same URL earlier, so the recording is cleared before view-3 is made: the
    // load waited for next has to be its own.
    host.reset();
    ASSERT_EQ(createViewIn(parent, "view-3", server.url("/page")), "Success");
    EXPECT_TRUE(waitForLoad(server.url("/page")));
    EXPECT_EQ(parent.webViews().size(), 1u);
}

TEST_F(ViewLifecycle, CallsFromAnotherThreadRunOnTheMainThread) {
    server.addPage("/page", page("p"));
    server.addPage("/next", page("<script>send('Next', '');</script>"));
    // The thread that puts views into the container, or takes them out.
    toolkit::ChildrenWatch watch(window->container());
    std::atomic<bool> done{false};
    std::string created, changed, hidden, shown, deleted;
    // The worker issues its commands one after the other while this thread runs the main loop that
    // carries them out. The answers are plain strings, written by the worker and read after
    // join(); `done` is polled in the meantime and is therefore atomic.
    std::thread worker([&] {
        created = createView("view-1", server.url("/page"));
        changed = viewCommand("ChangeURL", "view-1", "<initURL>" + server.url("/next") + "</initURL>");
        hidden = viewCommand("HideView", "view-1");
        shown = viewCommand("ShowView", "view-1");
        done = true;
    });
    ASSERT_TRUE(GtkTestWindow::runUntil([&] { return done.load(); }));
    worker.join();
    EXPECT_EQ(created, "Success");
    EXPECT_EQ(changed, "Success");
    EXPECT_EQ(hidden, "Success");
    EXPECT_EQ(shown, "Success");
    ASSERT_NE(window->firstWebView(), nullptr);
    EXPECT_TRUE(gtk_widget_get_visible(GTK_WIDGET(window->firstWebView())));
    ASSERT_TRUE(GtkTestWindow::runUntil([&] { return !host.messagesNamed("Next").empty(); }));

    done = false;
    std::thread deleter([&] {
        deleted = viewCommand("DeleteView", "view-1");
        done = true;
    });
    ASSERT_TRUE(GtkTestWindow::runUntil([&] { return done.load(); }));
    deleter.join();
    EXPECT_EQ(deleted, "Success");
    EXPECT_TRUE(window->webViews().empty());
    // One entry is for putting the view into the container and one for taking it out; hiding and
    // showing it change no children. Both must name this thread, although the commands came from
    // two others.
    ASSERT_EQ(watch.threads().size(), 2u);
    for (GThread* thread : watch.threads()) EXPECT_EQ(thread, g_thread_self());
}

TEST_F(ViewLifecycle, ARequestWaitingForAHeldMainLoopIsWarnedAboutAndStillRuns) {
    server.addPage("/page", page(""));
    GMainContext* context = g_main_context_default();
    // The main thread holds the loop as a host blocked on its worker would, for six seconds.
    ASSERT_TRUE(g_main_context_acquire(context));
    std::atomic<bool> done{false};
    std::string created;
    std::thread worker([&] {
        created = createView("view-1", server.url("/page"));
        done = true;
    });
    // The warning is due after five seconds, so six leave one to spare. This thread sleeps
    // meanwhile and runs no loop, so the line must be logged without the main loop's help. The
    // logs are read before the release, which shows that the warning came during the wait and not
    // after it.
    std::this_thread::sleep_for(std::chrono::seconds(6));
    const std::vector<RecordedLog> whileHeld = host.logsWithText(
        "The request \"CreateView\" has waited 5 seconds for the main loop, which has not run; it keeps waiting "
        "(a host must never block the main loop while waiting for a view request)");
    EXPECT_FALSE(done.load());
    g_main_context_release(context);
    ASSERT_TRUE(GtkTestWindow::runUntil([&] { return done.load(); }));
    worker.join();
    ASSERT_EQ(whileHeld.size(), 1u);
    EXPECT_EQ(whileHeld[0].level, 40);
    EXPECT_EQ(created, "Success");
    EXPECT_TRUE(waitForLoad(server.url("/page")));
}

TEST_F(ViewLifecycle, AScriptWaitedForOnTheMainThreadSurvivesTheDeletionOfItsView) {
    server.addPage("/page", page("p"));
    DirectView direct;
    ASSERT_TRUE(direct.create(window->container(), server.url("/page")));
    ASSERT_TRUE(GtkTestWindow::runUntil([&] { return direct.loaded(server.url("/page")); }));

    // The page is busy for a while; the view is deleted from the main loop during the wait.
    const guint deleter = g_timeout_add(
        200,
        [](gpointer view) -> gboolean {
            static_cast<NorvUtils::UIUtils::HtmlView*>(view)->deleteHtmlView();
            return G_SOURCE_REMOVE;
        },
        &direct.view());
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(direct.view().executeScript("var end = Date.now() + 3000; while (Date.now() < end) {} 'finished'", 0),
              "");
    EXPECT_LT(std::chrono::steady_clock::now() - started, 20s) << "the wait ended with the view";
    // The source normally removed itself when it fired, and g_source_remove() would complain about
    // an unknown ID, so it is looked up first. If it has not fired, it is destroyed here, because
    // its data points to a view that ends with this test.
    if (GSource* source = g_main_context_find_source_by_id(nullptr, deleter)) g_source_destroy(source);
    EXPECT_TRUE(window->webViews().empty());
    EXPECT_EQ(direct.view().executeScript("1", 0), "");
    GtkTestWindow::runFor(500ms);
}

TEST_F(ViewLifecycle, AViewWhoseWebProcessEndsStaysHarmless) {
    server.addPage("/page", page("p"));
    ASSERT_EQ(createView("view-1", server.url("/page")), "Success");
    ASSERT_TRUE(waitForLoad(server.url("/page")));
    WebKitWebView* view = window->firstWebView();
    ASSERT_NE(view, nullptr);
    webkit_web_view_terminate_web_process(view);
    const char* logged =
        "The web process of a view ended (it was ended); the view stays empty until it loads a URL again";
    ASSERT_TRUE(GtkTestWindow::runUntil([&] { return !host.logsWithText(logged).empty(); }));
    EXPECT_EQ(host.logsWithText(logged)[0].level, 40);

    // A view without its web process is still known under its ID: a message to it, hiding it and
    // deleting it are all answered with "Success".
    MessageFields message = fromOwner("Hello", "<p/>");
    message.targetInstanceID = "view-1";
    EXPECT_EQ(host.send(message).reply, "Success");
    EXPECT_EQ(viewCommand("HideView", "view-1"), "Success");
    EXPECT_EQ(viewCommand("DeleteView", "view-1"), "Success");
    GtkTestWindow::runFor(200ms);
}

// Runs only in a process where GTK was never initialised (ctest gives each test its own).
TEST(ViewWithoutGtk, CreationFailsWithALogLineAndANoticeToTheOwner) {
    // Whether GTK is initialised is a state of the whole process, so the result depends on what
    // ran before. The test is a plain TEST with its own StandInHost, since the fixture's window
    // would need GTK.
    if (toolkit::initialized()) GTEST_SKIP() << "GTK was initialised by an earlier test of this process";
    StandInHost host;
    ASSERT_TRUE(host.initialize());
    host.reset();
    // The parent pointer is an arbitrary number that belongs to no widget. The log line expected
    // below names GTK and not the parent, so the missing toolkit is reported ahead of any
    // complaint about the pointer.
    MessageFields message =
        makeMessage("CreateView",
                    std::string("<data><instanceID>v</instanceID><parentViewPtr>0x1234</parentViewPtr>"
                                "<initURL>http://127.0.0.1:1/</initURL><callbackMessageName>") +
                        kViewEvent + "</callbackMessageName></data>",
                    "Applet");
    message.sourceID = kOwnerID;
    EXPECT_EQ(host.send(message).reply, "Success");
    const auto logs =
        host.logsWithText("No web view can be created: GTK is not initialised (or no display could be opened)");
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0].level, 50);
    // The notice still comes through the main loop, which belongs to GLib and runs without GTK. It
    // goes to kOwnerID, which was set as the sender of "CreateView" above.
    expectNotCreatedNotice(host, "http://127.0.0.1:1/", "without GTK");
    EXPECT_EQ(host.send(makeMessage("ShowView", "<data><instanceID>v</instanceID></data>", "Applet")).reply, "Success");
    EXPECT_TRUE(host.finalize(""));
}

}  // namespace
}  // namespace zivo::test
