// What a page may ask beyond its view (dialogs, printing, downloads, choosers, fullscreen, closing,
// permissions) is answered quietly: nothing is drawn outside the view, nothing is written, the
// page's script goes on.
#include <glib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "htmlview/engine/gtk/LiveViewFixture.h"

namespace zivo::test {
namespace {

using namespace std::chrono_literals;

class PageRequests : public LiveViewFixture {
protected:
    bool logged(const std::string& part) const {
        for (const RecordedLog& line : host.logs()) {
            if (line.text.find(part) != std::string::npos) return true;
        }
        return false;
    }

    static unsigned topLevelWindows() { return toolkit::topLevelWindowCount(); }
};

// Runs the script in the view as the user's own action would (the engine treats scripts the
// embedder runs as user gestures).
void runAsUser(WebKitWebView* view, const std::string& script) {
    webkit_web_view_evaluate_javascript(view, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr, nullptr);
}

TEST_F(PageRequests, NothingTheEngineWouldShowOrSaveHappens) {
    const std::string planted = "planted-" + std::to_string(getpid()) + ".bin";
    server.addPage("/file.bin", "payload", 200, "application/octet-stream");
    const std::string log = "function log(t) { JSObject.logInfo(t); }\n";
    const struct {
        const char* label;
        std::string script;                 // run by the page when it loads
        std::string userScript;             // run afterwards as the user's action, "" for none
        std::vector<std::string> expected;  // log texts, from the page and the library
    } cases[] = {
        {"alert", "alert('hello'); log('after alert');", "", {"alert: hello", "after alert"}},
        {"confirm", "log('confirm gave ' + confirm('sure?'));", "", {"confirm gave false"}},
        {"prompt", "log('prompt gave ' + prompt('name?', 'x'));", "", {"prompt gave null"}},
        {"print", "window.print(); log('after print');", "", {"asked to print", "after print"}},
        {"a download link",
         "var a = document.createElement('a'); a.href = '/file.bin'; a.download = '" + planted +
             "'; document.body.appendChild(a); a.click(); log('clicked');",
         "",
         {"clicked", "was cancelled: views save no files"}},
        {"a response the engine cannot show", "location.href = '/file.bin';", "", {"is not shown and not saved"}},
        {"a file input",
         "var i = document.createElement('input'); i.type = 'file'; document.body.appendChild(i);",
         "document.querySelector('input').click();",
         {"asked to choose a file"}},
        {"fullscreen",
         "",
         "try { document.documentElement.requestFullscreen().then(() => log('fullscreen granted'), "
         "() => log('fullscreen refused')); } catch (e) { log('fullscreen refused'); }",
         {"fullscreen refused"}},
        {"window.close()", "window.close(); log('after close');", "", {"after close"}},
        {"notifications",
         "Notification.requestPermission().then(p => log('notifications ' + p));",
         "",
         {"notifications denied"}},
        {"geolocation",
         "navigator.geolocation.getCurrentPosition(() => log('position given'), e => log('geolocation ' + e.code));",
         "",
         {"geolocation 1"}},
        {"camera",
         "if (!navigator.mediaDevices) log('camera unavailable'); else navigator.mediaDevices.getUserMedia({video: "
         "true}).then(() => log('camera given'), () => log('camera unavailable'));",
         "",
         {"camera unavailable"}},
    };
    const unsigned windowsBefore = topLevelWindows();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        host.reset();
        const std::string path = "/case-" + std::to_string(&c - cases);
        server.addPage(path, page("<script>" + log + "addEventListener('load', () => { " + c.script + " });</script>"));
        ASSERT_EQ(createView("view-1", server.url(path)), "Success");
        ASSERT_TRUE(waitForLoad(server.url(path)));
        if (!c.userScript.empty()) runAsUser(window->firstWebView(), c.userScript);
        for (const std::string& text : c.expected) {
            EXPECT_TRUE(GtkTestWindow::runUntil([&] { return logged(text); }, 10s)) << "no log line with: " << text;
        }
        GtkTestWindow::runFor(200ms);
        EXPECT_FALSE(logged("position given") || logged("camera given") || logged("fullscreen granted"));
        EXPECT_EQ(topLevelWindows(), windowsBefore) << "a window was opened";
        EXPECT_NE(window->firstWebView(), nullptr) << "the view left its parent";
        EXPECT_EQ(viewCommand("DeleteView", "view-1"), "Success");
    }

    // Wherever the engine would have saved a download.
    for (const char* folder : {g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD), g_get_home_dir(),
                               g_get_user_cache_dir(), g_get_tmp_dir()}) {
        if (!folder) continue;
        std::error_code error;
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(folder) / planted, error)) << folder;
    }
}

}  // namespace
}  // namespace zivo::test
