/*
 * Runs a libsoup server on a thread and main context of its own and answers from a table of
 * routes. The constructor waits until the port is known; afterwards the test's thread changes
 * routes and reads requests under one mutex, while the handler records a request, copies its route
 * and answers at once, after a timer or on release. Paused answers are not under the mutex, so
 * releasing them, like ending the loop, goes through a function invoked on the server's context.
 * The destructor then joins the thread.
 */
#include "support/TestHttpServer.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <libsoup/soup.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace zivo::test {

namespace {

// The handler copies a route whole, so a paused answer keeps the one it was requested with even if
// the test replaces it meanwhile.
struct Route {
    enum class Kind { Page, Redirect };
    Kind kind = Kind::Page;
    std::string body;
    unsigned status = 200;
    std::string contentType;
    std::string location;
    unsigned delayMs = 0;
    bool held = false;
};

std::string lowerCase(std::string text) {
    // The parameter is unsigned because std::tolower is undefined for negative values, which a
    // plain char above 127 can be.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

void answer(SoupServerMessage* message, const Route& route) {
    if (route.kind == Route::Kind::Redirect) {
        soup_server_message_set_redirect(message, route.status, route.location.c_str());
        return;
    }
    soup_server_message_set_status(message, route.status, nullptr);
    // libsoup must copy the body: the route belongs to the handler's stack or to a DelayedAnswer
    // and is gone before the sending is over.
    soup_server_message_set_response(message, route.contentType.c_str(), SOUP_MEMORY_COPY, route.body.data(),
                                     route.body.size());
}

// A paused answer, resumed on the server's thread when its delay is over.
struct DelayedAnswer {
    SoupServerMessage* message;
    Route route;
};

// Fills in the response before unpausing, as unpausing lets libsoup send it. It frees nothing:
// releaseDelayed does that, as the timer's destroy function or called by hand for held pages.
gboolean resumeDelayed(gpointer data) {
    auto* delayed = static_cast<DelayedAnswer*>(data);
    answer(delayed->message, delayed->route);
    soup_server_message_unpause(delayed->message);
    return G_SOURCE_REMOVE;
}

// Drops the reference taken when the message was paused. As a destroy function it also runs for a
// timer that is destroyed before it fires.
void releaseDelayed(gpointer data) {
    auto* delayed = static_cast<DelayedAnswer*>(data);
    g_object_unref(delayed->message);
    delete delayed;
}

}  // namespace

std::string TestHttpServer::Request::header(const std::string& name) const {
    auto it = headers.find(lowerCase(name));
    return it == headers.end() ? std::string() : it->second;
}

bool TestHttpServer::Request::hasHeader(const std::string& name) const { return headers.count(lowerCase(name)) != 0; }

struct TestHttpServer::Impl {
    // Guards started, port, routes and requests. The context and loop are set before started
    // becomes true, so the constructor's wait also makes them visible to the test's thread.
    mutable std::mutex mutex;
    std::condition_variable ready;
    bool started = false;
    uint16_t port = 0;
    std::map<std::string, Route> routes;
    std::vector<Request> requests;
    // Paused answers of held pages; touched on the server's thread only.
    std::vector<DelayedAnswer*> heldAnswers;

    GMainContext* context = nullptr;
    GMainLoop* loop = nullptr;
    std::thread thread;
    Scheme scheme = Scheme::Http;
    std::string address;

