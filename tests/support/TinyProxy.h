// Debian's tinyproxy as the authenticating proxy of web view tests: started on a free loopback port
// with a configuration written for it (Basic credentials, loopback only, CONNECT to one port at
// most, only 127.0.0.1 as a destination), ready once it accepts connections, stopped by the destructor (and
// killed if the thread that started it dies first).
//
// tinyproxy 1.11 answers a wrong pair with 401 and a WWW-Authenticate challenge instead of 407,
// so a client cannot tell that rejection from the web server's own challenge.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace zivo::test {

class TinyProxy {
public:
    static constexpr const char* kExecutable = "/usr/bin/tinyproxy";

    // A failure to start is reported as a test failure; running() then answers false. The pair
    // must not contain white space, quotes or '#' (the configuration syntax has no escapes).
    // `connectPort`: the one port CONNECT tunnels may go to (https through the proxy); 0 for none.
    TinyProxy(const std::string& userName, const std::string& password, uint16_t connectPort = 0);
    ~TinyProxy();
    TinyProxy(const TinyProxy&) = delete;
    TinyProxy& operator=(const TinyProxy&) = delete;

    bool running() const;
    uint16_t port() const;
    // "http://127.0.0.1:PORT"
    std::string url() const;

    // Request lines tinyproxy read from its clients, e.g. "GET http://127.0.0.1:8080/ HTTP/1.1".
    std::vector<std::string> requestLines() const;
    // Connections it opened on to web servers, that is requests it let through.
    std::size_t forwardedConnections() const;
    std::string log() const;

private:
    bool start(const std::string& userName, const std::string& password, uint16_t connectPort, std::string& failure);
    void stop();

    std::string mDirectory;
    std::string mLogPath;
    uint16_t mPort = 0;
    pid_t mPid = -1;
};

}  // namespace zivo::test
