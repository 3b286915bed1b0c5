// One thread accepts; each connection is served on a thread of its own, one request per connection
// (the engine is told to close after each answer), so a request's hop can be chosen on its own and
// a challenged request can be sent again on a fresh connection to the proxy.
#include "htmlview/engine/gtk/ProxyRelay.h"

#include <gio/gio.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstdarg>
#include <list>
#include <mutex>
#include <optional>
#include <thread>

#include "htmlview/engine/HTMLViewProxyHandler.h"
#include "htmlview/engine/MainThreadLog.h"
#include "htmlview/engine/RelayHttp.h"
#include "htmlview/engine/gtk/RelayPeer.h"
#include "htmlview/engine/gtk/RelaySockets.h"
#include "htmlview/engine/gtk/UrlErrorCodes.h"
#include "utils/log/ZivoLog.h"

namespace zivo::engine::gtk {

namespace {

using relay_sockets::Fd;

constexpr const char* kComponent = "HTMLViewProxyManager";
// Request bodies are kept for a second send after the proxy's challenge; larger ones are refused.
constexpr std::size_t kBodyLimitBytes = 64 * 1024 * 1024;

// Where the system's proxy settings send a request: straight on, or through an http proxy.
struct Hop {
    bool viaProxy = false;
    std::string host;
    uint16_t port = 0;
};

std::optional<Hop> hopFor(const relay_http::Target& target) {
    GError* error = nullptr;
    gchar** proxies =
        g_proxy_resolver_lookup(g_proxy_resolver_get_default(), target.lookupUri.c_str(), nullptr, &error);
    g_clear_error(&error);
    std::optional<Hop> hop;
    for (gchar** entry = proxies; entry && *entry && !hop; ++entry) {
        if (g_str_equal(*entry, "direct://")) {
            hop = Hop{false, target.host, target.port};
            continue;
        }
        GUri* uri = g_uri_parse(*entry, G_URI_FLAGS_NONE, nullptr);
        if (uri && g_str_equal(g_uri_get_scheme(uri), "http") && g_uri_get_host(uri)) {
            const int port = g_uri_get_port(uri);
            hop = Hop{true, g_uri_get_host(uri), static_cast<uint16_t>(port > 0 ? port : 8080)};
        }
        if (uri) g_uri_unref(uri);
    }
    g_strfreev(proxies);
    return hop;
}

std::string randomToken() {
    std::string token;
    for (int i = 0; i < 4; ++i) {
        char part[9];
        std::snprintf(part, sizeof(part), "%08x", g_random_int());
        token += part;
    }
    return token;
}

bool startsWithBasic(const std::string& challenge) {
    return challenge.size() >= 5 && g_ascii_strncasecmp(challenge.c_str(), "Basic", 5) == 0 &&
           (challenge.size() == 5 || challenge[5] == ' ');
}

std::optional<std::size_t> contentLength(const relay_http::Head& head) {
    const std::optional<std::string> text = head.field("Content-Length");
    if (!text) return 0;
    std::size_t value = 0;
    const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
    if (error != std::errc() || end != text->data() + text->size()) return std::nullopt;
    return value;
}

// Lines of the relay's threads reach the host on the main thread.
void postWarning(const char* format, ...) __attribute__((format(printf, 1, 2)));
void postWarning(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    gchar* line = g_strdup_vprintf(format, arguments);
    va_end(arguments);
    std::string text(line ? line : "");
    g_free(line);
    main_thread_log::Post(NorvUtils::kLogWarning, kComponent, std::move(text));
}

std::string originOf(const relay_http::Target& target) {
    return (target.tunnel ? "https://" : "http://") + target.host + ":" + std::to_string(target.port);
}

// Failed hops by origin, until the view's failure asks for them; a few at most are ever waiting.
std::mutex gHopFailuresMutex;
std::list<std::pair<std::string, int32_t>> gHopFailures;
constexpr std::size_t kHopFailuresKept = 64;

void noteHopFailure(const std::string& origin, int32_t code) {
    std::lock_guard<std::mutex> lock(gHopFailuresMutex);
    gHopFailures.emplace_back(origin, code);
    if (gHopFailures.size() > kHopFailuresKept) gHopFailures.pop_front();
}

}  // namespace

struct ProxyRelay::Impl {
    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };

    Delegate delegate;
    Fd listener;
    Fd stop;  // readable once the relay stops
    uint16_t port = 0;
    std::thread acceptor;
    std::mutex mutex;  // guards workers
    std::list<Worker> workers;

