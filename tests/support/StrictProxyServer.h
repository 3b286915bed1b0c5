// An authenticating HTTP proxy that answers a rejected pair the way the HTTP rules say: 407 with a
// fresh Proxy-Authenticate challenge (tinyproxy 1.11 answers 401 instead, see TinyProxy.h). It is
// a SoupServer on a free loopback port, serving on a thread of its own; every authorised request
// is answered by the proxy itself with a small page naming the URL, so nothing goes further.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zivo::test {

class StrictProxyServer {
public:
    struct Attempt {
        std::string url;  // the absolute URL of the request
        std::string userName;
        std::string password;
        bool accepted = false;
    };

    // Accepts Basic credentials with exactly this pair. A failure to listen is reported as a test
    // failure (port() is then 0).
    StrictProxyServer(const std::string& userName, const std::string& password);
    ~StrictProxyServer();
    StrictProxyServer(const StrictProxyServer&) = delete;
    StrictProxyServer& operator=(const StrictProxyServer&) = delete;

    // From now on only this pair is accepted, as after a password change at the proxy.
    void setAcceptedPair(const std::string& userName, const std::string& password);

    uint16_t port() const;
    // "http://127.0.0.1:PORT"
    std::string url() const;

    // Every request that carried credentials, in order.
    std::vector<Attempt> attempts() const;
    // URLs of the requests answered with a page.
    std::vector<std::string> served() const;

private:
    struct Impl;
    std::unique_ptr<Impl> mImpl;
};

}  // namespace zivo::test
