// The proxy manager's registration rules with real WebKitWebViews (a display is needed to make
// them; without one the tests are skipped). The manager is process-wide: every test leaves it
// without views, which also ends the manager.
#include <gtest/gtest.h>

#include <webkit/webkit.h>

#include <atomic>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "htmlview/engine/gtk/HTMLViewProxyManager.h"
#include "htmlview/engine/gtk/ProxyRegistration.h"

namespace {

using zivo::engine::gtk::HTMLViewProxyManager;
using zivo::engine::gtk::ProxyRegistration;

bool displayAvailable() {
    static const bool available = gtk_init_check();
    return available;
}

// A web view owned by the test, with a weak pointer that tells when it has been finalized.
class OwnedView {
public:
    OwnedView() : mView(WEBKIT_WEB_VIEW(g_object_ref_sink(webkit_web_view_new()))) {
        g_object_add_weak_pointer(G_OBJECT(mView), reinterpret_cast<gpointer*>(&mAlive));
        mAlive = mView;
    }
    ~OwnedView() {
        if (mAlive) g_object_remove_weak_pointer(G_OBJECT(mAlive), reinterpret_cast<gpointer*>(&mAlive));
        release();
    }
    OwnedView(const OwnedView&) = delete;
    OwnedView& operator=(const OwnedView&) = delete;

    WebKitWebView* get() const { return mView; }
    // Drops the test's own reference; the view lives on only if someone else holds one.
    void release() {
        if (mView) g_object_unref(std::exchange(mView, nullptr));
    }
    bool alive() const { return mAlive != nullptr; }
    bool hasAuthenticateHandler() const {
        const guint signal = g_signal_lookup("authenticate", WEBKIT_TYPE_WEB_VIEW);
        return mAlive && g_signal_has_handler_pending(mAlive, signal, 0, FALSE);
    }

private:
    WebKitWebView* mView;
    WebKitWebView* mAlive = nullptr;
};

class HTMLViewProxyManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!displayAvailable()) GTEST_SKIP() << "no display: web views cannot be created (run under xvfb-run)";
        ASSERT_TRUE(manager()->getWebViewInstances().empty()) << "an earlier test left views registered";
    }

    static HTMLViewProxyManager* manager() { return HTMLViewProxyManager::getHTMLViewProxyManagerInstance(); }
};

TEST_F(HTMLViewProxyManagerTest, AViewIsRegisteredOnceInOrderAndRemovedOnce) {
    OwnedView first, second;
    HTMLViewProxyManager::addWebViewReference(first.get());
    HTMLViewProxyManager::addWebViewReference(second.get());
    HTMLViewProxyManager::addWebViewReference(first.get());
    EXPECT_EQ(manager()->getWebViewInstances(), (std::vector<WebKitWebView*>{first.get(), second.get()}));

    HTMLViewProxyManager::removeWebViewReference(first.get());
    EXPECT_EQ(manager()->getWebViewInstances(), (std::vector<WebKitWebView*>{second.get()}));
    HTMLViewProxyManager::removeWebViewReference(first.get());
    EXPECT_EQ(manager()->getWebViewInstances(), (std::vector<WebKitWebView*>{second.get()}));

    HTMLViewProxyManager::removeWebViewReference(second.get());
    EXPECT_TRUE(manager()->getWebViewInstances().empty());
}

TEST_F(HTMLViewProxyManagerTest, ARegisteredViewIsKeptAliveAndAnsweredUntilRemoved) {
    OwnedView view;
    EXPECT_FALSE(view.hasAuthenticateHandler());
    HTMLViewProxyManager::addWebViewReference(view.get());
    HTMLViewProxyManager::addWebViewReference(view.get());
    EXPECT_TRUE(view.hasAuthenticateHandler());

    view.release();
    ASSERT_TRUE(view.alive()) << "the manager holds no reference of its own";
    WebKitWebView* registered = manager()->getWebViewInstances().at(0);

    HTMLViewProxyManager::removeWebViewReference(registered);
    EXPECT_FALSE(view.alive()) << "registering twice took two references, or removal released none";
}

TEST_F(HTMLViewProxyManagerTest, RemovalDisconnectsTheHandler) {
    OwnedView view;
    HTMLViewProxyManager::addWebViewReference(view.get());
    HTMLViewProxyManager::removeWebViewReference(view.get());
    EXPECT_TRUE(view.alive());
    EXPECT_FALSE(view.hasAuthenticateHandler());
}

