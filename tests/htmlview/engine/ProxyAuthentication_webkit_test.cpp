// Proxy authentication of live views, driven through the library's C ABI as a host drives it. The
// view's proxy comes from the environment as a user's would; the library answers the proxy's
// challenge with the host's pair and never prompts.
//
// WebKit's network process takes the proxy from the environment it inherits when it starts, once
// per process: each test runs in a process of its own under ctest (a second proxy setting in the
// same process skips the test).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/GtkTestWindow.h"
#include "support/StandInHost.h"
#include "support/StrictProxyServer.h"
#include "support/TestHttpServer.h"
#include "support/TinyProxy.h"

namespace zivo::test {
namespace {

constexpr const char* kAppletID = "ZIVO";
constexpr const char* kViewID = "proxy-view";
constexpr const char* kEventName = "ViewEvent";
constexpr const char* kUser = "alice";
constexpr const char* kPassword = "Pr0xy-s3cret";
constexpr const char* kWrongPassword = "not-the-password";
// A hang guard, not a timing expectation.
constexpr auto kDeadline = std::chrono::seconds(60);
constexpr const char* kOwnProcess = "this process already uses another proxy setting; run the test on its own (ctest)";

// `noProxy`: the hosts reached without the proxy.
bool useProxyEnvironment(const std::string& proxyUrl, const std::string& noProxy = "") {
    static std::optional<std::string> chosen;
    if (chosen) return *chosen == proxyUrl;
    chosen = proxyUrl;
    for (const char* name : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY"}) {
        if (proxyUrl.empty()) {
            unsetenv(name);
        } else {
            setenv(name, proxyUrl.c_str(), 1);
        }
    }
    unsetenv("all_proxy");
    unsetenv("ALL_PROXY");
    // Loopback is often exempted; these tests need it proxied.
    setenv("no_proxy", noProxy.c_str(), 1);
    setenv("NO_PROXY", noProxy.c_str(), 1);
    return true;
}

std::string elementText(const std::string& xml, const std::string& name) {
    const std::string open = "<" + name + ">";
    const std::size_t start = xml.find(open);
    if (start == std::string::npos) return "";
    const std::size_t end = xml.find("</" + name + ">", start);
    if (end == std::string::npos) return "";
    return xml.substr(start + open.size(), end - start - open.size());
}

struct Notification {
    std::string status;
    std::string errorCode;
    std::string errorType;
    std::string url;  // urlLoaded or errorURL
};

// Challenges the library let through to the view's own handling, which would be a prompt: the
// observer is connected after the library's handler. It answers as a user dismissing the dialog.
struct PassedChallenges {
    int forProxy = 0;
    int forServer = 0;

