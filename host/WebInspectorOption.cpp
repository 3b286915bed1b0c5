/*
 * Probes a loopback port with a short-lived socket and, if the bind succeeds, passes the address
 * on through environment variables. The environment is the only carrier, so the order is probe,
 * set, then load. The browser address is built from the port alone and needs no earlier call.
 */
#include "WebInspectorOption.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace zivo::host {

namespace {

// Binds the port as the engine will (its listener reuses addresses, so a closed connection's
// leftovers do not count) and lets it go again.
bool canListenOn(int port, std::string& error) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error = std::string("cannot make a socket to try the port: ") + std::strerror(errno);
        return false;
    }
    const int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool bound = bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    // Saved before close, which may overwrite errno. It has meaning only when the bind failed.
    const int why = errno;
    close(fd);
    if (bound) return true;
    const std::string where = "127.0.0.1:" + std::to_string(port);
    error = why == EADDRINUSE ? "--inspect: " + where + " is in use; choose another port"
                              : "--inspect: cannot listen on " + where + ": " + std::strerror(why);
    return false;
}

}  // namespace

bool switchOnWebInspector(int port, std::string& error) {
    if (!canListenOn(port, error)) return false;
    setenv("ZIVO_WEB_INSPECTOR", "1", 1);
    // The last argument replaces a value the environment already holds.
    setenv("WEBKIT_INSPECTOR_HTTP_SERVER", ("127.0.0.1:" + std::to_string(port)).c_str(), 1);
    return true;
}

std::string webInspectorUrl(int port) { return "http://127.0.0.1:" + std::to_string(port) + "/"; }

}  // namespace zivo::host