    void run() {
        context = g_main_context_new();
        // Has to precede listening, because libsoup attaches its sockets to the thread's default
        // context, the one this loop runs.
        g_main_context_push_thread_default(context);
        loop = g_main_loop_new(context, FALSE);
        SoupServer* server = SOUP_SERVER(g_object_new(SOUP_TYPE_SERVER, nullptr));
        soup_server_add_handler(server, nullptr, &Impl::handle, this, nullptr);
        GError* error = nullptr;
        uint16_t listening = 0;
        SoupServerListenOptions options = SoupServerListenOptions(0);
        if (scheme == Scheme::Https) {
            const std::string pem = std::string(ZIVO_TEST_FIXTURES) + "/self-signed-127.0.0.1.pem";
            if (GTlsCertificate* certificate = g_tls_certificate_new_from_file(pem.c_str(), &error)) {
                soup_server_set_tls_certificate(server, certificate);
                g_object_unref(certificate);
                options = SoupServerListenOptions(options | SOUP_SERVER_LISTEN_HTTPS);
            } else {
                ADD_FAILURE() << "the test certificate cannot be read: " << (error ? error->message : "?");
                g_clear_error(&error);
            }
        }
        // Port 0 lets the system pick a free one, read back below from the server's URIs. An
        // address that does not parse gives null and counts as a failure to listen.
        GSocketAddress* where = g_inet_socket_address_new_from_string(address.c_str(), 0);
        const bool listens = where && soup_server_listen(server, where, options, &error);
        if (where) g_object_unref(where);
        if (listens) {
            GSList* uris = soup_server_get_uris(server);
            if (uris) listening = uint16_t(g_uri_get_port(static_cast<GUri*>(uris->data)));
            g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
        } else {
            ADD_FAILURE() << "the test HTTP server cannot listen: " << (error ? error->message : "?");
            g_clear_error(&error);
        }
        {
            // Reached after a failure too, with port 0; otherwise the constructor would wait
            // forever.
            std::lock_guard<std::mutex> lock(mutex);
            port = listening;
            started = true;
        }
        ready.notify_all();
        if (listening) g_main_loop_run(loop);
        soup_server_disconnect(server);
        g_object_unref(server);
        // Delayed answers still queued, and held ones, release their messages.
        while (g_main_context_iteration(context, FALSE)) {
        }
        // No timer owns these answers, so they are freed by hand; their requests never get the
        // page.
        for (DelayedAnswer* held : heldAnswers) releaseDelayed(held);
        heldAnswers.clear();
        g_main_loop_unref(loop);
        g_main_context_pop_thread_default(context);
        g_main_context_unref(context);
    }

