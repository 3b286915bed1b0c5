// A view asked for one URL and at once for another, many times over: how often the second request
// never ends (no load complete, no error), with WebKitGTK alone (`raw`: two webkit_web_view_load_uri
// calls in a row) and through the library (`library`: "CreateView" and at once "ChangeURL"). It also
// counts the overtaken first URL reported as loaded, which the library must never do. Pages come from
// a loopback HTTP server in the same process. Needs a display (run under xvfb-run); the load it is
// meant for is many copies at once on few cores (bench/double_load.sh).
// Usage: double_load_bench raw|library [pairs]
#include <libsoup/soup.h>
#include <webkit/webkit.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "LibraryBenchHost.h"
#include "LoopbackPages.h"
#include "PairBenchMain.h"

namespace {

using namespace zivo::bench;
// Far longer than a load of a loopback page takes on a loaded machine: a pair still open then is lost.
constexpr auto kPairLimit = std::chrono::seconds(30);

using PageServer = LoopbackPages;

struct Tally {
    long pairs = 0;
    long lost = 0;
    long overtakenLoaded = 0;
};

void printTally(const char* program, const Tally& tally) {
    std::printf("%s pairs %ld lost %ld overtaken_reported_loaded %ld\n", program, tally.pairs, tally.lost,
                tally.overtakenLoaded);
    std::fflush(stdout);
}

// WebKitGTK alone: a new view per pair, two loads in a row.
struct RawPair {
    std::string first, second;
    bool ended = false;
    bool firstFinished = false;

    static void loadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
        auto* pair = static_cast<RawPair*>(data);
        const char* uri = webkit_web_view_get_uri(view);
        if (event != WEBKIT_LOAD_FINISHED || !uri) return;
        if (pair->second == uri) pair->ended = true;
        if (pair->first == uri) pair->firstFinished = true;
    }
    static gboolean loadFailed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError*, gpointer data) {
        auto* pair = static_cast<RawPair*>(data);
        if (uri && pair->second == uri) pair->ended = true;
        return TRUE;
    }
};

int runRaw(long pairs, const PageServer& pages) {
    BenchWindow window;
    Tally tally;
    for (long i = 0; i < pairs; ++i) {
        RawPair pair{pages.base + "first-" + std::to_string(i), pages.base + "second-" + std::to_string(i)};
        WebKitWebView* view = WEBKIT_WEB_VIEW(webkit_web_view_new());
        g_signal_connect(view, "load-changed", G_CALLBACK(&RawPair::loadChanged), &pair);
        g_signal_connect(view, "load-failed", G_CALLBACK(&RawPair::loadFailed), &pair);
        gtk_widget_set_vexpand(GTK_WIDGET(view), TRUE);
        appendToBox(window.box, GTK_WIDGET(view));
        webkit_web_view_load_uri(view, pair.first.c_str());
        webkit_web_view_load_uri(view, pair.second.c_str());
        if (!runUntil([&] { return pair.ended; }, kPairLimit)) ++tally.lost;
        if (pair.firstFinished) ++tally.overtakenLoaded;
        g_signal_handlers_disconnect_by_data(view, &pair);
        removeFromBox(window.box, GTK_WIDGET(view));
        ++tally.pairs;
    }
    printTally("raw", tally);
    return 0;
}

// The library: what the view's owner is told for each URL of the pair.
class PairWatch : public zivo::host::SessionObserver {
public:
    void onMessage(const zivo::host::RecordedMessage& sent) override {
        if (sent.fields.message.value_or("") != "ViewEvent") return;
        const std::string data = sent.fields.xmlData.value_or("");
        trace += "\n  " + data;
        const bool success = data.find("<status>success</status>") != std::string::npos;
        const bool error = data.find("<status>error</status>") != std::string::npos;
        if ((success && names(data, "urlLoaded", second)) || (error && names(data, "errorURL", second))) ended = true;
        if (success && names(data, "urlLoaded", first)) firstLoaded = true;
    }
    static bool names(const std::string& data, const std::string& element, const std::string& url) {
        return !url.empty() && data.find("<" + element + ">" + url + "</" + element + ">") != std::string::npos;
    }
    void onLog(const zivo::host::RecordedLog& log) override { trace += "\n  log: " + log.text; }
    // What the owner was told during the pair, for a pair that is lost.
    std::string trace;
    std::string first, second;
    std::atomic<bool> ended{false};
    std::atomic<bool> firstLoaded{false};
};

int runLibrary(long pairs, const PageServer& pages) {
    PairWatch watch;
    auto host = LibraryBenchHost::start("double_load_bench", watch);
    if (!host) return 1;
    Tally tally;
    for (long i = 0; i < pairs; ++i) {
        const std::string id = "pair-" + std::to_string(i);
        watch.first = pages.base + "first-" + std::to_string(i);
        watch.second = pages.base + "second-" + std::to_string(i);
        watch.ended = false;
        watch.firstLoaded = false;
        watch.trace.clear();
        host->createView(id, watch.first);
        host->session.send(toView(
            "ChangeURL", "<data><instanceID>" + id + "</instanceID><initURL>" + watch.second + "</initURL></data>"));
        if (!runUntil([&] { return watch.ended.load(); }, kPairLimit)) {
            ++tally.lost;
            std::fprintf(stderr, "lost: %s then %s;%s\n", watch.first.c_str(), watch.second.c_str(),
                         watch.trace.c_str());
        }
        if (watch.firstLoaded) ++tally.overtakenLoaded;
        host->deleteView(id);
        ++tally.pairs;
    }
    printTally("library", tally);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    return zivo::bench::RunPairBench(argc, argv, "double_load_bench", 500, [](bool raw, long pairs) {
        PageServer pages;
        if (pages.base.empty()) {
            std::fprintf(stderr, "double_load_bench: no loopback port for the pages\n");
            return 1;
        }
        return raw ? runRaw(pairs, pages) : runLibrary(pairs, pages);
    });
}
