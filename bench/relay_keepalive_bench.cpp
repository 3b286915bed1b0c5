// What the proxy relay's one request per connection costs a page with many resources: a page of
// 50 images served by an in-process server, loaded through the library as a host loads it, from
// "CreateView" to the view's load complete. With "pair" the host sets a proxy pair first, so the
// view's requests go through the relay; with "nopair" they go as the system's settings say. The
// proxy (or none) comes from the environment; relay_keepalive.sh runs the four combinations, each in
// a process of its own (WebKit's network process reads the proxy once).
#include <libsoup/soup.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "LibraryBenchHost.h"
#include "WebViewBenchSupport.h"

namespace {

using namespace zivo::bench;
constexpr int kImages = 50;
constexpr int kPageLoads = 20;

// A 1x1 transparent GIF.
constexpr unsigned char kPixel[] = {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01, 0x00, 0x80,
                                    0x00, 0x00, 0x00, 0x00, 0x00, 0xff, 0xff, 0xff, 0x21, 0xf9, 0x04,
                                    0x01, 0x00, 0x00, 0x00, 0x00, 0x2c, 0x00, 0x00, 0x00, 0x00, 0x01,
                                    0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3b};

class LoadCounter : public zivo::host::SessionObserver {
public:
    void onMessage(const zivo::host::RecordedMessage& sent) override {
        const std::string data = sent.fields.xmlData.value_or("");
        if (sent.fields.message.value_or("") != "ViewEvent") return;
        if (data.find("<status>success</status>") != std::string::npos) ++loads;
        if (data.find("<status>error</status>") != std::string::npos) ++errors;
    }
    std::atomic<long> loads{0};
    std::atomic<long> errors{0};
};

// The pages' server on a thread and main context of its own, so that serving does not wait for the
// library's main loop.
class PageServer {
public:
    PageServer() {
        std::atomic<bool> ready{false};
        mThread = std::thread([this, &ready] {
            GMainContext* context = g_main_context_new();
            g_main_context_push_thread_default(context);
            mLoop = g_main_loop_new(context, FALSE);
            SoupServer* server = soup_server_new(nullptr, nullptr);
            soup_server_add_handler(server, nullptr, &PageServer::handle, nullptr, nullptr);
            if (soup_server_listen_local(server, 0, SOUP_SERVER_LISTEN_IPV4_ONLY, nullptr)) {
                GSList* uris = soup_server_get_uris(server);
                if (uris) mPort = static_cast<uint16_t>(g_uri_get_port(static_cast<GUri*>(uris->data)));
                g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
            }
            ready = true;
            g_main_loop_run(mLoop);
            g_object_unref(server);
            g_main_loop_unref(mLoop);
            g_main_context_pop_thread_default(context);
            g_main_context_unref(context);
        });
        while (!ready) std::this_thread::yield();
    }
    ~PageServer() {
        g_main_loop_quit(mLoop);
        mThread.join();
    }
    uint16_t port() const { return mPort; }

private:
    static void handle(SoupServer*, SoupServerMessage* message, const char* path, GHashTable*, gpointer) {
        SoupMessageHeaders* headers = soup_server_message_get_response_headers(message);
        // Every load asks the server again, as a first visit does.
        soup_message_headers_replace(headers, "Cache-Control", "no-store");
        const std::string query =
            soup_server_message_get_uri(message) && g_uri_get_query(soup_server_message_get_uri(message))
                ? g_uri_get_query(soup_server_message_get_uri(message))
                : "";
        if (g_str_has_prefix(path, "/img/")) {
            soup_server_message_set_response(message, "image/gif", SOUP_MEMORY_STATIC,
                                             reinterpret_cast<const char*>(kPixel), sizeof kPixel);
        } else {
            std::string page = "<!DOCTYPE html><html><body>";
            for (int i = 0; i < kImages; ++i) page += "<img src=\"/img/" + std::to_string(i) + "?" + query + "\">";
            page += "</body></html>";
            soup_server_message_set_response(message, "text/html", SOUP_MEMORY_COPY, page.data(), page.size());
        }
        soup_server_message_set_status(message, 200, nullptr);
    }

    std::thread mThread;
    GMainLoop* mLoop = nullptr;
    uint16_t mPort = 0;
};

}  // namespace

int main(int argc, char** argv) {
    // "pair" or "nopair", then a label for the printed figure.
    const bool pair = argc > 1 && std::string(argv[1]) == "pair";
    const std::string label = argc > 2 ? argv[2] : (pair ? "relay" : "no_relay");
    LoadCounter counter;
    auto host = LibraryBenchHost::start("relay_keepalive_bench", counter);
    if (!host) return 1;
    PageServer server;
    if (server.port() == 0) return fail("the page server cannot listen on loopback");
    if (pair)
        host->session.send(toView("SetProxyCredentials", "<data><user>bench</user><password>bench</password></data>"));

    std::vector<double> times;
    for (int i = 0; i <= kPageLoads; ++i) {
        const std::string id = "page-" + std::to_string(i);
        const std::string url = "http://127.0.0.1:" + std::to_string(server.port()) + "/page?load=" + std::to_string(i);
        const long before = counter.loads;
        const auto start = Clock::now();
        host->createView(id, url);
        if (!runUntil([&] { return counter.loads > before || counter.errors > 0; }))
            return fail("a page did not load within 60 s");
        if (counter.errors > 0) return fail("a page failed to load");
        if (i > 0) times.push_back(microseconds(Clock::now() - start) / 1000);  // the first one warms up
        host->deleteView(id);
    }
    report("relay_keepalive_bench", label + "_load_50_images_median", median(times), "ms");
    return 0;
}
