// An HTTP server for web view tests: a SoupServer on a free loopback port, serving on a thread of its
// own so that pages arrive whatever the test's thread is doing. Pages, statuses, redirects and slow
// answers are set up by path; every request is recorded with its headers.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace zivo::test {

class TestHttpServer {
public:
    struct Request {
        std::string method;
        std::string path;
        std::map<std::string, std::string> headers;  // names in lower case

        // "" when the header was not sent.
        std::string header(const std::string& name) const;
        bool hasHeader(const std::string& name) const;
    };

    enum class Scheme { Http, Https };

    // Listens on `address`, a loopback address; a failure to listen is reported as a test failure
    // (port() is then 0). Https serves with a self-signed certificate for 127.0.0.1 that no client
    // trusts.
    explicit TestHttpServer(Scheme scheme = Scheme::Http, const std::string& address = "127.0.0.1");
    ~TestHttpServer();
    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;

    // Unknown paths are answered 404 with an empty body.
    void addPage(const std::string& path, const std::string& body, unsigned status = 200,
                 const std::string& contentType = "text/html; charset=utf-8");
    void addRedirect(const std::string& path, const std::string& location, unsigned status = 302);
    // Answered after `delayMs`; the page is served as addPage would.
    void addSlowPage(const std::string& path, unsigned delayMs, const std::string& body = "<html></html>",
                     unsigned status = 200, const std::string& contentType = "text/html; charset=utf-8");
    // Answered only once releaseHeldPages() is called: a resource that stays under way for as long
    // as the test needs, however slow the machine.
    void addHeldPage(const std::string& path, const std::string& body, unsigned status = 200,
                     const std::string& contentType = "text/html; charset=utf-8");
    // Answers the requests for held pages that wait, and from now on answers them at once.
    void releaseHeldPages();

    uint16_t port() const;
    // "http://ADDRESS:PORT" (or https) followed by the path.
    std::string url(const std::string& path) const;
    // "http://ADDRESS:PORT" (or https)
    std::string origin() const;

    std::vector<Request> requests() const;
    std::vector<Request> requestsFor(const std::string& path) const;

    // A loopback port on which nothing listens: held by this process, so no server takes it.
    static uint16_t closedPort();

private:
    struct Impl;
    std::unique_ptr<Impl> mImpl;
};

}  // namespace zivo::test