    static gboolean observe(WebKitWebView*, WebKitAuthenticationRequest* request, gpointer data) {
        auto* seen = static_cast<PassedChallenges*>(data);
        if (webkit_authentication_request_is_for_proxy(request)) {
            ++seen->forProxy;
        } else {
            ++seen->forServer;
        }
        webkit_authentication_request_authenticate(request, nullptr);
        return TRUE;
    }
};

class ProxyAuthenticationTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!GtkTestWindow::initGtk()) GTEST_SKIP() << "no display: live views need one (run under xvfb-run)";
        host::AppletIdentity identity;
        identity.appletID = kAppletID;
        identity.appletVersion = "2.0";
        identity.appletInstanceID = "zi-proxy";
        ASSERT_TRUE(host.initialize(identity));
        host.reset();
    }

    void TearDown() override {
        if (mWebView && mObserver) g_signal_handler_disconnect(mWebView, mObserver);
        if (mWebView) command("DeleteView", "<data><instanceID>" + std::string(kViewID) + "</instanceID></data>");
        if (mWebView) g_object_unref(mWebView);
        mWindow.reset();
        if (host.loaded()) host.finalize("");
        for (int i = 0; i < 100 && g_main_context_iteration(nullptr, FALSE); ++i) {
        }
    }

    std::string command(const std::string& name, const std::string& xmlData) {
        MessageFields fields = makeMessage(name, xmlData, "Applet");
        fields.targetID = kAppletID;
        fields.sourceID = "Owner";
        fields.sourceVersion = "3.1";
        fields.sourceInstanceID = "owner-7";
        return host.send(fields).reply;
    }

    void setCredentials(const std::string& user, const std::string& password) {
        EXPECT_EQ(command("SetProxyCredentials",
                          "<data><user>" + user + "</user><password>" + password + "</password></data>"),
                  "Success");
    }

    // The view in a window of its own, with the observer of passed-on challenges.
    void createView(const std::string& url) {
        mWindow = std::make_unique<GtkTestWindow>(GtkTestWindow::Container::Box, 400, 300);
        ASSERT_EQ(
            command("CreateView", "<data><instanceID>" + std::string(kViewID) + "</instanceID><parentViewPtr>" +
                                      mWindow->containerPointerText() + "</parentViewPtr><initURL>" + url +
                                      "</initURL><callbackMessageName>" + kEventName + "</callbackMessageName></data>"),
            "Success");
        if (WebKitWebView* view = mWindow->firstWebView()) mWebView = WEBKIT_WEB_VIEW(g_object_ref(view));
        ASSERT_NE(mWebView, nullptr) << "CreateView put no web view into the parent";
        mObserver = g_signal_connect(mWebView, "authenticate", G_CALLBACK(&PassedChallenges::observe), &passed);
    }

    void changeUrl(const std::string& url) {
        EXPECT_EQ(command("ChangeURL", "<data><instanceID>" + std::string(kViewID) + "</instanceID><initURL>" + url +
                                           "</initURL></data>"),
                  "Success");
    }

    // The next load notification, or none when the deadline passes first.
    std::optional<Notification> nextNotification() {
        const auto deadline = std::chrono::steady_clock::now() + kDeadline;
        while (std::chrono::steady_clock::now() < deadline) {
            const std::vector<RecordedMessage> events = host.messagesNamed(kEventName);
            if (events.size() > mSeen) {
                const std::string xml = events[mSeen++].fields.xmlData.value_or("");
                Notification n;
                n.status = elementText(xml, "status");
                n.errorCode = elementText(xml, "errorCode");
                n.errorType = elementText(xml, "errorType");
                n.url = n.status == "success" ? elementText(xml, "urlLoaded") : elementText(xml, "errorURL");
                return n;
            }
            if (!g_main_context_iteration(nullptr, FALSE)) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return std::nullopt;
    }

    void expectPasswordNeverLogged() {
        for (const RecordedLog& line : host.logs()) {
            EXPECT_EQ(line.text.find(kPassword), std::string::npos) << line.text;
            EXPECT_EQ(line.text.find(kWrongPassword), std::string::npos) << line.text;
        }
    }

    StandInHost host;
    PassedChallenges passed;

private:
    std::unique_ptr<GtkTestWindow> mWindow;
    WebKitWebView* mWebView = nullptr;
    gulong mObserver = 0;
    std::size_t mSeen = 0;
};

std::size_t countLines(const std::vector<std::string>& lines, const std::string& wanted) {
    std::size_t count = 0;
    for (const std::string& line : lines) count += line == wanted ? 1 : 0;
    return count;
}

TEST_F(ProxyAuthenticationTest, APageLoadsThroughTinyproxyWithTheHostsPairAndNoPrompt) {
    TinyProxy proxy(kUser, kPassword);
    ASSERT_TRUE(proxy.running());
    if (!useProxyEnvironment(proxy.url())) GTEST_SKIP() << kOwnProcess;
    TestHttpServer server;
    server.addPage("/page", "<html><body>through the proxy</body></html>");
    const std::string page = server.url("/page");

    setCredentials(kUser, kPassword);
    ASSERT_NO_FATAL_FAILURE(createView(page));
    const std::optional<Notification> loaded = nextNotification();
    ASSERT_TRUE(loaded) << "no load notification\n" << proxy.log();
    EXPECT_EQ(loaded->status, "success") << loaded->errorCode;
    EXPECT_EQ(loaded->url, page);

    EXPECT_GE(countLines(proxy.requestLines(), "GET " + page + " HTTP/1.1"), 1U) << "the proxy was not used";
    EXPECT_GE(proxy.forwardedConnections(), 1U);
    EXPECT_EQ(passed.forProxy + passed.forServer, 0) << "a challenge fell through to the view's prompt";
    const std::vector<TestHttpServer::Request> served = server.requestsFor("/page");
    ASSERT_FALSE(served.empty());
    for (const TestHttpServer::Request& request : served) {
        EXPECT_FALSE(request.hasHeader("proxy-authorization")) << "the proxy's pair reached the web server";
    }
    expectPasswordNeverLogged();
}

