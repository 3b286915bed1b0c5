/*
 * Sets up loopback and outgoing TCP sockets and moves bytes through them while staying open to a
 * stop request. Sends and receives do not block and connects are started without blocking; the
 * waiting happens in poll, where the stop descriptor is watched beside the socket. ReadHead and
 * ReadUpTo append to a buffer the caller keeps, so bytes that arrived after a head remain there
 * and count towards the size given to ReadUpTo. Splice copies raw bytes between two connected
 * sockets, using SendAll for each piece.
 */
#include "htmlview/engine/gtk/RelaySockets.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "htmlview/engine/RelayHttp.h"

namespace zivo::engine::gtk::relay_sockets {

namespace {

// Applies to each address ConnectTo tries, not to the whole call: three addresses that stay silent
// take up to 90 seconds.
constexpr int kConnectLimitMs = 30'000;
constexpr int kHeadLimitMs = 60'000;
constexpr std::size_t kHeadLimitBytes = 64 * 1024;

// True when `fd` is ready for `events` before the limit (-1: none) and the relay is not stopping.
bool waitFor(int fd, short events, int stopFd, int limitMs) {
    pollfd watched[2] = {{fd, events, 0}, {stopFd, POLLIN, 0}};
    for (;;) {
        const int ready = poll(watched, 2, limitMs);
        if (ready < 0 && errno == EINTR) continue;
        // A stop wins even when the socket is ready too. An error or hang-up on `fd` counts as
        // ready, and the caller's next socket call then reports it.
        if (ready <= 0 || watched[1].revents != 0) return false;
        return true;
    }
}

}  // namespace

void Fd::reset() {
    if (mFd >= 0) close(mFd);
    mFd = -1;
}

Fd ListenOnLoopback(uint16_t& port) {
    Fd fd(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!fd) return {};
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    // The zeroed address asks for port 0, for which the kernel picks a free port, so getsockname
    // has to come after bind to learn it. `port` is written only on success.
    if (bind(fd.get(), reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || listen(fd.get(), 64) != 0 ||
        getsockname(fd.get(), reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        return {};
    }
    port = ntohs(address.sin_port);
    return fd;
}

Fd ConnectTo(const std::string& host, uint16_t port, int stopFd, bool& nameFound) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    nameFound = getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) == 0;
    if (!nameFound) return {};
    Fd connected;
    for (addrinfo* entry = found; entry && !connected; entry = entry->ai_next) {
        Fd fd(socket(entry->ai_family, entry->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, entry->ai_protocol));
        if (!fd) continue;
        if (connect(fd.get(), entry->ai_addr, entry->ai_addrlen) != 0) {
            if (errno != EINPROGRESS || !waitFor(fd.get(), POLLOUT, stopFd, kConnectLimitMs)) continue;
            // POLLOUT only tells that the attempt has ended; SO_ERROR tells whether it succeeded.
            int error = 0;
            socklen_t length = sizeof(error);
            if (getsockopt(fd.get(), SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0) continue;
        }
        connected = std::move(fd);
    }
    freeaddrinfo(found);
    return connected;
}

bool SendAll(int fd, std::string_view data, int stopFd) {
    while (!data.empty()) {
        // MSG_NOSIGNAL makes a write to a closed connection fail with EPIPE instead of raising
        // SIGPIPE, which would end the process by default.
        const ssize_t sent = send(fd, data.data(), data.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent > 0) {
            data.remove_prefix(std::size_t(sent));
            continue;
        }
        if (sent < 0 && errno == EINTR) continue;
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && waitFor(fd, POLLOUT, stopFd, -1)) continue;
        return false;
    }
    return true;
}

std::size_t ReadHead(int fd, std::string& buffer, int stopFd) {
    char chunk[8192];
    for (;;) {
        // Looked for before the first read, because the buffer may already hold a whole head from
        // an earlier one.
        if (const std::size_t end = relay_http::HeadEnd(buffer); end != std::string::npos) return end;
        // The size is tested before reading, so a buffer of exactly 65536 bytes still gets one
        // more chunk and can reach 73728 bytes before the head is given up.
        if (buffer.size() > kHeadLimitBytes || !waitFor(fd, POLLIN, stopFd, kHeadLimitMs)) return 0;
        const ssize_t got = recv(fd, chunk, sizeof(chunk), MSG_DONTWAIT);
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (got <= 0) return 0;
        buffer.append(chunk, std::size_t(got));
    }
}

bool ReadUpTo(int fd, std::string& buffer, std::size_t size, int stopFd) {
    char chunk[16384];
    while (buffer.size() < size) {
        if (!waitFor(fd, POLLIN, stopFd, kHeadLimitMs)) return false;
        // Asks for no more than is missing, so whatever follows stays in the socket for the next
        // reader. The loop condition keeps the subtraction above zero.
        const ssize_t got = recv(fd, chunk, std::min(sizeof(chunk), size - buffer.size()), MSG_DONTWAIT);
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (got <= 0) return false;
        buffer.append(chunk, std::size_t(got));
    }
    return true;
}

void Splice(int a, int b, int stopFd) {
    bool open[2] = {true, true};  // a to b, b to a
    char chunk[16384];
    while (open[0] || open[1]) {
        // A finished side is left out: its hang-up would wake the poll again and again.
        pollfd watched[3] = {{open[0] ? a : -1, POLLIN, 0}, {open[1] ? b : -1, POLLIN, 0}, {stopFd, POLLIN, 0}};
        const int ready = poll(watched, 3, -1);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0 || watched[2].revents != 0) return;
        for (int side = 0; side < 2; ++side) {
            if (!open[side] || watched[side].revents == 0) continue;
            const int from = side == 0 ? a : b;
            const int to = side == 0 ? b : a;
            const ssize_t got = recv(from, chunk, sizeof(chunk), MSG_DONTWAIT);
            if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
            if (got < 0) return;
            if (got == 0) {
                // The end of one direction is passed on as a half-close while the other keeps
                // running: a client that has finished sending can still receive its answer.
                open[side] = false;
                shutdown(to, SHUT_WR);
                continue;
            }
            // Nothing is read from either side until this piece is sent, so a slow receiver slows
            // the sender down and no more than one chunk is held here.
            if (!SendAll(to, std::string_view(chunk, std::size_t(got)), stopFd)) return;
        }
    }
}

void Abort(Fd& fd) {
    if (!fd) return;
    // Lingering with a timeout of zero makes close drop unsent data and send a reset instead of
    // the normal ending, so it has to be set before the descriptor is closed.
    linger reset{1, 0};
    setsockopt(fd.get(), SOL_SOCKET, SO_LINGER, &reset, sizeof(reset));
    fd.reset();
}

}  // namespace zivo::engine::gtk::relay_sockets
