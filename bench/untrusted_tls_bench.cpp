// A view that loads an http page and then is asked for an https URL whose certificate nobody
// trusts, many times over: how that second navigation ends, with WebKitGTK alone (`raw`:
// load-failed-with-tls-errors, or load-failed with a cancellation or another error; never asked
// for again) and through the library (`library`: "CreateView", then "ChangeURL" once the page has
// loaded; an error -1200 for the https URL, or a -999 warning, or another notification). A pair that
// never ends is lost; one whose http page never loaded is counted apart. Both servers are loopback
// soup servers in the same process. Needs a display (run under xvfb-run); the load it is meant for
// is many copies at once on few cores (bench/untrusted_tls.sh).
// Usage: untrusted_tls_bench raw|library [pairs]
#include <libsoup/soup.h>
#include <webkit/webkit.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

#include "LibraryBenchHost.h"
#include "LoopbackPages.h"
#include "PairBenchMain.h"

namespace {

using namespace zivo::bench;
// Far longer than a load of a loopback page takes on a loaded machine: a load still open then is lost.
constexpr auto kLoadLimit = std::chrono::seconds(30);

// The untrusted certificate, read once; nullptr (and a line on stderr) when it cannot be read.
GTlsCertificate* untrustedCertificate() {
    GError* error = nullptr;
    GTlsCertificate* certificate = g_tls_certificate_new_from_file(ZIVO_UNTRUSTED_CERTIFICATE, &error);
    if (!certificate) {
        std::fprintf(stderr, "cannot read %s: %s\n", ZIVO_UNTRUSTED_CERTIFICATE, error ? error->message : "?");
        g_clear_error(&error);
    }
    return certificate;
}

using PageServer = LoopbackPages;

enum class Ending { Open, Refused, Cancelled, Other };

struct Tally {
    long pairs = 0;
    long refused = 0;
    long cancelled = 0;
    long other = 0;
    long lost = 0;
    long firstUnloaded = 0;
    // Pairs whose https load the library asked the engine for again, and how many times in all.
    long retried = 0;
    long retries = 0;

    void count(Ending ending) {
        switch (ending) {
            case Ending::Refused:
                ++refused;
                break;
            case Ending::Cancelled:
                ++cancelled;
                break;
            case Ending::Other:
                ++other;
                break;
            case Ending::Open:
                ++lost;
                break;
        }
    }
};

const char* endingName(Ending ending) {
    switch (ending) {
        case Ending::Refused:
            return "refused";
        case Ending::Cancelled:
            return "cancelled";
        case Ending::Other:
            return "other";
        case Ending::Open:
            break;
    }
    return "lost";
}

void printTally(const char* program, const Tally& tally) {
    std::printf(
        "%s pairs %ld refused %ld cancelled %ld other %ld lost %ld first_unloaded %ld retried %ld retries %ld\n",
        program, tally.pairs, tally.refused, tally.cancelled, tally.other, tally.lost, tally.firstUnloaded,
        tally.retried, tally.retries);
    std::fflush(stdout);
}

// WebKitGTK alone: what the engine reports for each URL of the pair, first ending only.
struct RawPair {
    std::string page, secure;
    bool pageLoaded = false;
    bool pageFailed = false;
    Ending ending = Ending::Open;
    std::string why;

    static void loadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
        auto* pair = static_cast<RawPair*>(data);
        const char* uri = webkit_web_view_get_uri(view);
        if (event != WEBKIT_LOAD_FINISHED || !uri) return;
        if (pair->page == uri && !pair->pageFailed) pair->pageLoaded = true;
        if (pair->secure == uri && pair->ending == Ending::Open) {
            pair->ending = Ending::Other;
            pair->why = "finished without a failure";
        }
    }
    static gboolean loadFailed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error, gpointer data) {
        auto* pair = static_cast<RawPair*>(data);
        if (uri && pair->page == uri) pair->pageFailed = true;
        if (!uri || pair->secure != uri || pair->ending != Ending::Open) return TRUE;
        const bool cancelled = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED) ||
                               g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED);
        pair->ending = cancelled ? Ending::Cancelled : Ending::Other;
        pair->why = error ? std::string(g_quark_to_string(error->domain)) + " " + std::to_string(error->code) + " " +
                                error->message
                          : "no error";
        return TRUE;
    }
    static gboolean tlsFailed(WebKitWebView*, gchar* uri, GTlsCertificate*, GTlsCertificateFlags, gpointer data) {
        auto* pair = static_cast<RawPair*>(data);
        if (uri && pair->secure == uri && pair->ending == Ending::Open) pair->ending = Ending::Refused;
        return TRUE;
    }
};

int runRaw(long pairs, const PageServer& pages, const PageServer& secure) {
    BenchWindow window;
    Tally tally;
    for (long i = 0; i < pairs; ++i) {
        RawPair pair;
        pair.page = pages.base + "page-" + std::to_string(i);
        pair.secure = secure.base + "secure-" + std::to_string(i);
        WebKitWebView* view = WEBKIT_WEB_VIEW(webkit_web_view_new());
        g_signal_connect(view, "load-changed", G_CALLBACK(&RawPair::loadChanged), &pair);
        g_signal_connect(view, "load-failed", G_CALLBACK(&RawPair::loadFailed), &pair);
        g_signal_connect(view, "load-failed-with-tls-errors", G_CALLBACK(&RawPair::tlsFailed), &pair);
        gtk_widget_set_vexpand(GTK_WIDGET(view), TRUE);
        appendToBox(window.box, GTK_WIDGET(view));
        webkit_web_view_load_uri(view, pair.page.c_str());
        if (runUntil([&] { return pair.pageLoaded || pair.pageFailed; }, kLoadLimit) && pair.pageLoaded) {
            webkit_web_view_load_uri(view, pair.secure.c_str());
            runUntil([&] { return pair.ending != Ending::Open; }, kLoadLimit);
            tally.count(pair.ending);
            if (pair.ending != Ending::Refused) {
                std::fprintf(stderr, "%s: %s after %s; %s\n", endingName(pair.ending), pair.secure.c_str(),
                             pair.page.c_str(), pair.why.c_str());
            }
        } else {
            ++tally.firstUnloaded;
            std::fprintf(stderr, "first unloaded: %s\n", pair.page.c_str());
        }
        g_signal_handlers_disconnect_by_data(view, &pair);
        removeFromBox(window.box, GTK_WIDGET(view));
        ++tally.pairs;
    }
    printTally("raw", tally);
    return 0;
}

