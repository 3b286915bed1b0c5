// Live web views driven through the library's C ABI by the stand-in host, in a GTK window of the
// test's own, with pages from an in-process HTTP server. The test's thread is the host's main thread.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "support/GtkTestWindow.h"
#include "support/StandInHost.h"
#include "support/TestHttpServer.h"

namespace zivo::test {

// Tests built on this fixture send XML commands to the library through a host object and read back
// what the host recorded. A command's reply is returned directly, while load results come later as
// recorded messages named kViewEvent, so a test issues a command and then runs the GTK loop until
// the expected record appears. The query methods rebuild their results from the host's records on
// every call and cache nothing. Setup has to open the window before any view is created, because a
// view is given the window's container as its parent.
inline constexpr const char* kAppletID = "ZIVO";
inline constexpr const char* kAppletVersion = "2.0";
inline constexpr const char* kAppletInstanceID = "zi-1";
inline constexpr const char* kViewEvent = "ViewEvent";
// The applet that sends the tests' view messages, unless a test names another.
inline constexpr const char* kOwnerID = "Owner";

// The page side of the bridge every test page uses: send(message, xmlData) relays a command to
// the owner applet.
inline const char* const kPageHelpers =
    "<script>\n"
    "function send(message, xmlData) {\n"
    "  return JSObject.messageFromHtml('first', '<command><targetType>Applet</targetType>"
    "<targetID>Owner</targetID><message>' + message + '</message><xmlData>' + xmlData +"
    " '</xmlData></command>');\n"
    "}\n"
    "</script>\n";

inline std::string page(const std::string& body) {
    return std::string("<!DOCTYPE html><html><head>") + kPageHelpers + "</head><body>" + body + "</body></html>";
}

// One <loadDetails/> notification as the owner applet receives it.
struct Notification {
    std::string status;
    // Kept as text in the form the XML carries, so tests compare it with "-1004" or "404"; it is
    // empty when the element is absent.
    std::string errorCode;
    std::string errorType;
    std::string browserInstanceID;
    std::string urlLoaded;
    std::string errorURL;
    std::string owner;  // the applet it went to
};

// Plain text search for the first <name>…</name> pair, without decoding entities or accepting
// attributes. For "<status>error</status>" the opening tag is 8 characters long and the closing
// tag is found at 13, so 13 - 0 - 8 = 5 characters are returned: "error". A missing element, an
// unclosed one and an empty one all give "".
inline std::string elementText(const std::string& xml, const std::string& name) {
    const std::string open = "<" + name + ">";
    const size_t start = xml.find(open);
    if (start == std::string::npos) return "";
    const size_t end = xml.find("</" + name + ">", start);
    return end == std::string::npos ? "" : xml.substr(start + open.size(), end - start - open.size());
}

class LiveViewFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // The skip returns from SetUp with window still null, which is what TearDown tests for.
        if (!GtkTestWindow::initGtk()) GTEST_SKIP() << "no display: GTK cannot be initialised (run under xvfb-run)";
        // The virtual call is made here rather than in a constructor, so a derived fixture's
        // override takes effect.
        window = std::make_unique<GtkTestWindow>(containerKind());
        ASSERT_TRUE(initializeLibrary());
        host.reset();
    }

    bool initializeLibrary() {
        host::AppletIdentity identity;
        identity.appletID = kAppletID;
        identity.appletVersion = kAppletVersion;
        identity.appletInstanceID = kAppletInstanceID;
        return host.initialize(identity);
    }

    void TearDown() override {
        if (!window) return;
        // The library is finalised while the window still exists, so the container whose pointer
        // the views were given outlives the shutdown.
        host.finalize("");
        window.reset();
    }

    virtual GtkTestWindow::Container containerKind() const { return GtkTestWindow::Container::Fixed; }

    // Builds a message as if the owner applet had sent it to the library's applet. The source
    // fields are fixed apart from the owner, so a test that needs several owners changes only that
    // argument.
    static MessageFields fromOwner(const std::string& name, const std::string& xmlData,
                                   const std::string& owner = kOwnerID) {
        MessageFields fields = makeMessage(name, xmlData, "Applet");
        fields.targetID = kAppletID;
        fields.sourceID = owner;
        fields.sourceVersion = "3.1";
        fields.sourceInstanceID = "owner-7";
        return fields;
    }

    std::string command(const std::string& name, const std::string& xmlData, const std::string& owner = kOwnerID) {
        return host.send(fromOwner(name, xmlData, owner)).reply;
    }

    std::string createView(const std::string& instanceID, const std::string& url, const std::string& extra = "",
                           const std::string& owner = kOwnerID) {
        return createViewIn(*window, instanceID, url, extra, owner);
    }

    // The parent container travels as pointer text inside the XML, so the parent window must stay
    // alive as long as views use it. The strings are inserted unescaped: a URL containing & has to
    // be passed as &amp;, and extra must be complete elements that may stand inside <data>.
    std::string createViewIn(const GtkTestWindow& parent, const std::string& instanceID, const std::string& url,
                             const std::string& extra = "", const std::string& owner = kOwnerID) {
        const std::string data = "<data><instanceID>" + instanceID + "</instanceID><parentViewPtr>" +
                                 parent.containerPointerText() + "</parentViewPtr><initURL>" + url +
                                 "</initURL><callbackMessageName>" + kViewEvent + "</callbackMessageName>" + extra +
                                 "</data>";
        return command("CreateView", data, owner);
    }

    std::string viewCommand(const std::string& name, const std::string& instanceID, const std::string& extra = "") {
        return command(name, "<data><instanceID>" + instanceID + "</instanceID>" + extra + "</data>");
    }

    // Keeps the order in which the host recorded the messages, which tests rely on when they
    // compare sequences. A message without XML data or a target yields empty strings rather than
    // being dropped.
    std::vector<Notification> notifications() const {
        std::vector<Notification> found;
        for (const RecordedMessage& sent : host.messagesNamed(kViewEvent)) {
            const std::string xml = sent.fields.xmlData.value_or("");
            found.push_back({elementText(xml, "status"), elementText(xml, "errorCode"), elementText(xml, "errorType"),
                             elementText(xml, "browserInstanceID"), elementText(xml, "urlLoaded"),
                             elementText(xml, "errorURL"), sent.fields.targetID.value_or("")});
        }
        return found;
    }

    std::vector<Notification> notificationsWithStatus(const std::string& status) const {
        std::vector<Notification> found;
        for (const Notification& n : notifications()) {
            if (n.status == status) found.push_back(n);
        }
        return found;
    }

    // The comparison is on the whole URL, so after a redirect it is the target that has to be
    // asked for.
    bool loaded(const std::string& url) const {
        for (const Notification& n : notifications()) {
            if (n.status == "success" && n.urlLoaded == url) return true;
        }
        return false;
    }

    // A "Success" reply to CreateView or ChangeURL does not mean the page has loaded; this wait is
    // what establishes that.
    bool waitForLoad(const std::string& url) {
        return GtkTestWindow::runUntil([&] { return loaded(url); });
    }

    std::vector<RecordedLog> pageLogs() const {
        std::vector<RecordedLog> found;
        for (const RecordedLog& log : host.logs()) {
            if (log.component == "JS") found.push_back(log);
        }
        return found;
    }

    // Searches the host's logs without the "JS" component filter of pageLogs(), so the text should
    // be distinctive.
    bool pageLogged(const std::string& text) const { return !host.logsWithText(text).empty(); }

    bool waitForPageLog(const std::string& text) {
        return GtkTestWindow::runUntil([&] { return pageLogged(text); });
    }

    // Members are destroyed in reverse order, so the server outlives both the host and the window
    // that may still use it.
    TestHttpServer server;
    StandInHost host;
    std::unique_ptr<GtkTestWindow> window;
};

}  // namespace zivo::test