TEST_F(HTMLViewProxyManagerTest, RemovingTheLastViewEndsTheManagerWithItsCredentials) {
    OwnedView first, second;
    manager()->setProxyCrdentials("alice", "s3cret");
    HTMLViewProxyManager::addWebViewReference(first.get());
    HTMLViewProxyManager::addWebViewReference(second.get());

    HTMLViewProxyManager::removeWebViewReference(first.get());
    EXPECT_EQ(manager()->getProxyUsername(), std::optional<std::string>("alice"));
    EXPECT_EQ(manager()->getProxyPassword(), std::optional<std::string>("s3cret"));

    HTMLViewProxyManager::removeWebViewReference(second.get());
    EXPECT_EQ(manager()->getProxyUsername(), std::nullopt);
    EXPECT_EQ(manager()->getProxyPassword(), std::nullopt);

    // A new view's creation sets its pair again.
    manager()->setProxyCrdentials("", "");
    HTMLViewProxyManager::addWebViewReference(first.get());
    EXPECT_EQ(manager()->getProxyUsername(), std::optional<std::string>(""));
    HTMLViewProxyManager::removeWebViewReference(first.get());
}

TEST_F(HTMLViewProxyManagerTest, AViewReplacedInItsRegistrationKeepsThePair) {
    OwnedView first, second;
    ProxyRegistration registration;
    registration.join(first.get());
    manager()->setProxyCrdentials("alice", "s3cret");

    // A view's only web view is replaced: the manager never runs out of views on the way.
    registration.replace(second.get());
    EXPECT_EQ(manager()->getWebViewInstances(), (std::vector<WebKitWebView*>{second.get()}));
    EXPECT_FALSE(first.hasAuthenticateHandler());
    EXPECT_EQ(manager()->getProxyUsername(), std::optional<std::string>("alice"));

    registration.leave();
    registration.leave();
    EXPECT_TRUE(manager()->getWebViewInstances().empty());
    EXPECT_EQ(manager()->getProxyUsername(), std::nullopt);
}

TEST_F(HTMLViewProxyManagerTest, RemovalsOfUnknownViewsAndInvalidPointersAreHarmless) {
    OwnedView view, other;
    HTMLViewProxyManager::removeWebViewReference(view.get());
    HTMLViewProxyManager::removeWebViewReference(nullptr);
    HTMLViewProxyManager::addWebViewReference(nullptr);
    // A GObject that is not a web view is not taken.
    GObject* notAView = G_OBJECT(g_object_ref_sink(gtk_label_new("x")));
    HTMLViewProxyManager::addWebViewReference(reinterpret_cast<WebKitWebView*>(notAView));
    g_object_unref(notAView);
    EXPECT_TRUE(manager()->getWebViewInstances().empty());

    HTMLViewProxyManager::addWebViewReference(view.get());
    HTMLViewProxyManager::removeWebViewReference(other.get());  // never registered
    EXPECT_EQ(manager()->getWebViewInstances(), (std::vector<WebKitWebView*>{view.get()}));
    HTMLViewProxyManager::removeWebViewReference(view.get());
}

TEST_F(HTMLViewProxyManagerTest, CredentialsSetOnOtherThreadsWhileTheManagerComesAndGoes) {
    // Other threads hold the instance pointer across the end of the manager: it must stay usable.
    std::atomic<bool> stop{false};
    std::vector<std::thread> setters;
    for (int t = 0; t < 3; ++t) {
        setters.emplace_back([&stop, t] {
            HTMLViewProxyManager* held = HTMLViewProxyManager::getHTMLViewProxyManagerInstance();
            const std::string user = "user-" + std::to_string(t) + std::string(40, 'u');
            const std::string password = "password-" + std::to_string(t) + std::string(40, 'p');
            while (!stop.load()) {
                held->setProxyCrdentials(user, password);
                const std::optional<std::string> read = held->getProxyUsername();
                if (read && read->rfind("user-", 0) != 0) ADD_FAILURE() << "torn user name";
                held = HTMLViewProxyManager::getHTMLViewProxyManagerInstance();
            }
        });
    }
    OwnedView view;
    for (int i = 0; i < 2000; ++i) {
        HTMLViewProxyManager::addWebViewReference(view.get());
        HTMLViewProxyManager::removeWebViewReference(view.get());
    }
    stop.store(true);
    for (std::thread& setter : setters) setter.join();

    EXPECT_TRUE(view.alive());
    EXPECT_FALSE(view.hasAuthenticateHandler());
    // Leave no manager behind.
    HTMLViewProxyManager::addWebViewReference(view.get());
    HTMLViewProxyManager::removeWebViewReference(view.get());
    EXPECT_EQ(manager()->getProxyUsername(), std::nullopt);
}

}  // namespace