TEST_F(ProxyAuthenticationTest, TinyproxyRefusingThePairEndsInAnErrorAfterOneAnswer) {
    TinyProxy proxy(kUser, kPassword);
    ASSERT_TRUE(proxy.running());
    if (!useProxyEnvironment(proxy.url())) GTEST_SKIP() << kOwnProcess;
    TestHttpServer server;
    server.addPage("/page", "<html><body>never reached</body></html>");
    const std::string page = server.url("/page");

    setCredentials(kUser, kWrongPassword);
    ASSERT_NO_FATAL_FAILURE(createView(page));
    const std::optional<Notification> failed = nextNotification();
    ASSERT_TRUE(failed) << "no load notification\n" << proxy.log();
    // tinyproxy refuses a wrong pair with 401 and a challenge in its own realm, as a web server
    // would: the library answers it without credentials (no prompt, never the proxy's pair) and
    // reports the proxy's refusal.
    EXPECT_EQ(failed->status, "error");
    EXPECT_EQ(failed->errorCode, "401");
    EXPECT_EQ(failed->errorType, "proxyError");
    EXPECT_EQ(failed->url, page);
    EXPECT_EQ(passed.forProxy + passed.forServer, 0) << "a challenge fell through to the view's prompt";
    // One request to be challenged, one carrying the pair; nothing after the refusal.
    EXPECT_EQ(countLines(proxy.requestLines(), "GET " + page + " HTTP/1.1"), 2U) << proxy.log();
    EXPECT_EQ(proxy.forwardedConnections(), 0U);
    EXPECT_TRUE(server.requests().empty());
    expectPasswordNeverLogged();
}

TEST_F(ProxyAuthenticationTest, ACorrectedPairTakesEffectAfterTinyproxyRefusedTheFirst) {
    TinyProxy proxy(kUser, kPassword);
    ASSERT_TRUE(proxy.running());
    if (!useProxyEnvironment(proxy.url())) GTEST_SKIP() << kOwnProcess;
    TestHttpServer server;
    server.addPage("/page", "<html><body>through the proxy at last</body></html>");
    const std::string page = server.url("/page");

    setCredentials(kUser, kWrongPassword);
    ASSERT_NO_FATAL_FAILURE(createView(page));
    const std::optional<Notification> refused = nextNotification();
    ASSERT_TRUE(refused) << proxy.log();
    EXPECT_EQ(refused->status, "error");
    EXPECT_EQ(refused->errorType, "proxyError");

    // The user types the password again; the next load uses it, without restarting anything.
    setCredentials(kUser, kPassword);
    changeUrl(page);
    std::optional<Notification> next;
    do {
        next = nextNotification();
    } while (next && next->status != "success" && next->errorCode != "-1004");
    ASSERT_TRUE(next) << "no load after the corrected pair\n" << proxy.log();
    EXPECT_EQ(next->status, "success") << next->errorCode;
    EXPECT_EQ(next->url, page);
    EXPECT_GE(proxy.forwardedConnections(), 1U) << proxy.log();
    const std::vector<TestHttpServer::Request> served = server.requestsFor("/page");
    ASSERT_FALSE(served.empty());
    for (const TestHttpServer::Request& request : served) EXPECT_FALSE(request.hasHeader("proxy-authorization"));
    EXPECT_EQ(passed.forProxy + passed.forServer, 0) << "a challenge fell through to the view's prompt";
    expectPasswordNeverLogged();
}

TEST_F(ProxyAuthenticationTest, HttpsThroughTheProxyReportsAnUntrustedCertificateAsTheTlsError) {
    TestHttpServer secure(TestHttpServer::Scheme::Https);
    secure.addPage("/secure", "<html><body>never shown</body></html>");
    TinyProxy proxy(kUser, kPassword, secure.port());
    ASSERT_TRUE(proxy.running());
    if (!useProxyEnvironment(proxy.url())) GTEST_SKIP() << kOwnProcess;
    const std::string page = secure.url("/secure");

    setCredentials(kUser, kPassword);
    ASSERT_NO_FATAL_FAILURE(createView(page));
    const std::optional<Notification> failed = nextNotification();
    ASSERT_TRUE(failed) << proxy.log();
    EXPECT_EQ(failed->status, "error");
    EXPECT_EQ(failed->errorCode, "-1200");
    EXPECT_EQ(failed->errorType, "networkError");
    EXPECT_EQ(failed->url, page);
    // The tunnel was opened with the host's pair; the certificate was not accepted.
    EXPECT_GE(countLines(proxy.requestLines(), "CONNECT 127.0.0.1:" + std::to_string(secure.port()) + " HTTP/1.1"), 1U)
        << proxy.log();
    EXPECT_GE(proxy.forwardedConnections(), 1U) << proxy.log();
    EXPECT_TRUE(secure.requests().empty()) << "the page was fetched over a certificate nobody trusts";
    EXPECT_EQ(passed.forProxy + passed.forServer, 0) << "a challenge fell through to the view's prompt";
    expectPasswordNeverLogged();
}