    void acceptLoop();
    void reapFinished();
    void serve(Fd engine);
    bool peerAllowed(int fd);
    void answer(Fd& engine, const char* statusLine);
    // The upstream response head for the request, answering the proxy's challenge once.
    void relay(Fd& engine, const relay_http::Head& request, const relay_http::Target& target, const std::string& body);
};

ProxyRelay::ProxyRelay(Delegate delegate) : mImpl(std::make_unique<Impl>()) { mImpl->delegate = std::move(delegate); }

ProxyRelay::~ProxyRelay() {
    if (!mImpl->acceptor.joinable()) return;
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(mImpl->stop.get(), &one, sizeof(one));
    mImpl->acceptor.join();
    std::lock_guard<std::mutex> lock(mImpl->mutex);
    for (Impl::Worker& worker : mImpl->workers) worker.thread.join();
}

bool ProxyRelay::start() {
    if (mImpl->acceptor.joinable()) return true;
    mImpl->stop = Fd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    mImpl->listener = relay_sockets::ListenOnLoopback(mImpl->port);
    if (!mImpl->stop || !mImpl->listener) {
        ZIVO_LOG(NorvUtils::kLogError, kComponent,
                 "The proxy relay cannot listen on loopback: views go to their proxy without its credentials");
        return false;
    }
    mImpl->acceptor = std::thread([impl = mImpl.get()] { impl->acceptLoop(); });
    return true;
}

uint16_t ProxyRelay::port() const { return mImpl->port; }

std::string ProxyRelay::url() const { return "http://127.0.0.1:" + std::to_string(mImpl->port); }

const std::pair<std::string, std::string>& ProxyRelay::RefusalMarker() {
    // Never freed: made on a relay thread after the relay, it would be destroyed at exit before the
    // relay's threads are joined.
    static const auto* const marker = new std::pair<std::string, std::string>("X-Zivo-Proxy-Refused", randomToken());
    return *marker;
}

std::optional<int32_t> ProxyRelay::TakeHopFailure(const std::string& origin) {
    std::lock_guard<std::mutex> lock(gHopFailuresMutex);
    const auto found = std::find_if(gHopFailures.begin(), gHopFailures.end(),
                                    [&](const auto& failure) { return failure.first == origin; });
    if (found == gHopFailures.end()) return std::nullopt;
    const int32_t code = found->second;
    gHopFailures.erase(found);
    return code;
}

void ProxyRelay::Impl::acceptLoop() {
    for (;;) {
        pollfd watched[2] = {{listener.get(), POLLIN, 0}, {stop.get(), POLLIN, 0}};
        if (poll(watched, 2, -1) < 0 && errno != EINTR) return;
        if (watched[1].revents != 0) return;
        if (watched[0].revents == 0) continue;
        Fd engine(accept4(listener.get(), nullptr, nullptr, SOCK_CLOEXEC));
        if (!engine) continue;
        reapFinished();
        auto done = std::make_shared<std::atomic<bool>>(false);
        std::lock_guard<std::mutex> lock(mutex);
        workers.push_back({std::thread([this, done, fd = engine.release()] {
                               try {
                                   serve(Fd(fd));
                               } catch (...) {
                                   // A connection that fails for any reason just ends.
                               }
                               done->store(true, std::memory_order_release);
                           }),
                           done});
    }
}

void ProxyRelay::Impl::reapFinished() {
    std::lock_guard<std::mutex> lock(mutex);
    for (auto it = workers.begin(); it != workers.end();) {
        if (!it->done->load(std::memory_order_acquire)) {
            ++it;
            continue;
        }
        it->thread.join();
        it = workers.erase(it);
    }
}

bool ProxyRelay::Impl::peerAllowed(int fd) {
    const std::optional<RelayPeer> peer = FindRelayPeer(fd);
    if (peer && IsOwnEngineProcess(*peer)) return true;
    if (peer) {
        postWarning("The proxy relay refused a connection of user %u, process %d: it serves this process's views only",
                    unsigned(peer->uid), int(peer->pid));
    } else {
        postWarning("The proxy relay refused a connection it cannot trace");
    }
    return false;
}

void ProxyRelay::Impl::answer(Fd& engine, const char* statusLine) {
    relay_sockets::SendAll(engine.get(), std::string(statusLine) + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n",
                           stop.get());
}

