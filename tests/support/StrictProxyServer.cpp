/*
 * Runs a libsoup server on its own thread as a proxy that demands Basic credentials. The
 * constructor creates the GLib context and loop, starts the thread and waits until run() has
 * published a port or a failure. Each request with credentials goes through checkPair, which
 * records the attempt, and an accepted one goes on to servePage, which records the URL and
 * answers. The test's thread and the server's thread share the accepted pair, the records and the
 * port under one mutex. The destructor quits the loop from within its context and joins the thread
 * before releasing either.
 */
#include "support/StrictProxyServer.h"

#include <gtest/gtest.h>
#include <libsoup/soup.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace zivo::test {

namespace {

// Sent to the client as the realm of the challenge.
constexpr const char* kRealm = "ZIVO test proxy";

}  // namespace

struct StrictProxyServer::Impl {
    // Guards the fields from `started` to `port`; the context and loop are set before the thread
    // starts and released after it is joined.
    mutable std::mutex mutex;
    std::condition_variable ready;
    // Separate from `port` because a failed listen also has to wake the constructor, and then the
    // port stays 0.
    bool started = false;
    std::string acceptedUser;
    std::string acceptedPassword;
    std::vector<Attempt> attempts;
    std::vector<std::string> served;
    uint16_t port = 0;

    GMainContext* context = nullptr;
    GMainLoop* loop = nullptr;
    std::thread thread;

    // Called by libsoup on the server's thread with the decoded pair; the result decides between
    // the page and a new challenge. After setAcceptedPair("u", "new"), a request with "u" and
    // "old" is recorded with accepted false and never reaches servePage.
    static gboolean checkPair(SoupAuthDomain*, SoupServerMessage* message, const char* user, const char* password,
                              gpointer data) {
        auto* self = static_cast<Impl*>(data);
        Attempt attempt;
        attempt.url = uriText(message);
        attempt.userName = user ? user : "";
        attempt.password = password ? password : "";
        // Comparing and recording under one lock means a concurrent setAcceptedPair takes effect
        // wholly before or wholly after this attempt.
        std::lock_guard<std::mutex> lock(self->mutex);
        attempt.accepted = attempt.userName == self->acceptedUser && attempt.password == self->acceptedPassword;
        self->attempts.push_back(attempt);
        return attempt.accepted;
    }

    static void servePage(SoupServer*, SoupServerMessage* message, const char*, GHashTable*, gpointer data) {
        auto* self = static_cast<Impl*>(data);
        const std::string url = uriText(message);
        {
            std::lock_guard<std::mutex> lock(self->mutex);
            self->served.push_back(url);
        }
        const std::string body = "<html><head><title>via proxy</title></head><body>" + url + "</body></html>";
        soup_server_message_set_status(message, SOUP_STATUS_OK, nullptr);
        // `body` is a local string, so libsoup has to take a copy that outlives this call.
        soup_server_message_set_response(message, "text/html; charset=utf-8", SOUP_MEMORY_COPY, body.data(),
                                         body.size());
    }

    static std::string uriText(SoupServerMessage* message) {
        GUri* uri = soup_server_message_get_uri(message);
        if (!uri) return "";
        // g_uri_to_string allocates the text, so it is copied into a string and then freed with
        // g_free.
        char* text = g_uri_to_string(uri);
        std::string result = text ? text : "";
        g_free(text);
        return result;
    }

    void run() {
        // Has to come before the server starts listening, so that its sources attach to this
        // context, the one the loop runs, and not to the global default.
        g_main_context_push_thread_default(context);
        SoupServer* server = soup_server_new(nullptr, nullptr);
        SoupAuthDomain* domain = soup_auth_domain_basic_new("realm", kRealm, "proxy", TRUE, nullptr);
        soup_auth_domain_basic_set_auth_callback(domain, &Impl::checkPair, this, nullptr);
        soup_auth_domain_add_path(domain, "/");
        soup_server_add_auth_domain(server, domain);
        // The server holds its own reference to the domain, so the local one can go.
        g_object_unref(domain);
        soup_server_add_handler(server, nullptr, &Impl::servePage, this, nullptr);

        GError* error = nullptr;
        uint16_t listening = 0;
        // Port 0 lets the kernel choose a free one, which is then read back from the server's own
        // URI.
        if (soup_server_listen_local(server, 0, SOUP_SERVER_LISTEN_IPV4_ONLY, &error)) {
            GSList* uris = soup_server_get_uris(server);
            if (uris) listening = static_cast<uint16_t>(g_uri_get_port(static_cast<GUri*>(uris->data)));
            g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
        } else {
            g_clear_error(&error);
        }
        {
            std::lock_guard<std::mutex> lock(mutex);
            port = listening;
            started = true;
        }
        ready.notify_all();
        // Without a listening socket there is nothing to serve, so the thread goes straight to the
        // cleanup.
        if (listening != 0) g_main_loop_run(loop);

        soup_server_disconnect(server);
        g_object_unref(server);
        // Let the disconnection finish before the context goes.
        while (g_main_context_iteration(context, FALSE)) {
        }
        g_main_context_pop_thread_default(context);
    }
};

StrictProxyServer::StrictProxyServer(const std::string& userName, const std::string& password)
    : mImpl(std::make_unique<Impl>()) {
    mImpl->acceptedUser = userName;
    mImpl->acceptedPassword = password;
    mImpl->context = g_main_context_new();
    mImpl->loop = g_main_loop_new(mImpl->context, FALSE);
    mImpl->thread = std::thread([impl = mImpl.get()] { impl->run(); });
    std::unique_lock<std::mutex> lock(mImpl->mutex);
    // The predicate covers both a notification sent before the wait began and a spurious wake-up.
    mImpl->ready.wait(lock, [&] { return mImpl->started; });
    if (mImpl->port == 0) ADD_FAILURE() << "the proxy server cannot listen on 127.0.0.1";
}

StrictProxyServer::~StrictProxyServer() {
    // The quit is dispatched by the context instead of being called directly: if the loop has not
    // begun to run yet, the request waits in the queue and is not lost.
    g_main_context_invoke(
        mImpl->context,
        [](gpointer loop) {
            g_main_loop_quit(static_cast<GMainLoop*>(loop));
            return G_SOURCE_REMOVE;
        },
        mImpl->loop);
    // The thread uses the raw Impl pointer, so it has to end before the loop, the context and
    // mImpl go.
    mImpl->thread.join();
    g_main_loop_unref(mImpl->loop);
    g_main_context_unref(mImpl->context);
}

void StrictProxyServer::setAcceptedPair(const std::string& userName, const std::string& password) {
    std::lock_guard<std::mutex> lock(mImpl->mutex);
    mImpl->acceptedUser = userName;
    mImpl->acceptedPassword = password;
}

uint16_t StrictProxyServer::port() const {
    std::lock_guard<std::mutex> lock(mImpl->mutex);
    return mImpl->port;
}

std::string StrictProxyServer::url() const { return "http://127.0.0.1:" + std::to_string(port()); }

std::vector<StrictProxyServer::Attempt> StrictProxyServer::attempts() const {
    std::lock_guard<std::mutex> lock(mImpl->mutex);
    return mImpl->attempts;
}

std::vector<std::string> StrictProxyServer::served() const {
    std::lock_guard<std::mutex> lock(mImpl->mutex);
    return mImpl->served;
}

}  // namespace zivo::test