TEST_F(ProxyAuthenticationTest, AProxyRejectingThePairIsAnsweredOnceAndTheLoadEndsInAnError) {
    StrictProxyServer proxy(kUser, kPassword);
    ASSERT_NE(proxy.port(), 0);
    if (!useProxyEnvironment(proxy.url())) GTEST_SKIP() << kOwnProcess;
    // Nothing listens there: only the proxy can answer.
    const std::string page = "http://127.0.0.1:" + std::to_string(TestHttpServer::closedPort()) + "/page";

    setCredentials(kUser, kWrongPassword);
    ASSERT_NO_FATAL_FAILURE(createView(page));
    const std::optional<Notification> failed = nextNotification();
    ASSERT_TRUE(failed) << "no load notification: the rejected pair may be offered over and over";
    EXPECT_EQ(failed->status, "error");
    EXPECT_EQ(failed->errorCode, "407");
    EXPECT_EQ(failed->errorType, "networkError");
    EXPECT_EQ(failed->url, page);

    const std::vector<StrictProxyServer::Attempt> attempts = proxy.attempts();
    ASSERT_EQ(attempts.size(), 1U) << "the rejected pair was offered again";
    EXPECT_EQ(attempts[0].userName, kUser);
    EXPECT_EQ(attempts[0].password, kWrongPassword);
    EXPECT_EQ(attempts[0].url, page);
    EXPECT_TRUE(proxy.served().empty());
    EXPECT_EQ(passed.forProxy + passed.forServer, 0) << "a challenge fell through to the view's prompt";
    expectPasswordNeverLogged();
}

TEST_F(ProxyAuthenticationTest, APairReplacedAfterTheProxyChangedItsOwnIsOfferedOnce) {
    StrictProxyServer proxy(kUser, kPassword);
    ASSERT_NE(proxy.port(), 0);
    if (!useProxyEnvironment(proxy.url())) GTEST_SKIP() << kOwnProcess;
    const std::string base = "http://127.0.0.1:" + std::to_string(TestHttpServer::closedPort());

    setCredentials(kUser, kPassword);
    ASSERT_NO_FATAL_FAILURE(createView(base + "/first"));
    const std::optional<Notification> first = nextNotification();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->status, "success") << first->errorCode;

    // The proxy's password changes, and the host hands over the new one.
    const std::string rotated = "rotated-s3cret";
    proxy.setAcceptedPair(kUser, rotated);
    setCredentials(kUser, rotated);
    changeUrl(base + "/second");
    const std::optional<Notification> second = nextNotification();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->status, "success") << second->errorCode;
    EXPECT_EQ(second->url, base + "/second");

    const std::vector<StrictProxyServer::Attempt> attempts = proxy.attempts();
    ASSERT_FALSE(attempts.empty());
    EXPECT_TRUE(attempts.back().accepted);
    EXPECT_EQ(attempts.back().password, rotated);
    std::size_t withRotated = 0;
    for (const StrictProxyServer::Attempt& attempt : attempts) withRotated += attempt.password == rotated ? 1 : 0;
    EXPECT_EQ(withRotated, 1U);
    EXPECT_EQ(passed.forProxy + passed.forServer, 0);
}

