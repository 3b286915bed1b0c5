// What a live view's requests carry: the Origin its creation record asks for, and never the
// proxy's credentials unless a proxy asks for them.
#include <string>

#include "htmlview/engine/gtk/DirectView.h"
#include "htmlview/engine/gtk/LiveViewFixture.h"

namespace zivo::test {
namespace {

using RequestHeaders = LiveViewFixture;

TEST_F(RequestHeaders, OriginForFileSystemReplacesAMissingOrigin) {
    server.addPage("/img.png", "", 200, "image/png");
    server.addPage("/post", "ok", 200, "text/plain");
    server.addPage("/page", page("<img src='/img.png'><script>"
                                 "fetch('/post', { method: 'POST', body: 'x' }).then(function () {"
                                 "  JSObject.logInfo('posted'); });</script>"));
    const struct {
        const char* originForFileSystem;
        const char* pageOrigin;  // "" : no header at all
        const char* imageOrigin;
    } cases[] = {
        {"https://app.example", "https://app.example", "https://app.example"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        host.reset();
        DirectView direct;
        NorvUtils::UIUtils::HtmlViewInitData data = direct.initData(window->container(), server.url("/page"));
        data.originForFileSystem = c.originForFileSystem;
        ASSERT_TRUE(direct.view().createHtmlView(data));
        ASSERT_TRUE(waitForPageLog("posted")) << c.originForFileSystem;
        ASSERT_TRUE(GtkTestWindow::runUntil([&] { return direct.loaded(server.url("/page")); }));

        const auto pages = server.requestsFor("/page");
        const auto images = server.requestsFor("/img.png");
        const auto posts = server.requestsFor("/post");
        ASSERT_FALSE(pages.empty());
        ASSERT_FALSE(images.empty());
        ASSERT_FALSE(posts.empty());
        EXPECT_EQ(pages.back().header("Origin"), c.pageOrigin) << c.originForFileSystem;
        EXPECT_EQ(pages.back().hasHeader("Origin"), *c.pageOrigin != 0);
        EXPECT_EQ(images.back().header("Origin"), c.imageOrigin) << c.originForFileSystem;
        // An origin of another scheme than "file:" is kept.
        EXPECT_EQ(posts.back().header("Origin"), server.origin()) << c.originForFileSystem;
        direct.view().deleteHtmlView();
    }
}

TEST_F(RequestHeaders, ProxyCredentialsAreNeverSentAheadOfAChallenge) {
    ASSERT_EQ(command("SetProxyCredentials", "<data><user>alice</user><password>secret</password></data>"), "Success");
    server.addPage("/img.png", "", 200, "image/png");
    server.addPage("/page", page("<img src='/img.png'>"));
    ASSERT_EQ(createView("view-1", server.url("/page")), "Success");
    ASSERT_TRUE(waitForLoad(server.url("/page")));
    ASSERT_EQ(server.requests().size(), 2u);
    for (const TestHttpServer::Request& request : server.requests()) {
        EXPECT_FALSE(request.hasHeader("Proxy-Authorization")) << request.path;
        EXPECT_FALSE(request.hasHeader("Authorization")) << request.path;
    }
}

}  // namespace
}  // namespace zivo::test
