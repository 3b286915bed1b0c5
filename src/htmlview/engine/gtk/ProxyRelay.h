// The proxy the engine is given while the host has set a proxy pair: a relay on loopback, served on
// threads of its own, that sends each request on as the system's proxy settings say (through the
// proxy they name, or straight to the server) and answers the proxy's challenge itself on that hop
// only. The engine never holds the pair, so it cannot add it to requests that go elsewhere.
//
// Only this user's WebKit network processes started by this process are served; every other
// connection is closed unanswered.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "htmlview/engine/ProxyPair.h"

namespace zivo::engine::gtk {

class ProxyRelay {
public:
    struct Delegate {
        // The pair to answer a proxy's challenge with; null when there is none. Called on relay threads.
        std::function<std::shared_ptr<const ProxyPair>()> credentials;
        // The proxy refused the pair it was answered with. Called on relay threads.
        std::function<void()> refused;
    };

    explicit ProxyRelay(Delegate delegate);
    // Closes every connection and waits for the relay's threads.
    ~ProxyRelay();
    ProxyRelay(const ProxyRelay&) = delete;
    ProxyRelay& operator=(const ProxyRelay&) = delete;

    // Listens on a free 127.0.0.1 port; false (and logged) when it cannot.
    bool start();
    uint16_t port() const;
    // "http://127.0.0.1:PORT"
    std::string url() const;

    // The response field by which the relay marks the proxy's refusal of the pair. The value is
    // this process's own, so a web server cannot pass for the proxy.
    static const std::pair<std::string, std::string>& RefusalMarker();

    // The engine takes a relayed request whose next hop cannot be reached for a lost connection:
    // the URL error code that hop's failure has (cannot connect, host not found), once, for the
    // origin ("http://host:port", "https://host:port") of a request that met it.
    static std::optional<int32_t> TakeHopFailure(const std::string& origin);

private:
    struct Impl;
    std::unique_ptr<Impl> mImpl;
};

}  // namespace zivo::engine::gtk
