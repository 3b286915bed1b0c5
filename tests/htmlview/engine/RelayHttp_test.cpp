// The relay's HTTP rules: which requests it takes, and that the proxy's pair is only ever on a hop
// to the proxy and never in what the engine gets back.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "htmlview/engine/RelayHttp.h"

namespace {

using namespace zivo::engine::relay_http;

// A head that does not parse is reported with its text, and the caller gets an empty Head instead
// of an empty optional to read from. EXPECT_TRUE is used because the ASSERT forms return without a
// value, which a function returning a Head cannot do.
Head head(const std::string& text) {
    const std::optional<Head> parsed = ParseHead(text);
    EXPECT_TRUE(parsed) << text;
    return parsed.value_or(Head{});
}

// Every row is sent with "Host: x", so a row that is taken shows that host and port come from the
// request line and not from the Host field.
TEST(RelayHttp, TakesConnectAndAbsoluteHttpTargetsOnly) {
    const struct {
        const char* requestLine;
        bool taken;
        bool tunnel;
        // IPv6 literals lose their brackets here, "[::1]:81" giving "::1", while lookupUri keeps
        // them.
        const char* host;
        // An http target without a port gets 80. CONNECT has no such default: without a port it is
        // refused, as are port 0 and 99999, which does not fit the type.
        uint16_t port;
        const char* originForm;
        const char* lookupUri;
    } cases[] = {
        {"GET http://127.0.0.2:8080/a/b?c=d HTTP/1.1", true, false, "127.0.0.2", 8080, "/a/b?c=d",
         "http://127.0.0.2:8080/a/b?c=d"},
        {"POST http://example.test HTTP/1.1", true, false, "example.test", 80, "/", "http://example.test"},
        {"GET http://example.test?q HTTP/1.1", true, false, "example.test", 80, "/?q", "http://example.test?q"},
        {"GET http://[::1]:81/ HTTP/1.1", true, false, "::1", 81, "/", "http://[::1]:81/"},
        {"CONNECT 127.0.0.1:443 HTTP/1.1", true, true, "127.0.0.1", 443, "", "https://127.0.0.1:443"},
        {"CONNECT [::1]:8443 HTTP/1.1", true, true, "::1", 8443, "", "https://[::1]:8443"},
        {"CONNECT example.test HTTP/1.1", false, false, "", 0, "", ""},
        {"GET /relative HTTP/1.1", false, false, "", 0, "", ""},
        {"GET https://example.test/ HTTP/1.1", false, false, "", 0, "", ""},
        {"GET ftp://example.test/ HTTP/1.1", false, false, "", 0, "", ""},
        {"GET http://user@example.test/ HTTP/1.1", false, false, "", 0, "", ""},
        {"GET http://example.test:0/ HTTP/1.1", false, false, "", 0, "", ""},
        {"GET http://example.test:99999/ HTTP/1.1", false, false, "", 0, "", ""},
        {"GET http://example.test/ SPDY/3", false, false, "", 0, "", ""},
        {"GET http://example.test/", false, false, "", 0, "", ""},
    };
    for (const auto& c : cases) {
        // The refusals must come from ParseTarget: head() would fail the test if ParseHead turned
        // a row down. Even a start line with no version, or with SPDY/3, therefore parses as a
        // head first.
        const std::optional<Target> target = ParseTarget(head(std::string(c.requestLine) + "\r\nHost: x\r\n\r\n"));
        ASSERT_EQ(target.has_value(), c.taken) << c.requestLine;
        // Refused rows have no target, so their remaining columns are only fillers.
        if (!target) continue;
        EXPECT_EQ(target->tunnel, c.tunnel) << c.requestLine;
        EXPECT_EQ(target->host, c.host) << c.requestLine;
        EXPECT_EQ(target->port, c.port) << c.requestLine;
        EXPECT_EQ(target->originForm, c.originForm) << c.requestLine;
        EXPECT_EQ(target->lookupUri, c.lookupUri) << c.requestLine;
    }
}

TEST(RelayHttp, MalformedHeadsAreNotTaken) {
    // One defect each: no text at all, an empty start line, a line without a colon, a field with
    // an empty name, and a line starting with a space, the old way of continuing the field above.
    for (const char* text :
         {"", "\r\n\r\n", "GET http://a/ HTTP/1.1\r\nno colon\r\n\r\n",
          "GET http://a/ HTTP/1.1\r\n: empty name\r\n\r\n", "GET http://a/ HTTP/1.1\r\n folded: line\r\n\r\n"}) {
        EXPECT_FALSE(ParseHead(text)) << text;
    }
    // The last field line has ended but the blank line has not come, so the caller has to read on.
    EXPECT_EQ(HeadEnd("GET / HTTP/1.1\r\nHost: a\r\n"), std::string::npos);
    // The result is the offset just past the blank line, where the body starts: 14 characters of
    // request line plus two CRLF pairs make 18.
    EXPECT_EQ(HeadEnd("GET / HTTP/1.1\r\n\r\nbody"), 18U);
}

TEST(RelayHttp, ThePairIsOnlyOnAHopToTheProxy) {
    // The engine sends a proxy-authorization of its own, in lower case. It must not reach any hop,
    // so the rows without a sent pair also check that the name is matched whatever its case.
    const Head fromEngine = head(
        "GET http://127.0.0.2:8080/img?x HTTP/1.1\r\nHost: 127.0.0.2:8080\r\nproxy-authorization: Basic "
        "ZW5naW5lOnBhaXI=\r\nProxy-Connection: keep-alive\r\nConnection: keep-alive\r\nAccept: */*\r\n\r\n");
    const Target target = ParseTarget(fromEngine).value();
    const std::string pair = BasicAuthorization("alice", "s3cret");
    const struct {
        bool toProxy;
        // What the caller offers for the hop. Offering it is not enough: the first row offers the
        // pair on a direct hop and expects it to be left out.
        std::optional<std::string> authorization;
        // A direct hop gets the origin form, "/img?x"; a proxy needs the absolute URL to know
        // where to forward the request.
        const char* requestLine;
        std::optional<std::string> sentAuthorization;
    } cases[] = {
        {false, pair, "GET /img?x HTTP/1.1", std::nullopt},
        {false, std::nullopt, "GET /img?x HTTP/1.1", std::nullopt},
        {true, std::nullopt, "GET http://127.0.0.2:8080/img?x HTTP/1.1", std::nullopt},
        {true, pair, "GET http://127.0.0.2:8080/img?x HTTP/1.1", pair},
    };
    for (const auto& c : cases) {
        const Head next = NextHopRequest(fromEngine, target, c.toProxy, c.authorization);
        EXPECT_EQ(next.startLine, c.requestLine);
        // With the pair on a proxy hop this must be the relay's own value, not the one the engine
        // sent.
        EXPECT_EQ(next.field("Proxy-Authorization"), c.sentAuthorization) << "to proxy: " << c.toProxy;
        EXPECT_EQ(next.field("Proxy-Connection"), std::nullopt);
        // The engine's keep-alive is replaced, so the next hop is told to end the connection after
        // its response. Host and Accept pass through unchanged.
        EXPECT_EQ(next.field("Connection"), std::optional<std::string>("close"));
        EXPECT_EQ(next.field("Host"), std::optional<std::string>("127.0.0.2:8080"));
        EXPECT_EQ(next.field("Accept"), std::optional<std::string>("*/*"));
    }
    // The Basic scheme is the Base64 of user, colon and password. "alice:s3cret" is 12 bytes, so
    // it takes 16 characters and needs no padding.
    EXPECT_EQ(pair, "Basic YWxpY2U6czNjcmV0");
}

// The exception to "Connection: close": an upgrade needs its Connection and Upgrade fields in both
// directions, or the two ends would not agree to switch protocols.
TEST(RelayHttp, AProtocolSwitchKeepsItsConnection) {
    const Head fromEngine = head(
        "GET http://127.0.0.1:9/socket HTTP/1.1\r\nHost: 127.0.0.1:9\r\nConnection: Upgrade\r\nUpgrade: "
        "websocket\r\n\r\n");
    const Head next = NextHopRequest(fromEngine, ParseTarget(fromEngine).value(), false, std::nullopt);
    EXPECT_EQ(next.field("Connection"), std::optional<std::string>("Upgrade"));
    EXPECT_EQ(next.field("Upgrade"), std::optional<std::string>("websocket"));
    const std::pair<std::string, std::string> marker{"X-Refused", "token"};
    // A 101 answer is the response side of the same exception; compare the 200 row of the next
    // test, whose keep-alive does become close.
    const Head switched = ResponseForEngine(
        head("HTTP/1.1 101 Switching Protocols\r\nConnection: Upgrade\r\nUpgrade: websocket\r\n\r\n"), false, marker);
    EXPECT_EQ(switched.field("Connection"), std::optional<std::string>("Upgrade"));
    EXPECT_EQ(switched.field("Upgrade"), std::optional<std::string>("websocket"));
}

// The marker tells the engine's side that a refusal is the relay's own, so an upstream server must
// not be able to set it. Both directions are covered: a forged value gives way to the real one on
// a refusal, and even the right token is dropped from an ordinary response.
TEST(RelayHttp, TheEngineNeverGetsAProxyChallengeAndOnlyTheRelayMarksARefusal) {
    const std::pair<std::string, std::string> marker{"X-Refused", "token"};
    const struct {
        const char* response;
        // Passed in by the caller, not derived from the status: the same 407 appears once with
        // false and once with true.
        bool refusal;
        // True only for the site's own 401 that is not a refusal. That challenge belongs to the
        // engine; with refusal set, WWW-Authenticate is removed.
        bool keepsServerChallenge;
    } cases[] = {
        {"HTTP/1.1 407 Proxy Authentication Required\r\nProxy-Authenticate: Basic realm=\"p\"\r\n\r\n", false, false},
        {"HTTP/1.1 407 Proxy Authentication Required\r\nProxy-Authenticate: Basic realm=\"p\"\r\n\r\n", true, false},
        {"HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"p\"\r\nX-Refused: forged\r\n\r\n", true, false},
        {"HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"site\"\r\nx-refused: token\r\n\r\n", false,
         true},
        {"HTTP/1.1 200 OK\r\nConnection: keep-alive\r\nKeep-Alive: timeout=5\r\nContent-Length: 3\r\n\r\n", false,
         false},
    };
    for (const auto& c : cases) {
        const Head upstream = head(c.response);
        const Head forEngine = ResponseForEngine(upstream, c.refusal, marker);
        // The status line is left alone, even for a 407; only fields are changed.
        EXPECT_EQ(forEngine.startLine, upstream.startLine);
        EXPECT_EQ(forEngine.field("Proxy-Authenticate"), std::nullopt) << c.response;
        EXPECT_EQ(forEngine.field("Connection"), std::optional<std::string>("close"));
        EXPECT_EQ(forEngine.field("Keep-Alive"), std::nullopt);
        // The fourth row sends the field as "x-refused", so removal must ignore case too.
        EXPECT_EQ(forEngine.field("X-Refused"), c.refusal ? std::optional<std::string>("token") : std::nullopt)
            << c.response;
        EXPECT_EQ(forEngine.field("WWW-Authenticate").has_value(), c.keepsServerChallenge) << c.response;
    }
}

TEST(RelayHttp, StatusAndRealmAreRead) {
    EXPECT_EQ(StatusCode(head("HTTP/1.1 407 Proxy Authentication Required\r\n\r\n")), 407);
    // The reason phrase may be missing, and HTTP/1.0 is read like 1.1.
    EXPECT_EQ(StatusCode(head("HTTP/1.0 200\r\n\r\n")), 200);
    // Zero stands for no usable status: here the line does not start with an HTTP version, below
    // the code is not all digits.
    EXPECT_EQ(StatusCode(head("ICY 200 OK\r\n\r\n")), 0);
    EXPECT_EQ(StatusCode(head("HTTP/1.1 2x0 OK\r\n\r\n")), 0);
    const struct {
        const char* challenge;
        // Empty when the challenge names no realm. The parameter may follow others, may be
        // unquoted and then ends at the comma, and must match as a whole name, so "xrealm" does
        // not count.
        const char* realm;
    } realms[] = {
        {"Basic realm=\"Tinyproxy\"", "Tinyproxy"},
        {"Basic charset=\"UTF-8\", realm=\"a b\"", "a b"},
        {"Basic realm=plain, charset=x", "plain"},
        {"Basic xrealm=\"no\"", ""},
        {"Basic", ""},
    };
    for (const auto& r : realms) EXPECT_EQ(ChallengeRealm(r.challenge), r.realm) << r.challenge;
}

}  // namespace