void ProxyRelay::Impl::serve(Fd engine) {
    if (!peerAllowed(engine.get())) return;
    std::string buffer;
    const std::size_t headEnd = relay_sockets::ReadHead(engine.get(), buffer, stop.get());
    if (headEnd == 0) return;
    const std::optional<relay_http::Head> request = relay_http::ParseHead(std::string_view(buffer).substr(0, headEnd));
    const std::optional<relay_http::Target> target = request ? relay_http::ParseTarget(*request) : std::nullopt;
    if (!target) return answer(engine, "HTTP/1.1 400 Bad Request");
    // Bodies of unknown length cannot be kept for a second send.
    if (request->field("Transfer-Encoding")) return answer(engine, "HTTP/1.1 411 Length Required");
    const std::optional<std::size_t> length = contentLength(*request);
    if (!length || *length > kBodyLimitBytes) return answer(engine, "HTTP/1.1 413 Content Too Large");
    std::string body = buffer.substr(headEnd);
    if (!relay_sockets::ReadUpTo(engine.get(), body, *length, stop.get())) return;
    body.resize(*length);
    relay(engine, *request, *target, body);
}

void ProxyRelay::Impl::relay(Fd& engine, const relay_http::Head& request, const relay_http::Target& target,
                             const std::string& body) {
    const std::optional<Hop> hop = hopFor(target);
    if (!hop) return answer(engine, "HTTP/1.1 502 Bad Gateway");

    std::optional<std::string> authorization;
    std::string answeredRealm;
    Fd upstream;
    std::string received;
    std::size_t headEnd = 0;
    std::optional<relay_http::Head> response;
    for (;;) {
        bool nameFound = false;
        upstream = relay_sockets::ConnectTo(hop->host, hop->port, stop.get(), nameFound);
        if (!upstream) {
            noteHopFailure(originOf(target), nameFound ? kURLErrorCannotConnectToHost : kURLErrorCannotFindHost);
            return relay_sockets::Abort(engine);
        }
        if (target.tunnel && !hop->viaProxy) {
            relay_sockets::SendAll(engine.get(), "HTTP/1.1 200 Connection established\r\n\r\n", stop.get());
            return relay_sockets::Splice(engine.get(), upstream.get(), stop.get());
        }
        const relay_http::Head next = relay_http::NextHopRequest(request, target, hop->viaProxy, authorization);
        if (!relay_sockets::SendAll(upstream.get(), next.text() + (target.tunnel ? "" : body), stop.get())) {
            return relay_sockets::Abort(engine);
        }
        received.clear();
        headEnd = relay_sockets::ReadHead(upstream.get(), received, stop.get());
        response = headEnd ? relay_http::ParseHead(std::string_view(received).substr(0, headEnd)) : std::nullopt;
        if (!response) return relay_sockets::Abort(engine);
        if (!hop->viaProxy || authorization || relay_http::StatusCode(*response) != 407) break;
        // The proxy's challenge, answered once per request with the host's pair.
        const std::string challenge = response->field("Proxy-Authenticate").value_or("");
        const std::shared_ptr<const ProxyPair> pair = delegate.credentials ? delegate.credentials() : nullptr;
        HTMLViewProxyHandler::Challenge asked;
        asked.isForProxy = true;
        if (!pair || !startsWithBasic(challenge) ||
            HTMLViewProxyHandler::decideChallenge(asked) !=
                HTMLViewProxyHandler::ChallengeDecision::UseStoredCredentials) {
            break;
        }
        authorization = relay_http::BasicAuthorization(pair->userName, pair->password);
        answeredRealm = relay_http::ChallengeRealm(challenge);
    }

    const int status = relay_http::StatusCode(*response);
    // Some proxies refuse a pair with 401 and a challenge in their own realm, as a web server would.
    const bool refused =
        authorization &&
        (status == 407 || (status == 401 && relay_http::ChallengeRealm(
                                                response->field("WWW-Authenticate").value_or("")) == answeredRealm));
    if (refused) {
        postWarning("The proxy %s:%u rejected the stored credentials; they are not offered again for this request",
                    hop->host.c_str(), unsigned(hop->port));
        if (delegate.refused) delegate.refused();
    }
    if (target.tunnel && status >= 200 && status < 300) {
        if (!relay_sockets::SendAll(
                engine.get(), "HTTP/1.1 200 Connection established\r\n\r\n" + received.substr(headEnd), stop.get())) {
            return;
        }
        return relay_sockets::Splice(engine.get(), upstream.get(), stop.get());
    }
    const relay_http::Head forEngine = relay_http::ResponseForEngine(*response, refused, ProxyRelay::RefusalMarker());
    if (!relay_sockets::SendAll(engine.get(), forEngine.text() + received.substr(headEnd), stop.get())) return;
    relay_sockets::Splice(engine.get(), upstream.get(), stop.get());
}

}  // namespace zivo::engine::gtk
