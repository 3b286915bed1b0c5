// What the owner applet hears of a live view's loads: completion of every frame, and the failures
// and HTTP statuses the view classifies into errors and warnings.
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "htmlview/engine/gtk/LiveViewFixture.h"

namespace zivo::test {
namespace {

using LoadNotifications = LiveViewFixture;

// The view starts at an address that redirects, so the test also shows that the final URL is
// reported and the redirect itself is not.
TEST_F(LoadNotifications, EveryFrameThatFinishesIsReported) {
    server.addPage("/child", page("child"));
    server.addPage("/page", page("<iframe src='/child'></iframe>"));
    server.addRedirect("/moved", "/page");
    ASSERT_EQ(createView("view-1", server.url("/moved")), "Success");
    ASSERT_TRUE(waitForLoad(server.url("/page")));

    // The child frame finishes first; the redirect's target is the page's URL.
    std::vector<std::string> urls;
    for (const Notification& n : notifications()) urls.push_back(n.status + " " + n.urlLoaded);
    // The order is fixed: a page's load completes only after its iframes have loaded. Comparing
    // the whole list also rules out a third notification.
    EXPECT_EQ(urls, (std::vector<std::string>{"success " + server.url("/child"), "success " + server.url("/page")}));
    for (const Notification& n : notifications()) EXPECT_EQ(n.browserInstanceID, "view-1");
}

struct FailureCase {
    const char* name;
    std::function<std::string(TestHttpServer&)> setUp;  // answers the URL the view starts with
    const char* status;                                 // the one notification expected besides loads
    // Null where the row does not keep the URL, because its closed port is picked inside setUp. An
    // error is then checked against the URL the view started with; a warning's URL goes unchecked.
    std::function<std::string(TestHttpServer&)> failingUrl;
    const char* errorCode;
    const char* errorType;
};

// Failures of the page itself are errors, those of something it loads are warnings. A refused
// connection is a proxyError in both places, while an HTTP status is a networkError, even 401.
const FailureCase kFailures[] = {
    {"refused main connection",
     [](TestHttpServer&) { return "http://127.0.0.1:" + std::to_string(TestHttpServer::closedPort()) + "/"; }, "error",
     nullptr, "-1004", "proxyError"},
    {"404 page",
     [](TestHttpServer& s) {
         s.addPage("/gone", page("not here"), 404);
         return s.url("/gone");
     },
     "error", [](TestHttpServer& s) { return s.url("/gone"); }, "404", "networkError"},
    {"404 image",
     [](TestHttpServer& s) {
         s.addPage("/page", page("<img src='/missing.png'>"));
         return s.url("/page");
     },
     "warning", [](TestHttpServer& s) { return s.url("/missing.png"); }, "404", "networkError"},
    {"refused image",
     [](TestHttpServer& s) {
         s.addPage("/page",
                   page("<img src='http://127.0.0.1:" + std::to_string(TestHttpServer::closedPort()) + "/i.png'>"));
         return s.url("/page");
     },
     "warning", nullptr, "-1004", "proxyError"},
    {"401 script",
     [](TestHttpServer& s) {
         s.addPage("/locked.js", "", 401, "text/javascript");
         s.addPage("/page", page("<script src='/locked.js'></script>"));
         return s.url("/page");
     },
     "warning", [](TestHttpServer& s) { return s.url("/locked.js"); }, "401", "networkError"},
};

// GoogleTest finds this by argument lookup and prints the row's name; without it a failure would
// show the struct's raw bytes.
void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }

// The fixture already brings GoogleTest's Test base, so only the parameter interface is added;
// TestWithParam would bring a second one.
class LoadFailures : public LiveViewFixture, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(LoadFailures, AreClassified) {
    const FailureCase& c = GetParam();
    // Must run before the view is created, as it registers the pages that the view requests at
    // once.
    const std::string url = c.setUp(server);
    ASSERT_EQ(createView("view-1", url), "Success");
    ASSERT_TRUE(GtkTestWindow::runUntil([&] { return !notificationsWithStatus(c.status).empty(); }));
    // Whatever else there is to come (the page's own load) comes before the view settles.
    const bool isError = std::string(c.status) == "error";
    // With a warning the page itself still loads, so its completion is awaited before counting. An
    // error may have no load to wait for.
    if (!isError) {
        ASSERT_TRUE(waitForLoad(url));
    }

    const std::vector<Notification> reported = notificationsWithStatus(c.status);
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0].errorCode, c.errorCode);
    EXPECT_EQ(reported[0].errorType, c.errorType);
    if (c.failingUrl) {
        EXPECT_EQ(reported[0].errorURL, c.failingUrl(server));
    } else if (isError) {
        EXPECT_EQ(reported[0].errorURL, url);
    }
    EXPECT_EQ(notificationsWithStatus(isError ? "warning" : "error").size(), 0u);
    // A page that failed to load is not reported as loaded, and no error page of the engine's own appears.
    if (isError && c.errorCode != std::string("404")) {
        EXPECT_FALSE(loaded(url));
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, LoadFailures, ::testing::ValuesIn(kFailures),
                         [](const ::testing::TestParamInfo<FailureCase>& info) {
                             // Test names may hold only letters, digits and underscores, so "404
                             // page" becomes "404_page". The cast is needed because isalnum is
                             // undefined for negative char values.
                             std::string name = info.param.name;
                             for (char& ch : name) {
                                 if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             }
                             return name;
                         });

// Checks the boundary on a live view, for the page and for an image in it: 400 is the highest
// status that stays silent.
TEST_F(LoadNotifications, StatusesUpTo400ReportNothing) {
    server.addPage("/bad.png", "", 400, "image/png");
    server.addPage("/page", page("<img src='/bad.png'>"), 400);
    ASSERT_EQ(createView("view-1", server.url("/page")), "Success");
    ASSERT_TRUE(waitForLoad(server.url("/page")));
    // Without this the test would also pass if the image had never been requested.
    ASSERT_EQ(server.requestsFor("/bad.png").size(), 1u);
    EXPECT_TRUE(notificationsWithStatus("error").empty());
    EXPECT_TRUE(notificationsWithStatus("warning").empty());
}

TEST_F(LoadNotifications, ACancelledPageLoadIsAWarning) {
    // The server holds back its answer, which keeps the first load unfinished until the view is
    // sent elsewhere.
    server.addHeldPage("/slow", "<html></html>");
    server.addPage("/next", page("next"));
    ASSERT_EQ(createView("view-1", server.url("/slow")), "Success");
    // The request must have reached the server first, so that ChangeURL interrupts a load that is
    // really under way.
    ASSERT_TRUE(GtkTestWindow::runUntil([&] { return !server.requestsFor("/slow").empty(); }));
    ASSERT_EQ(viewCommand("ChangeURL", "view-1", "<initURL>" + server.url("/next") + "</initURL>"), "Success");
    ASSERT_TRUE(waitForLoad(server.url("/next")));

    const std::vector<Notification> warnings = notificationsWithStatus("warning");
    // The interrupted load gives exactly one report, -999 for the old URL. It is a warning
    // although the page itself failed, because leaving a page is not a failure the owner has to
    // handle.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].errorCode, "-999");
    EXPECT_EQ(warnings[0].errorType, "networkError");
    EXPECT_EQ(warnings[0].errorURL, server.url("/slow"));
    EXPECT_TRUE(notificationsWithStatus("error").empty());
    EXPECT_FALSE(loaded(server.url("/slow")));
}

}  // namespace
}  // namespace zivo::test