TEST_F(ProxyAuthenticationTest, ThePairGoesToTheProxyOnlyNeverToAServerReachedWithoutIt) {
    TinyProxy proxy(kUser, kPassword);
    ASSERT_TRUE(proxy.running());
    if (!useProxyEnvironment(proxy.url(), "127.0.0.2")) GTEST_SKIP() << kOwnProcess;
    // tinyproxy reaches 127.0.0.1 only: whatever is served from 127.0.0.2 came straight from there.
    TestHttpServer direct(TestHttpServer::Scheme::Http, "127.0.0.2");
    ASSERT_NE(direct.port(), 0);
    direct.addPage("/image.png", "not really an image", 200, "image/png");
    direct.addPage("/frame", "<html><body><img src=\"/image.png?in-frame\"></body></html>");
    direct.addPage("/next", "<html><body>reached without the proxy</body></html>");
    const std::string next = direct.url("/next");
    TestHttpServer proxied;
    proxied.addPage("/page", "<html><body><img src=\"" + direct.url("/image.png") + "\"><iframe src=\"" +
                                 direct.url("/frame") + "\"></iframe><script>addEventListener('load', () => " +
                                 "{ location.href = '" + next + "'; });</script></body></html>");
    const std::string page = proxied.url("/page");

    setCredentials(kUser, kPassword);
    ASSERT_NO_FATAL_FAILURE(createView(page));
    std::optional<Notification> loaded;
    do {
        loaded = nextNotification();
    } while (loaded && !(loaded->status == "success" && loaded->url == next) && loaded->status != "error");
    ASSERT_TRUE(loaded) << "the page did not go on to " << next << "\n" << proxy.log();
    EXPECT_EQ(loaded->status, "success") << loaded->errorCode << " " << loaded->url;

    EXPECT_GE(countLines(proxy.requestLines(), "GET " + page + " HTTP/1.1"), 1U) << "the proxy was not used";
    EXPECT_GE(proxy.forwardedConnections(), 1U) << proxy.log();
    for (const char* path : {"/image.png", "/frame", "/next"}) {
        EXPECT_FALSE(direct.requestsFor(path).empty()) << path << " was not loaded";
    }
    for (const TestHttpServer::Request& request : direct.requests()) {
        EXPECT_FALSE(request.hasHeader("proxy-authorization")) << "the proxy's pair reached " << request.path;
        EXPECT_FALSE(request.hasHeader("authorization")) << request.path;
    }
    for (const TestHttpServer::Request& request : proxied.requests()) {
        EXPECT_FALSE(request.hasHeader("proxy-authorization")) << "the proxy's pair reached " << request.path;
    }
    EXPECT_EQ(passed.forProxy + passed.forServer, 0) << "a challenge fell through to the view's prompt";
    expectPasswordNeverLogged();
}

TEST_F(ProxyAuthenticationTest, AProxyThatCannotBeReachedIsReportedAsTheProxysFailure) {
    // The relay stands between the view and the proxy: the view must still learn that the proxy is
    // not there, not that its own connection was answered.
    const std::string proxyUrl = "http://127.0.0.1:" + std::to_string(TestHttpServer::closedPort());
    if (!useProxyEnvironment(proxyUrl)) GTEST_SKIP() << kOwnProcess;
    const std::string page = "http://127.0.0.1:" + std::to_string(TestHttpServer::closedPort()) + "/page";

    setCredentials(kUser, kPassword);
    ASSERT_NO_FATAL_FAILURE(createView(page));
    const std::optional<Notification> failed = nextNotification();
    ASSERT_TRUE(failed) << "no load notification";
    EXPECT_EQ(failed->status, "error");
    EXPECT_EQ(failed->errorCode, "-1004");
    EXPECT_EQ(failed->errorType, "proxyError");
    EXPECT_EQ(failed->url, page);
    EXPECT_EQ(passed.forProxy + passed.forServer, 0);
}

TEST_F(ProxyAuthenticationTest, WithoutAProxyThePairNeverReachesTheWebServer) {
    if (!useProxyEnvironment("")) GTEST_SKIP() << kOwnProcess;
    TestHttpServer server;
    server.addPage("/image.png", "not really an image", 200, "image/png");
    server.addPage("/direct", "<html><body><img src=\"/image.png\"></body></html>");
    const std::string page = server.url("/direct");

    setCredentials(kUser, kPassword);
    ASSERT_NO_FATAL_FAILURE(createView(page));
    const std::optional<Notification> loaded = nextNotification();
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->status, "success") << loaded->errorCode;

    const std::vector<TestHttpServer::Request> requests = server.requests();
    ASSERT_FALSE(requests.empty());
    for (const TestHttpServer::Request& request : requests) {
        EXPECT_FALSE(request.hasHeader("proxy-authorization")) << request.path;
        EXPECT_FALSE(request.hasHeader("authorization")) << request.path;
    }
    EXPECT_EQ(passed.forProxy + passed.forServer, 0);
}

}  // namespace
}  // namespace zivo::test