// The text of the first <element> of a notification's data, empty when it has none.
std::string field(const std::string& data, const std::string& element) {
    const std::string open = "<" + element + ">";
    const size_t start = data.find(open);
    if (start == std::string::npos) return {};
    const size_t end = data.find("</" + element + ">", start);
    return end == std::string::npos ? std::string() : data.substr(start + open.size(), end - start - open.size());
}

// The library: what the view's owner is told for each URL of the pair. The library may call back
// on any thread.
class PairWatch : public zivo::host::SessionObserver {
public:
    void onMessage(const zivo::host::RecordedMessage& sent) override {
        if (sent.fields.message.value_or("") != "ViewEvent") return;
        const std::string data = sent.fields.xmlData.value_or("");
        std::lock_guard<std::mutex> lock(mutex);
        trace += "\n  " + data;
        const std::string status = field(data, "status");
        if (status == "success" && field(data, "urlLoaded") == page) pageLoaded = true;
        if (status != "success" && field(data, "errorURL") == page) pageFailed = true;
        if (ending != Ending::Open) return;
        const bool aboutSecure = field(data, "urlLoaded") == secure || field(data, "errorURL") == secure;
        if (!aboutSecure || secure.empty()) return;
        const std::string code = field(data, "errorCode");
        if (status == "error" && code == "-1200" && field(data, "errorType") == "networkError") {
            ending = Ending::Refused;
        } else if (status == "warning" && code == "-999") {
            ending = Ending::Cancelled;
        } else {
            ending = Ending::Other;
        }
    }
    void onLog(const zivo::host::RecordedLog& log) override {
        std::lock_guard<std::mutex> lock(mutex);
        trace += "\n  log: " + log.text;
        if (!secure.empty() && log.text.find(secure) != std::string::npos &&
            log.text.find("asked for again") != std::string::npos) {
            ++askedAgain;
        }
    }
    // A new pair: its http page, no https URL asked for yet.
    void begin(const std::string& pageUrl) {
        std::lock_guard<std::mutex> lock(mutex);
        page = pageUrl;
        secure.clear();
        trace.clear();
        pageLoaded = false;
        pageFailed = false;
        ending = Ending::Open;
        askedAgain = 0;
    }
    void asking(const std::string& secureUrl) {
        std::lock_guard<std::mutex> lock(mutex);
        secure = secureUrl;
    }
    std::string told() {
        std::lock_guard<std::mutex> lock(mutex);
        return trace;
    }
    std::atomic<bool> pageLoaded{false};
    std::atomic<bool> pageFailed{false};
    std::atomic<Ending> ending{Ending::Open};
    std::atomic<int> askedAgain{0};

private:
    std::mutex mutex;
    // What the owner was told during the pair, for a pair that did not end in the refusal.
    std::string trace;
    std::string page, secure;
};

int runLibrary(long pairs, const PageServer& pages, const PageServer& secure) {
    PairWatch watch;
    auto host = LibraryBenchHost::start("untrusted_tls_bench", watch);
    if (!host) return 1;
    Tally tally;
    for (long i = 0; i < pairs; ++i) {
        const std::string id = "pair-" + std::to_string(i);
        const std::string page = pages.base + "page-" + std::to_string(i);
        const std::string url = secure.base + "secure-" + std::to_string(i);
        watch.begin(page);
        host->createView(id, page);
        if (runUntil([&] { return watch.pageLoaded || watch.pageFailed; }, kLoadLimit) && watch.pageLoaded) {
            watch.asking(url);
            host->session.send(
                toView("ChangeURL", "<data><instanceID>" + id + "</instanceID><initURL>" + url + "</initURL></data>"));
            runUntil([&] { return watch.ending != Ending::Open; }, kLoadLimit);
            const Ending ending = watch.ending;
            tally.count(ending);
            if (watch.askedAgain > 0) ++tally.retried;
            tally.retries += watch.askedAgain;
            if (ending != Ending::Refused) {
                std::fprintf(stderr, "%s: %s after %s;%s\n", endingName(ending), url.c_str(), page.c_str(),
                             watch.told().c_str());
            }
        } else {
            ++tally.firstUnloaded;
            std::fprintf(stderr, "first unloaded: %s;%s\n", page.c_str(), watch.told().c_str());
        }
        host->deleteView(id);
        ++tally.pairs;
    }
    printTally("library", tally);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    return zivo::bench::RunPairBench(argc, argv, "untrusted_tls_bench", 200, [](bool raw, long pairs) {
        PageServer pages;
        GTlsCertificate* certificate = untrustedCertificate();
        if (!certificate) return 1;
        PageServer secure(certificate);
        g_object_unref(certificate);
        if (pages.base.empty() || secure.base.empty()) {
            std::fprintf(stderr, "untrusted_tls_bench: no loopback port for the pages\n");
            return 1;
        }
        return raw ? runRaw(pairs, pages, secure) : runLibrary(pairs, pages, secure);
    });
}