    static void handle(SoupServer*, SoupServerMessage* message, const char* path, GHashTable*, gpointer data) {
        auto* self = static_cast<Impl*>(data);
        Request request;
        request.method = soup_server_message_get_method(message);
        // libsoup passes the query separately, so "/a?x=1" is recorded as "/a" and finds the route
        // "/a".
        request.path = path ? path : "";
        SoupMessageHeaders* headers = soup_server_message_get_request_headers(message);
        SoupMessageHeadersIter iter;
        soup_message_headers_iter_init(&iter, headers);
        const char* name = nullptr;
        const char* value = nullptr;
        while (soup_message_headers_iter_next(&iter, &name, &value)) {
            std::string& slot = request.headers[lowerCase(name)];
            // A repeated header is joined as HTTP allows: values "1" and "2" become "1, 2".
            slot = slot.empty() ? std::string(value) : slot + ", " + value;
        }
        Route route;
        bool known = false;
        {
            // Recorded before the lookup and before any answer, so unknown paths are listed too
            // and a client that has its response finds its request in requests().
            std::lock_guard<std::mutex> lock(self->mutex);
            self->requests.push_back(request);
            auto it = self->routes.find(request.path);
            if (it != self->routes.end()) {
                route = it->second;
                known = true;
            }
        }
        if (!known) {
            soup_server_message_set_status(message, 404, nullptr);
            return;
        }
        if (route.held) {
            // Without the pause libsoup would send the response when the handler returns. The
            // extra reference keeps the message alive until releaseDelayed.
            soup_server_message_pause(message);
            self->heldAnswers.push_back(new DelayedAnswer{SOUP_SERVER_MESSAGE(g_object_ref(message)), route});
            return;
        }
        if (route.delayMs == 0) {
            answer(message, route);
            return;
        }
        soup_server_message_pause(message);
        auto* delayed = new DelayedAnswer{SOUP_SERVER_MESSAGE(g_object_ref(message)), route};
        GSource* timer = g_timeout_source_new(route.delayMs);
        // From here the timer owns the answer and frees it through releaseDelayed, whether or not
        // it fired.
        g_source_set_callback(timer, resumeDelayed, delayed, releaseDelayed);
        // Attached explicitly, as g_timeout_add would use the global default context, which this
        // thread does not run.
        g_source_attach(timer, self->context);
        g_source_unref(timer);
    }
};

TestHttpServer::TestHttpServer(Scheme scheme, const std::string& address) : mImpl(std::make_unique<Impl>()) {
    mImpl->scheme = scheme;
    mImpl->address = address;
    // The scheme and address are set before the thread starts because run() reads them without the
    // mutex.
    mImpl->thread = std::thread([impl = mImpl.get()] { impl->run(); });
    std::unique_lock<std::mutex> lock(mImpl->mutex);
    // The predicate covers a server that was ready before the wait began, as well as spurious
    // wake-ups.
    mImpl->ready.wait(lock, [&] { return mImpl->started; });
}

TestHttpServer::~TestHttpServer() {
    bool running;
    {
        std::lock_guard<std::mutex> lock(mImpl->mutex);
        // With port 0 the loop was never run and the thread frees the context and loop by itself,
        // so only the join remains.
        running = mImpl->port != 0;
    }
    if (running) {
        g_main_context_invoke(
            mImpl->context,
            [](gpointer loop) -> gboolean {
                g_main_loop_quit(static_cast<GMainLoop*>(loop));
                return G_SOURCE_REMOVE;
            },
            mImpl->loop);
    }
    // The thread uses Impl until run() returns, so it must end before mImpl is destroyed.
    mImpl->thread.join();
}

void TestHttpServer::addPage(const std::string& path, const std::string& body, unsigned status,
                             const std::string& contentType) {
    // A delay of 0 makes the handler answer directly, without a pause or a timer.
    addSlowPage(path, 0, body, status, contentType);
}

void TestHttpServer::addRedirect(const std::string& path, const std::string& location, unsigned status) {
    Route route;
    route.kind = Route::Kind::Redirect;
    route.location = location;
    route.status = status;
    std::lock_guard<std::mutex> lock(mImpl->mutex);
    // Replaces any earlier route of the path, whatever its kind.
    mImpl->routes[path] = route;
}

void TestHttpServer::addSlowPage(const std::string& path, unsigned delayMs, const std::string& body, unsigned status,
                                 const std::string& contentType) {
    Route route;
    route.body = body;
    route.status = status;
    route.contentType = contentType;
    route.delayMs = delayMs;
    std::lock_guard<std::mutex> lock(mImpl->mutex);
    mImpl->routes[path] = route;
}

void TestHttpServer::addHeldPage(const std::string& path, const std::string& body, unsigned status,
                                 const std::string& contentType) {
    addSlowPage(path, 0, body, status, contentType);
    // Locked only now because addSlowPage takes the same mutex, which is not recursive.
    std::lock_guard<std::mutex> lock(mImpl->mutex);
    mImpl->routes[path].held = true;
}

void TestHttpServer::releaseHeldPages() {
    {
        std::lock_guard<std::mutex> lock(mImpl->mutex);
        // The flags are cleared before the waiting answers are sent: in the other order, a request
        // arriving in between would be held with nothing left to release it.
        for (auto& [path, route] : mImpl->routes) route.held = false;
    }
    g_main_context_invoke(
        mImpl->context,
        [](gpointer data) -> gboolean {
            auto* impl = static_cast<Impl*>(data);
            for (DelayedAnswer* held : impl->heldAnswers) {
                // Called directly, not by a timer, so its return value means nothing and
                // releaseDelayed has to follow.
                resumeDelayed(held);
                releaseDelayed(held);
            }
            impl->heldAnswers.clear();
            return G_SOURCE_REMOVE;
        },
        mImpl.get());
}

uint16_t TestHttpServer::port() const {
    std::lock_guard<std::mutex> lock(mImpl->mutex);
    return mImpl->port;
}

std::string TestHttpServer::origin() const {
    return std::string(mImpl->scheme == Scheme::Https ? "https" : "http") + "://" + mImpl->address + ":" +
           std::to_string(port());
}

std::string TestHttpServer::url(const std::string& path) const { return origin() + path; }

std::vector<TestHttpServer::Request> TestHttpServer::requests() const {
    // Returns a copy made under the lock, since the server's thread may append at any moment.
    std::lock_guard<std::mutex> lock(mImpl->mutex);
    return mImpl->requests;
}

std::vector<TestHttpServer::Request> TestHttpServer::requestsFor(const std::string& path) const {
    // Filters its own copy, so the server is not blocked meanwhile; paths must match exactly.
    std::vector<Request> all = requests();
    all.erase(std::remove_if(all.begin(), all.end(), [&](const Request& r) { return r.path != path; }), all.end());
    return all;
}

uint16_t TestHttpServer::closedPort() {
    // Bound and never listening, for the life of the process: connections to it are refused, and no
    // other server (of another test running at the same time) can take the port meanwhile.
    static const uint16_t port = [] {
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        if (fd < 0) return uint16_t(0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        socklen_t length = sizeof(address);
        if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
            getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            close(fd);
            // The static keeps this 0 too: a failure is not tried again in this process.
            return uint16_t(0);
        }
        // The descriptor stays open on this path, since closing it would give the port back.
        // getsockname has replaced the 0 with the port chosen, in network byte order.
        return ntohs(address.sin_port);
    }();
    return port;
}

}  // namespace zivo::test
