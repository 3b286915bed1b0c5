// The HTTP of the library's proxy relay, free of sockets: reading the heads of the requests the engine
// sends it as its proxy, and rewriting them for the next hop, where only a request bound for a proxy
// may carry the proxy's pair; rewriting the answers so that the engine never holds that pair.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zivo::engine::relay_http {

// A request or response head: its first line and its fields in order, without the empty line.
struct Head {
    std::string startLine;
    std::vector<std::pair<std::string, std::string>> fields;

    // The first field of that name (any case), or nothing.
    std::optional<std::string> field(std::string_view name) const;
    void remove(std::string_view name);
    void set(std::string_view name, std::string value);
    // The head as sent, ending in the empty line.
    std::string text() const;
};

// Where a head ends in `buffer`: the index past its empty line, or npos while it has not arrived.
std::size_t HeadEnd(std::string_view buffer);
// Nothing for a head that is not lines of "name: value" after a first line.
std::optional<Head> ParseHead(std::string_view head);

// What a request to the relay asks for.
struct Target {
    bool tunnel = false;  // CONNECT host:port
    std::string host;     // without brackets
    uint16_t port = 0;
    std::string originForm;  // "/path?query" of an absolute http URL; "" for a tunnel
    std::string lookupUri;   // the URI the system's proxy settings are asked about
};
// Only "CONNECT host:port" and absolute "http://" targets: anything else is no proxy request.
std::optional<Target> ParseTarget(const Head& request);

// The request as sent to the next hop: the engine's hop-by-hop fields dropped (a
// Proxy-Authorization from the engine never goes on), one request per connection, origin form
// when the hop is the web server itself, and `proxyAuthorization` only when the hop is a proxy.
Head NextHopRequest(const Head& fromEngine, const Target& target, bool toProxy,
                    const std::optional<std::string>& proxyAuthorization);

// The response as the engine gets it: one response per connection and no proxy challenge (the
// engine is never to answer one). A refusal of the pair also loses its WWW-Authenticate, so that
// it ends the request, and carries `refusalMarker` (name, value); any field of that name from
// upstream is dropped, so only the relay can set it.
Head ResponseForEngine(const Head& upstream, bool refusal, const std::pair<std::string, std::string>& refusalMarker);

// 0 when the status line has none.
int StatusCode(const Head& response);
// The realm="..." of a challenge field, "" when it names none.
std::string ChallengeRealm(std::string_view challenge);
// "Basic " and the base64 of "user:password".
std::string BasicAuthorization(const std::string& userName, const std::string& password);

}  // namespace zivo::engine::relay_http
