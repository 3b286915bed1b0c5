// The web inspector of live views: page debugging switched on by ZIVO_WEB_INSPECTOR=1 or by the
// marker, the engine's remote inspector on loopback addresses only and only then, and the inspector
// a host opens through the view's "zivo.inspect" action, in a window of its own. The engine reads
// the remote inspector's variables once, with the process's first web context, so each test needs a
// process of its own, as ctest gives every test.
#include <arpa/inet.h>
#include <libsoup/soup.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "htmlview/engine/gtk/LiveViewFixture.h"
#include "htmlview/engine/gtk/MarkerFolder.h"
#include "live/Toolkit.h"
#include "support/ScopedEnvironment.h"

namespace zivo::test {
namespace {

constexpr const char* kSetting = "ZIVO_WEB_INSPECTOR";
constexpr const char* kHttpServer = "WEBKIT_INSPECTOR_HTTP_SERVER";
constexpr const char* kServer = "WEBKIT_INSPECTOR_SERVER";

// A loopback port held for the test, bound and not listening, so that no other test's server takes
// it; the engine's listener reuses addresses as this socket does, so the engine can still listen on it.
class ReservedPort {
public:
    ReservedPort() {
        mFd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int on = 1;
        setsockopt(mFd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (bind(mFd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            getsockname(mFd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
            mPort = ntohs(address.sin_port);
        }
        EXPECT_NE(mPort, 0) << "no loopback port could be reserved";
    }
    ~ReservedPort() {
        if (mFd >= 0) close(mFd);
    }
    ReservedPort(const ReservedPort&) = delete;
    ReservedPort& operator=(const ReservedPort&) = delete;

    uint16_t port() const { return mPort; }
    std::string on(const std::string& host) const { return host + ":" + std::to_string(mPort); }

private:
    int mFd = -1;
    uint16_t mPort = 0;
};

// Whether anything accepts connections on 127.0.0.1:port (also a listener on 0.0.0.0 would).
bool listening(uint16_t port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    const bool connected = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return connected;
}

// The inspector's page of http://127.0.0.1:port/ once it lists `text`: asked again after each answer
// that does not (the engine lists a view a moment after its page has loaded), until the hang guard;
// the last answer otherwise.
std::string listingWith(uint16_t port, const std::string& text) {
    struct Fetch {
        SoupSession* session = soup_session_new();
        GCancellable* cancellable = g_cancellable_new();
        std::string url;
        std::string body;
        bool busy = false;

        void start() {
            busy = true;
            SoupMessage* message = soup_message_new("GET", url.c_str());
            soup_session_send_and_read_async(session, message, G_PRIORITY_DEFAULT, cancellable, &Fetch::done, this);
            g_object_unref(message);
        }
        static void done(GObject* source, GAsyncResult* result, gpointer self) {
            auto* fetch = static_cast<Fetch*>(self);
            GBytes* bytes = soup_session_send_and_read_finish(SOUP_SESSION(source), result, nullptr);
            gsize size = 0;
            const char* data = bytes ? static_cast<const char*>(g_bytes_get_data(bytes, &size)) : nullptr;
            fetch->body = data ? std::string(data, size) : "";
            if (bytes) g_bytes_unref(bytes);
            fetch->busy = false;
        }
    } fetch;
    fetch.url = "http://127.0.0.1:" + std::to_string(port) + "/";
    GtkTestWindow::runUntil([&] {
        if (fetch.busy) return false;
        if (fetch.body.find(text) != std::string::npos) return true;
        fetch.start();
        return false;
    });
    g_cancellable_cancel(fetch.cancellable);
    GtkTestWindow::runUntil([&] { return !fetch.busy; });
    g_object_unref(fetch.cancellable);
    g_object_unref(fetch.session);
    return fetch.body;
}

// TRUE: the view keeps the page's context menu from being shown.
bool contextMenuSuppressed(WebKitWebView* view) {
    WebKitContextMenu* menu = webkit_context_menu_new();
    const bool handled = toolkit::emitContextMenu(view, menu);
    g_object_unref(menu);
    return handled;
}

bool developerExtras(WebKitWebView* view) {
    return webkit_settings_get_enable_developer_extras(webkit_web_view_get_settings(view));
}

// The host's way to the inspector, as zivo-host takes it.
bool activateInspector(WebKitWebView* view) { return host::toolkit::activateAction(GTK_WIDGET(view), "zivo.inspect"); }

class WebInspector : public LiveViewFixture {
protected:
    // initialize again, with the environment as the test set it; its log lines are kept.
    void restart() {
        host.finalize("");
        host.reset();
        ASSERT_TRUE(initializeLibrary());
    }

    std::vector<RecordedLog> inspectorLogs() const {
        std::vector<RecordedLog> found;
        for (const RecordedLog& line : host.logs()) {
            if (line.component == "WebInspector") found.push_back(line);
        }
        return found;
    }

    // The one log line of the WebInspector component that holds `text`, at `level`.
    void expectLogLine(const std::string& text, int level) const {
        int seen = 0;
        for (const RecordedLog& line : inspectorLogs()) {
            if (line.text.find(text) == std::string::npos) continue;
            ++seen;
            EXPECT_EQ(line.level, level) << line.text;
        }
        EXPECT_EQ(seen, 1) << "log lines with '" << text << "'";
    }

    WebKitWebView* showPage(const std::string& title) {
        server.addPage("/page", "<html><head><title>" + title + "</title></head><body>page</body></html>");
        EXPECT_EQ(createView("view-1", server.url("/page")), "Success");
        EXPECT_TRUE(waitForLoad(server.url("/page")));
        return window->firstWebView();
    }

    // nullptr unsets it.
    void setVariable(const char* name, const char* value) {
        if (value) {
            environment.set(name, value);
        } else {
            environment.unset(name);
        }
    }

    ScopedEnvironment environment;
};

struct SwitchCase {
    const char* name;
    const char* setting;  // ZIVO_WEB_INSPECTOR, nullptr: unset
    bool marker;
    const char* logged;  // the line that says debugging is on
};

void PrintTo(const SwitchCase& c, std::ostream* out) { *out << c.name; }

class DebuggingSwitch : public WebInspector, public ::testing::WithParamInterface<SwitchCase> {};

// Either switch gives every view the inspector, the context menu and the engine's remote inspector
// on the loopback port named, where a browser finds the view's page.
TEST_P(DebuggingSwitch, OpensTheInspectorAndTheRemoteOneOnLoopback) {
    const SwitchCase& c = GetParam();
    MarkerFolder folder;
    if (c.marker) {
        ASSERT_TRUE(folder.createMarker());
    }
    ReservedPort port;
    setVariable(kSetting, c.setting);
    environment.set(kHttpServer, port.on("127.0.0.1"));
    restart();
    expectLogLine(c.logged, 30);
    expectLogLine(std::string(kHttpServer) + ": the web inspector for any browser listens on " + port.on("127.0.0.1") +
                      " once the first view is made, at http://" + port.on("127.0.0.1") + "/",
                  30);
    EXPECT_STREQ(std::getenv(kHttpServer), port.on("127.0.0.1").c_str());

    WebKitWebView* view = showPage("The inspected page");
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(developerExtras(view));
    EXPECT_FALSE(contextMenuSuppressed(view));
    // The engine lists the page's target under the title it had when the target was made, which may be
    // none yet: its URL is what always names it.
    const std::string listing = listingWith(port.port(), server.url("/page"));
    EXPECT_NE(listing.find(server.url("/page")), std::string::npos) << listing;
}

INSTANTIATE_TEST_SUITE_P(
    WebInspector, DebuggingSwitch,
    ::testing::Values(SwitchCase{"Setting", "1", false,
                                 "ZIVO_WEB_INSPECTOR=1: page debugging is on, every view gets the web inspector"},
                      SwitchCase{"Marker", nullptr, true, "/Kestro/webview.debug exists: page debugging is on"}),
    [](const ::testing::TestParamInfo<SwitchCase>& info) { return info.param.name; });

// Without the marker and the setting: no developer extras, no context menu, no inspector action,
// and the remote inspector's variables are gone before the engine reads them, so nothing listens.
TEST_F(WebInspector, NothingOfItIsReachableWithoutTheMarkerOrTheSetting) {
    MarkerFolder folder;
    ReservedPort httpPort;
    ReservedPort serverPort;
    const struct {
        const char* setting;
        const char* warning;  // "": none
    } cases[] = {
        {nullptr, ""},
        {"", ""},
        {"0", ""},
        {"yes", "ZIVO_WEB_INSPECTOR=\"yes\" is neither 1 nor 0: it does not switch page debugging on"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting ? c.setting : "unset");
        setVariable(kSetting, c.setting);
        environment.set(kHttpServer, httpPort.on("127.0.0.1"));
        environment.set(kServer, serverPort.on("localhost"));
        restart();
        EXPECT_EQ(std::getenv(kHttpServer), nullptr);
        EXPECT_EQ(std::getenv(kServer), nullptr);
        expectLogLine(std::string(kHttpServer) + "=\"" + httpPort.on("127.0.0.1") +
                          "\" was removed from the environment: the engine's remote inspector stays off while page "
                          "debugging is off (set ZIVO_WEB_INSPECTOR=1, or place the marker " +
                          folder.markerPath() + ")",
                      40);
        expectLogLine(std::string(kServer) + "=\"" + serverPort.on("localhost") + "\" was removed", 40);
        if (*c.warning) expectLogLine(c.warning, 40);
        EXPECT_EQ(inspectorLogs().size(), *c.warning ? 3u : 2u);
    }

    WebKitWebView* view = showPage("Not inspected");
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(developerExtras(view));
    EXPECT_TRUE(contextMenuSuppressed(view));
    EXPECT_FALSE(activateInspector(view));
    EXPECT_FALSE(listening(httpPort.port()));
    EXPECT_FALSE(listening(serverPort.port()));
}

// An address that is not loopback is removed whatever the switches say, with an error that says why:
// the engine never listens there.
TEST_F(WebInspector, AddressesThatAreNotLoopbackAreRemoved) {
    ReservedPort httpPort;
    ReservedPort serverPort;
    environment.set(kSetting, "1");
    environment.set(kHttpServer, httpPort.on("0.0.0.0"));
    environment.set(kServer, serverPort.on("127.0.0.1") + "0x");
    restart();
    EXPECT_EQ(std::getenv(kHttpServer), nullptr);
    EXPECT_EQ(std::getenv(kServer), nullptr);
    const std::string allowed =
        "only a loopback address with a port is allowed (127.0.0.1:PORT, [::1]:PORT or localhost:PORT)";
    expectLogLine(std::string(kHttpServer) + "=\"" + httpPort.on("0.0.0.0") +
                      "\" was removed from the environment, so the engine does not listen there: 0.0.0.0 is not a "
                      "loopback address; " +
                      allowed,
                  50);
    expectLogLine(std::string(kServer) + "=\"" + serverPort.on("127.0.0.1") +
                      "0x\" was removed from the environment, so the engine does not listen there: its port is not "
                      "a number from 1 to 65535; " +
                      allowed,
                  50);

    WebKitWebView* view = showPage("Not listed");
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(developerExtras(view));
    EXPECT_FALSE(listening(httpPort.port()));
    EXPECT_FALSE(listening(serverPort.port()));
}

// The action opens the inspector in a window of its own, also for a view large enough that the
// engine would dock it into the view.
TEST_F(WebInspector, TheInspectActionOpensTheInspectorInItsOwnWindow) {
    environment.set(kSetting, "1");
    restart();
    GtkTestWindow large(GtkTestWindow::Container::Box, 1000, 700);
    server.addPage("/page", page("large"));
    ASSERT_EQ(createViewIn(large, "view-1", server.url("/page")), "Success");
    ASSERT_TRUE(waitForLoad(server.url("/page")));
    WebKitWebView* view = large.firstWebView();
    ASSERT_NE(view, nullptr);
    // The engine docks an inspector into a view of 750 x 334 pixels or more.
    ASSERT_TRUE(toolkit::width(GTK_WIDGET(view)) >= 750 && toolkit::height(GTK_WIDGET(view)) >= 334)
        << "the view is too small for the engine to dock its inspector";
    WebKitWebInspector* inspector = webkit_web_view_get_inspector(view);
    const unsigned windows = toolkit::topLevelWindowCount();

    ASSERT_TRUE(activateInspector(view));
    const std::string opened =
        "The web inspector of the view showing " + server.url("/page") + " opened in its own window";
    ASSERT_TRUE(GtkTestWindow::runUntil([&] { return !host.logsWithText(opened).empty(); }));
    GtkWidget* inspectorView = GTK_WIDGET(webkit_web_inspector_get_web_view(inspector));
    ASSERT_NE(inspectorView, nullptr);
    EXPECT_FALSE(webkit_web_inspector_is_attached(inspector));
    EXPECT_EQ(toolkit::topLevelWindowCount(), windows + 1);
    EXPECT_FALSE(gtk_widget_is_ancestor(inspectorView, large.window()));
    EXPECT_EQ(GtkTestWindow::webViewsIn(large.container()).size(), 1u) << "the inspector stays out of the view";
    expectLogLine(opened, 30);
}

}  // namespace
}  // namespace zivo::test
