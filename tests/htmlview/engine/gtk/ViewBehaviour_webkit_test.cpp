// What a live view lets a page do and what the host can do with it: new windows, the context menu,
// drags and drops, scripts run in its frames, showing, hiding and resizing.
#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "htmlview/engine/gtk/DirectView.h"
#include "htmlview/engine/gtk/LiveViewFixture.h"
#include "htmlview/engine/gtk/MarkerFolder.h"
#include "utils/os/DesktopOpener.h"

namespace zivo::test {
namespace {

using ViewBehaviour = LiveViewFixture;

// Takes the place of the desktop's opener: a URI handed to it is recorded and reported as opened,
// and nothing is started. The mutex covers the list in openUri() and in uris(), which returns a
// copy, so a test can look at the record while another thread adds to it.
class RecordingOpener : public NorvUtils::DesktopOpener {
public:
    bool openUri(const std::string& uri) override {
        std::lock_guard<std::mutex> lock(mMutex);
        mUris.push_back(uri);
        return true;
    }
    bool showFolder(const std::string&) override { return true; }
    bool revealItem(const std::string&) override { return true; }
    std::vector<std::string> uris() const {
        std::lock_guard<std::mutex> lock(mMutex);
        return mUris;
    }

private:
    mutable std::mutex mMutex;
    std::vector<std::string> mUris;
};

// Finds log lines by a part of their text, for messages that also carry a count or a URL. The
// lines keep the order of host.logs(); no match gives an empty vector.
std::vector<RecordedLog> logsContaining(const StandInHost& host, const std::string& part) {
    std::vector<RecordedLog> found;
    for (const RecordedLog& line : host.logs()) {
        if (line.text.find(part) != std::string::npos) found.push_back(line);
    }
    return found;
}

// Script run as the user would act: with a user gesture, from outside the page.
void actOnPage(WebKitWebView* view, const std::string& script) {
    // The call returns before the script has run, and without a callback its result and errors are
    // dropped, so a caller has to wait for an effect such as an opened URI or a log line. The null
    // world name means the page's own script world, which lets a script call a function the page
    // defined, such as report().
    webkit_web_view_evaluate_javascript(view, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr, nullptr);
}

TEST_F(ViewBehaviour, NewWindowsOpenInTheDesktopsHandlerForWebAndMailOnly) {
    // Declared before the object that installs it and so destroyed after it: the opener stays
    // alive for as long as it is installed.
    RecordingOpener opener;
    NorvUtils::ScopedDesktopOpener installed(opener);
    server.addPage("/other", page("other"));
    // Each link has target='_blank', so a click asks for a new window instead of navigating the
    // view. "/other" is served so that a view loading it itself would show up in the server's
    // requests.
    server.addPage("/page", page("<a id='ftp' href='ftp://example.test/file' target='_blank'>ftp</a>"
                                 "<a id='file' href='file:///etc/hosts' target='_blank'>file</a>"
                                 "<a id='custom' href='zivo-test:custom' target='_blank'>custom</a>"
                                 "<a id='mail' href='mailto:someone@example.test' target='_blank'>mail</a>"
                                 "<a id='web' href='/other' target='_blank'>web</a>"));
    ASSERT_EQ(createView("view-1", server.url("/page")), "Success");
    ASSERT_TRUE(waitForLoad(server.url("/page")));
    WebKitWebView* view = window->firstWebView();
    ASSERT_NE(view, nullptr);
    GtkTestWindow second;

    // Mail is clicked last, right after three links whose schemes are refused. That it still opens
    // shows that a refused scheme does not use up the view's one new window a second.
    for (const char* link : {"ftp", "file", "custom", "mail"}) {
        actOnPage(view, std::string("document.getElementById('") + link + "').click()");
    }
    // The links are followed in order: the last one's turn ends the wait.
    ASSERT_TRUE(GtkTestWindow::runUntil([&] {
        const std::vector<std::string> uris = opener.uris();
        return !uris.empty() && uris.back() == "mailto:someone@example.test";
    }));
    // In a second view: a view opens one new window a second, and this one just did.
    ASSERT_EQ(createViewIn(second, "view-2", server.url("/page")), "Success");
    ASSERT_TRUE(GtkTestWindow::runUntil([&] { return second.firstWebView() != nullptr; }));
    // Both views show the same URL, so the second load is recognised by the number of success
    // notices: one from view-1 and another from view-2. A click before that might find no link in
    // the page.
    ASSERT_TRUE(GtkTestWindow::runUntil([&] { return notificationsWithStatus("success").size() == 2; }));
    actOnPage(second.firstWebView(), "document.getElementById('web').click()");
    ASSERT_TRUE(GtkTestWindow::runUntil([&] {
        const std::vector<std::string> uris = opener.uris();
        return !uris.empty() && uris.back() == server.url("/other");
    }));

    EXPECT_EQ(opener.uris(), (std::vector<std::string>{"mailto:someone@example.test", server.url("/other")}));
    EXPECT_FALSE(host.logsWithText("A new window for a URL of another scheme was ignored").empty());
    // The views stay on their page, the windows gain no web view and the server sees no request
    // for "/other": the URL went to the opener alone. The last check separates two outcomes: a
    // foreign scheme is ignored with its own log line and is not counted among the dropped
    // requests.
    EXPECT_STREQ(webkit_web_view_get_uri(view), server.url("/page").c_str());
    EXPECT_STREQ(webkit_web_view_get_uri(second.firstWebView()), server.url("/page").c_str());
    EXPECT_EQ(window->webViews().size(), 1u);
    EXPECT_EQ(second.webViews().size(), 1u);
    EXPECT_TRUE(server.requestsFor("/other").empty());
    EXPECT_TRUE(logsContaining(host, "were dropped").empty());
}

// A page that asks for many windows at once gets one; the rest are dropped with one warning. Mail
// addresses reach the mail program without the attachments they name.
TEST_F(ViewBehaviour, NewWindowsOpenAtAHumanPace) {
    RecordingOpener opener;
    NorvUtils::ScopedDesktopOpener installed(opener);
    std::string links;
    for (int i = 0; i < 20; ++i) {
        links += "<a href='/other-" + std::to_string(i) + "' target='_blank'>" + std::to_string(i) + "</a>";
    }
    server.addPage("/burst", page(links));
    // In HTML "&amp;" is a plain "&", so the address has two parameters, subject and ATTACH; the
    // upper case checks that the name is matched whatever its case. The script calls window.open()
    // twice during the load, without a user gesture.
    server.addPage("/mail", page("<a id='mail' href='mailto:a@example.test?subject=hi&amp;ATTACH=/etc/passwd' "
                                 "target='_blank'>mail</a><script>"
                                 "JSObject.logInfo('open gave ' + window.open('/x') + ' ' + window.open('/y'));"
                                 "</script>"));
    ASSERT_EQ(createView("view-1", server.url("/burst")), "Success");
    ASSERT_TRUE(waitForLoad(server.url("/burst")));
    actOnPage(window->firstWebView(), "document.querySelectorAll('a').forEach(a => a.click())");
    ASSERT_TRUE(GtkTestWindow::runUntil([&] { return !logsContaining(host, "were dropped").empty(); }));
    EXPECT_EQ(opener.uris(), (std::vector<std::string>{server.url("/other-0")}));
    const std::vector<RecordedLog> dropped = logsContaining(host, "were dropped");
    ASSERT_EQ(dropped.size(), 1u);
    // One warning stands for the whole burst, so its number is the 20 clicks less the one that
    // opened "/other-0".
    EXPECT_NE(dropped[0].text.find("19 new-window requests of the view showing " + server.url("/burst")),
              std::string::npos)
        << dropped[0].text;
    EXPECT_EQ(dropped[0].level, 40);

    GtkTestWindow second;
    ASSERT_EQ(createViewIn(second, "view-2", server.url("/mail")), "Success");
    ASSERT_TRUE(waitForLoad(server.url("/mail")));
    ASSERT_TRUE(waitForPageLog("open gave null null"));
    actOnPage(second.firstWebView(), "document.getElementById('mail').click()");
    // The record still holds "/other-0" from the burst, so the mail address is the second entry.
    // ATTACH is cut out together with its "&", and the subject before it stays.
    ASSERT_TRUE(GtkTestWindow::runUntil([&] { return opener.uris().size() == 2; }));
    EXPECT_EQ(opener.uris().back(), "mailto:a@example.test?subject=hi");
    EXPECT_EQ(logsContaining(host, "attachment parameter(s) were removed").size(), 1u);
    EXPECT_EQ(logsContaining(host, "called window.open()").size(), 1u) << "one warning per page load";
    EXPECT_EQ(second.webViews().size(), 1u);
    EXPECT_TRUE(server.requestsFor("/x").empty());
}

// TRUE: the view keeps the page's context menu from being shown.
bool contextMenuSuppressed(WebKitWebView* view) {
    WebKitContextMenu* menu = webkit_context_menu_new();
    const bool handled = toolkit::emitContextMenu(view, menu);
    g_object_unref(menu);
    return handled;
}

TEST_F(ViewBehaviour, TheContextMenuNeedsTheDebugMarker) {
    MarkerFolder folder;
    server.addPage("/page", page("p"));
    // The order matters: "plain" is made before the marker exists and "debug" after it. The first
    // view is expected to go on suppressing its menu once the marker is there, so what counts is
    // whether the marker existed when the view was created.
    ASSERT_EQ(createView("plain", server.url("/page")), "Success");
    ASSERT_TRUE(folder.createMarker());
    ASSERT_EQ(createView("debug", server.url("/page")), "Success");
    ASSERT_EQ(createView("no-ui-delegate", server.url("/page"), "<enableUIDelegate>false</enableUIDelegate>"),
              "Success");

    const std::vector<WebKitWebView*> views = window->webViews();
    ASSERT_EQ(views.size(), 3u);
    EXPECT_TRUE(contextMenuSuppressed(views[0]));
    EXPECT_FALSE(contextMenuSuppressed(views[1]));
    EXPECT_FALSE(contextMenuSuppressed(views[2]));
    EXPECT_TRUE(webkit_settings_get_enable_developer_extras(webkit_web_view_get_settings(views[1])));
}

struct DragCase {
    const char* name;
    bool uiDelegate;
    const char* expected;  // which synthetic drag starts were refused
};

void PrintTo(const DragCase& c, std::ostream* out) { *out << c.name; }

class DragsAndDrops : public LiveViewFixture, public ::testing::WithParamInterface<DragCase> {};

TEST_P(DragsAndDrops, FollowTheUiDelegate) {
    const DragCase& c = GetParam();
    // defaultPrevented tells whether a listener refused the synthetic drag. The event must be
    // cancelable, or preventDefault() would have no effect, and it bubbles so that a listener
    // further up can see it. For the paragraph it is sent to the text node, so the listener gets a
    // target that is not an element.
    server.addPage("/page",
                   page("<a id='link' href='/x'>link</a><div id='mine' draggable='true'>mine</div>"
                        "<p id='text'>text</p><script>"
                        "function refused(target) {"
                        "  var event = new DragEvent('dragstart', { bubbles: true, cancelable: true });"
                        "  target.dispatchEvent(event); return event.defaultPrevented; }"
                        "function report() { JSObject.logInfo('link ' + refused(document.getElementById('link'))"
                        "  + ', mine ' + refused(document.getElementById('mine'))"
                        "  + ', text ' + refused(document.getElementById('text').firstChild)); }"
                        "</script>"));
    ASSERT_EQ(
        createView("view-1", server.url("/page"), c.uiDelegate ? "" : "<enableUIDelegate>false</enableUIDelegate>"),
        "Success");
    ASSERT_TRUE(waitForLoad(server.url("/page")));
    WebKitWebView* view = window->firstWebView();
    ASSERT_NE(view, nullptr);
    actOnPage(view, "report()");
    ASSERT_TRUE(waitForPageLog(c.expected)) << (pageLogs().empty() ? "" : pageLogs().back().text);
    EXPECT_EQ(toolkit::dropsOf(view), c.uiDelegate ? toolkit::Drops::Refused : toolkit::Drops::Accepted);
}

// With the delegate on, the link and the text are refused while the element the page marked
// draggable='true' may still be dragged. With it off, none of the three is refused.
INSTANTIATE_TEST_SUITE_P(UiDelegate, DragsAndDrops,
                         ::testing::Values(DragCase{"On", true, "link true, mine false, text true"},
                                           DragCase{"Off", false, "link false, mine false, text false"}),
                         [](const ::testing::TestParamInfo<DragCase>& info) { return info.param.name; });

TEST_F(ViewBehaviour, ScriptsRunInTheMainFrameOrTheFirstChildFrameOfTheSameOrigin) {
    TestHttpServer other;
    server.addPage("/child", "<html><head><title>Child</title></head><body></body></html>");
    other.addPage("/child", "<html><head><title>Foreign</title></head><body></body></html>");
    server.addPage("/page",
                   "<html><head><title>Main</title></head><body><iframe src='/child'></iframe>"
                   "<iframe src='/child'></iframe><iframe src='/child'></iframe></body></html>");
    server.addPage("/foreign", "<html><head><title>Host</title></head><body><iframe src='" + other.url("/child") +
                                   "'></iframe></body></html>");
    DirectView same, foreign;
    ASSERT_TRUE(same.create(window->container(), server.url("/page")));
    ASSERT_TRUE(foreign.create(window->container(), server.url("/foreign")));
    ASSERT_TRUE(GtkTestWindow::runUntil(
        [&] { return same.loaded(server.url("/page")) && foreign.loaded(server.url("/foreign")); }));

    // In the main frame a string, a number and a boolean come back as text, "1 + 1" as "2", while
    // an object and a thrown error give "". Indexes 1 and 2 both answer with the child's title. A
    // number from a child frame gives "", and so does a frame of another origin, so an empty
    // result does not tell the caller which of these happened.
    const struct {
        DirectView* view;
        const char* script;
        int frame;
        const char* expected;
    } cases[] = {
        {&same, "document.title", 0, "Main"},
        {&same, "1 + 1", 0, "2"},
        {&same, "true", 0, "true"},
        {&same, "({ a: 1 })", 0, ""},
        {&same, "throw new Error('no')", 0, ""},
        {&same, "document.title", 1, "Child"},
        {&same, "document.title", 2, "Child"},
        {&same, "1 + 1", 1, ""},
        {&foreign, "document.title", 0, "Host"},
        {&foreign, "document.title", 1, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.view->view().executeScript(c.script, c.frame), c.expected) << c.script << " in frame " << c.frame;
    }

    // From another thread the script runs on the main thread, which goes on running meanwhile.
    std::string fromWorker;
    std::atomic<bool> done{false};
    std::thread worker([&] {
        fromWorker = same.view().executeScript("document.title", 1);
        done = true;
    });
    // This thread has to run the main loop until the worker is done: joining at once would block
    // the very thread the script needs, and both would wait for each other. A failed wait is noted
    // with EXPECT so that join() is still reached, since destroying a joinable std::thread ends
    // the process.
    EXPECT_TRUE(GtkTestWindow::runUntil([&] { return done.load(); }));
    worker.join();
    EXPECT_EQ(fromWorker, "Child");
}

TEST_F(ViewBehaviour, ShowAndHide) {
    server.addPage("/page", page("p"));
    ASSERT_EQ(createView("view-1", server.url("/page")), "Success");
    WebKitWebView* view = window->firstWebView();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(gtk_widget_get_visible(GTK_WIDGET(view)));
    ASSERT_EQ(viewCommand("HideView", "view-1"), "Success");
    EXPECT_FALSE(gtk_widget_get_visible(GTK_WIDGET(view)));
    ASSERT_EQ(viewCommand("ShowView", "view-1"), "Success");
    EXPECT_TRUE(gtk_widget_get_visible(GTK_WIDGET(view)));

    DirectView hidden;
    NorvUtils::UIUtils::HtmlViewInitData data = hidden.initData(window->container(), "");
    data.showOnInit = false;
    ASSERT_TRUE(hidden.view().createHtmlView(data));
    ASSERT_EQ(window->webViews().size(), 2u);
    EXPECT_FALSE(gtk_widget_get_visible(GTK_WIDGET(window->webViews()[1])));
}

TEST_F(ViewBehaviour, PrivateViewsHaveAnEphemeralSessionAndEverySessionAcceptsAllCookies) {
    for (bool privateBrowsing : {true, false}) {
        DirectView direct;
        NorvUtils::UIUtils::HtmlViewInitData data = direct.initData(window->container(), "");
        data.enablePrivateBrowsing = privateBrowsing;
        ASSERT_TRUE(direct.view().createHtmlView(data));
        ASSERT_FALSE(window->webViews().empty());
        WebKitWebView* view = window->webViews().back();
        ASSERT_NE(toolkit::sessionOf(view), nullptr);
        EXPECT_EQ(toolkit::sessionIsEphemeral(view), privateBrowsing);

        // The callback is a plain C function pointer, so the lambda captures nothing and gets this
        // struct through its data argument; the struct must outlive the request. The policy starts
        // as NEVER, so a missing answer cannot pass for the expected ALWAYS, and it is stored
        // before `done`, which ends the wait.
        struct Answer {
            bool done = false;
            WebKitCookieAcceptPolicy policy = WEBKIT_COOKIE_POLICY_ACCEPT_NEVER;
        } answer;
        webkit_cookie_manager_get_accept_policy(
            toolkit::cookieManagerOf(view), nullptr,
            [](GObject* manager, GAsyncResult* result, gpointer data) {
                auto* answer = static_cast<Answer*>(data);
                answer->policy =
                    webkit_cookie_manager_get_accept_policy_finish(WEBKIT_COOKIE_MANAGER(manager), result, nullptr);
                answer->done = true;
            },
            &answer);
        ASSERT_TRUE(GtkTestWindow::runUntil([&] { return answer.done; }));
        EXPECT_EQ(answer.policy, WEBKIT_COOKIE_POLICY_ACCEPT_ALWAYS) << "private " << privateBrowsing;
        direct.view().deleteHtmlView();
    }
}

bool boundsAre(GtkWidget* widget, GtkWidget* container, double x, double y, double width, double height) {
    return toolkit::boundsIn(widget, container) == toolkit::Bounds{x, y, width, height};
}

TEST_F(ViewBehaviour, AViewFollowsItsParentsSizeUntilResizedFromTheTopLeftCorner) {
    for (GtkTestWindow::Container kind : {GtkTestWindow::Container::Fixed, GtkTestWindow::Container::Box}) {
        const char* name = kind == GtkTestWindow::Container::Fixed ? "GtkFixed" : "GtkBox";
        GtkTestWindow parent(kind, 500, 400);
        GtkWidget* container = parent.container();
        DirectView direct;
        ASSERT_TRUE(direct.create(container, ""));
        GtkWidget* view = GTK_WIDGET(parent.firstWebView());
        ASSERT_NE(view, nullptr);
        // The container's size is read again at each poll, so the comparison follows the parent as
        // it is laid out.
        auto fillsParent = [&] {
            return boundsAre(view, container, 0, 0, toolkit::width(container), toolkit::height(container));
        };
        EXPECT_TRUE(GtkTestWindow::runUntil(fillsParent, std::chrono::seconds(10))) << name << " at first";
        gtk_widget_set_size_request(container, 600, 450);
        // A size request is a minimum, hence ">=". The width is tested first because the view
        // still fills the old, smaller parent right after the request: fillsParent() alone could
        // end the wait before anything had grown.
        EXPECT_TRUE(GtkTestWindow::runUntil([&] { return toolkit::width(container) >= 600 && fillsParent(); },
                                            std::chrono::seconds(10)))
            << name << " grown";

        // The arguments are width, height, x and y, so the view is expected at 10,20 with a size
        // of 200 by 100.
        direct.view().ResizeView(200, 100, 10, 20);
        EXPECT_TRUE(GtkTestWindow::runUntil([&] { return boundsAre(view, container, 10, 20, 200, 100); },
                                            std::chrono::seconds(10)))
            << name << " resized, at " << toolkit::boundsIn(view, container).x << ","
            << toolkit::boundsIn(view, container).y;
        gtk_widget_set_size_request(container, 650, 470);
        GtkTestWindow::runUntil([&] { return toolkit::width(container) >= 650; }, std::chrono::seconds(10));
        // The frame already has the expected value before the parent grows, so waiting for it
        // would prove nothing. The test waits for the parent's new width, lets the loop run 100 ms
        // more for a late layout, and then checks the frame once.
        GtkTestWindow::runFor(std::chrono::milliseconds(100));
        EXPECT_TRUE(boundsAre(view, container, 10, 20, 200, 100)) << name << " keeps its frame";
        direct.view().deleteHtmlView();
        EXPECT_EQ(parent.firstWebView(), nullptr);
    }
}

}  // namespace
}  // namespace zivo::test
