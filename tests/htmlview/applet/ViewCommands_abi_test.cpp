// The results of the view handlers and what they do to the views.
#include <vector>

#include "htmlview/applet/ViewFixture.h"

namespace zivo::test {
namespace {

using ViewHandlers = ViewFixture;

TEST_F(ViewHandlers, CreateViewResults) {
    struct Case {
        const char* name;
        std::string payload;
        const char* result;
        bool creates;
    };
    const std::vector<Case> cases = {
        {"not xml", "<data>", "Failure", false},
        {"no instance id", "<data><parentViewPtr>0x1</parentViewPtr><initURL>u</initURL></data>", "Failure", false},
        {"no parent", "<data><instanceID>a</instanceID><initURL>u</initURL></data>", "Failure", false},
        {"no url", "<data><instanceID>a</instanceID><parentViewPtr>0x1</parentViewPtr></data>", "Failure", false},
        {"empty url", "<data><instanceID>a</instanceID><parentViewPtr>0x1</parentViewPtr><initURL/></data>", "Failure",
         false},
        {"recreate unknown", viewPayload("a", "<recreate>true</recreate>"), "View_Does_Not_Exist", false},
        {"recreate in capitals", viewPayload("b", "<recreate>TRUE</recreate>"), "Success", true},
        {"any root name",
         "<x><y><instanceID>c</instanceID></y><parentViewPtr>5</parentViewPtr><initURL>u</initURL></x>", "Success",
         true},
    };
    for (const Case& c : cases) {
        const size_t before = views.created().size();
        EXPECT_EQ(command("CreateView", c.payload), c.result) << c.name;
        EXPECT_EQ(views.created().size(), before + (c.creates ? 1 : 0)) << c.name;
    }
}

TEST_F(ViewHandlers, CreateViewFillsTheInitRecord) {
    ASSERT_EQ(command("SetProxyCredentials", "<data><user>pu</user><password>pp</password></data>"), "Success");
    ASSERT_EQ(createView("v1"), "Success");
    auto controller = views.last();
    const auto data = controller->data();
    EXPECT_EQ(data.parentViewPtr, reinterpret_cast<void*>(0x1234));
    EXPECT_EQ(data.initUrl, "http://start.test/");
    EXPECT_TRUE(data.showOnInit);
    EXPECT_TRUE(data.enablePrivateBrowsing);
    EXPECT_TRUE(data.enableUIDelegate);
    EXPECT_EQ(data.jsObjectName, "JSObject");
    EXPECT_EQ(data.messageFromHtmlFnName, "messageFromHtml");
    EXPECT_EQ(data.messageFromNativeFnName, "messageFromNative");
    EXPECT_EQ(data.proxyUserName, "pu");
    EXPECT_EQ(data.proxyPassword, "pp");
    EXPECT_EQ(data.originForFileSystem, "");
    EXPECT_NE(data.callbackContext, nullptr);
    EXPECT_NE(data.messageCallbackFnPtr, nullptr);
    EXPECT_NE(data.loadCompleteCallbackFnPtr, nullptr);
    EXPECT_NE(data.loadErrorCallbackFnPtr, nullptr);
    EXPECT_NE(data.loadWarningCallbackFnPtr, nullptr);
    EXPECT_EQ(controller->operations(), (std::vector<std::string>{"createWebView", "loadUrl"}));
}

TEST_F(ViewHandlers, OnlyFalseDisablesTheUIDelegate) {
    const std::pair<const char*, bool> cases[] = {{"", true},
                                                  {"<enableUIDelegate>false</enableUIDelegate>", false},
                                                  {"<enableUIDelegate>False</enableUIDelegate>", true},
                                                  {"<enableUIDelegate>0</enableUIDelegate>", true}};
    int n = 0;
    for (const auto& [element, enabled] : cases) {
        ASSERT_EQ(createView("ui" + std::to_string(n++), element), "Success");
        EXPECT_EQ(views.last()->data().enableUIDelegate, enabled) << element;
    }
}

TEST_F(ViewHandlers, SecondCreateLeavesTheFirstViewAlone) {
    ASSERT_EQ(createView("v1"), "Success");
    auto first = views.last();
    EXPECT_EQ(createView("v1"), "View_Already_Exists");
    EXPECT_EQ(views.created().size(), 1u);
    EXPECT_EQ(first->operations(), (std::vector<std::string>{"createWebView", "loadUrl"}));
}

TEST_F(ViewHandlers, RecreateRebuildsTheViewInTheSameRecord) {
    ASSERT_EQ(createView("v1"), "Success");
    auto first = views.last();
    MessageFields again = fromOwner("CreateView", viewPayload("v1", "<recreate>true</recreate>"));
    again.sourceID = "NewOwner";
    ASSERT_EQ(host.send(again).reply, "Success");
    auto second = views.last();
    ASSERT_NE(first, second);
    EXPECT_TRUE(first->deleted());
    EXPECT_EQ(second->data().callbackContext, first->data().callbackContext);

    host.reset();
    second->loadCompletes("http://start.test/");
    ASSERT_EQ(host.messages().size(), 1u);
    EXPECT_EQ(host.messages()[0].fields.targetID, "NewOwner");
}

TEST_F(ViewHandlers, ViewCommandResults) {
    ASSERT_EQ(createView("v1"), "Success");
    auto controller = views.last();
    struct Case {
        const char* name;
        std::string payload;
        const char* result;
        const char* operation;  // recorded on the view, or null
    };
    const std::vector<Case> cases = {
        {"ShowView", "<data><instanceID>v1</instanceID></data>", "Success", "setVisible"},
        {"HideView", "<data><instanceID>v1</instanceID></data>", "Success", "setVisible"},
        {"ChangeURL", "<data><instanceID>v1</instanceID><initURL>http://next.test/</initURL></data>", "Success",
         "loadUrl"},
        {"ChangeURL", "<data><instanceID>v1</instanceID><initURL/></data>", "Success", "loadUrl"},
        {"ChangeURL", "<data><instanceID>v1</instanceID></data>", "Failure", nullptr},
        {"ShowView", "<data/>", "Failure", nullptr},
        {"HideView", "not xml", "Failure", nullptr},
        {"ShowView", "<data><instanceID>nope</instanceID></data>", "View_Does_Not_Exist", nullptr},
        {"HideView", "<data><instanceID>nope</instanceID></data>", "View_Does_Not_Exist", nullptr},
        {"ChangeURL", "<data><instanceID>nope</instanceID><initURL>u</initURL></data>", "View_Does_Not_Exist", nullptr},
        {"DeleteView", "<data><instanceID>nope</instanceID></data>", "View_Does_Not_Exist", nullptr},
        {"DeleteView", "<data></data>", "Failure", nullptr},
    };
    for (const Case& c : cases) {
        const size_t before = controller->calls().size();
        EXPECT_EQ(command(c.name, c.payload), c.result) << c.name << " " << c.payload;
        const auto calls = controller->calls();
        if (c.operation) {
            ASSERT_EQ(calls.size(), before + 1) << c.name;
            EXPECT_EQ(calls.back().operation, c.operation);
        } else {
            EXPECT_EQ(calls.size(), before) << c.name << " " << c.payload;
        }
    }
    const auto calls = controller->calls();
    EXPECT_EQ(calls[2].arguments, (std::vector<std::string>{"true"}));
    EXPECT_EQ(calls[3].arguments, (std::vector<std::string>{"false"}));
    EXPECT_EQ(calls[4].arguments, (std::vector<std::string>{"http://next.test/"}));

    EXPECT_EQ(command("DeleteView", "<data><instanceID>v1</instanceID></data>"), "Success");
    EXPECT_TRUE(controller->deleted());
    EXPECT_EQ(command("ShowView", "<data><instanceID>v1</instanceID></data>"), "View_Does_Not_Exist");
}

TEST_F(ViewHandlers, ChangeURLKeepsTheStartURLOfNotifications) {
    ASSERT_EQ(createView("v1"), "Success");
    ASSERT_EQ(command("ChangeURL", "<data><instanceID>v1</instanceID><initURL>http://next.test/</initURL></data>"),
              "Success");
    host.reset();
    views.last()->loadCompletes("http://next.test/");
    ASSERT_EQ(host.messages().size(), 1u);
    EXPECT_NE(host.messages()[0].fields.xmlData->find("<initURL>http://start.test/</initURL>"), std::string::npos);
}

TEST_F(ViewHandlers, ProxyCredentialsAreStoredAndApplied) {
    ASSERT_EQ(createView("v1"), "Success");
    ASSERT_EQ(createView("v2"), "Success");
    const struct {
        const char* payload;
        const char* result;
    } cases[] = {{"", "Failure"},
                 {"<data><password>p0</password></data>", "Failure"},
                 {"<data><user>u1</user><password>p1</password></data>", "Success"},
                 {"<data><user>u2</user></data>", "Failure"}};
    for (const auto& c : cases) EXPECT_EQ(command("SetProxyCredentials", c.payload), c.result) << c.payload;

    for (const auto& controller : views.created()) {
        const auto calls = controller->calls();
        ASSERT_EQ(calls.back().operation, "setAuthProxy");
        EXPECT_EQ(calls.back().arguments, (std::vector<std::string>{"u1", "p1"}));
    }
    // The partial update kept its user name; the next view gets it with the last password.
    ASSERT_EQ(createView("v3"), "Success");
    EXPECT_EQ(views.last()->data().proxyUserName, "u2");
    EXPECT_EQ(views.last()->data().proxyPassword, "p1");
}

TEST_F(ViewHandlers, UserContextDataOnlyChecksTheXML) {
    EXPECT_EQ(command("UserContextData", "<a/>"), "Success");
    EXPECT_EQ(command("UserContextData", ""), "Failure");
    EXPECT_EQ(command("UserContextData", "<a>"), "Failure");
}

TEST_F(ViewHandlers, FinalizeDeletesEveryView) {
    ASSERT_EQ(createView("v1"), "Success");
    ASSERT_EQ(createView("v2"), "Success");
    EXPECT_TRUE(host.finalize(""));
    for (const auto& controller : views.created()) EXPECT_TRUE(controller->deleted());
    EXPECT_EQ(command("ShowView", "<data><instanceID>v1</instanceID></data>"), "View_Does_Not_Exist");
}

TEST_F(ViewHandlers, FailedCreationIsStillReportedAsSuccess) {
    views.failCreation(true);
    EXPECT_EQ(createView("v1"), "Success");
    EXPECT_EQ(views.last()->operations(), (std::vector<std::string>{"createWebView"}));
    EXPECT_EQ(createView("v1"), "View_Already_Exists");
}

TEST_F(ViewHandlers, WithoutAControllerCreationFailsCleanly) {
    NorvUtils::UIUtils::SetHtmlViewControllerFactory(nullptr);
    EXPECT_EQ(createView("v1"), "Success");
    EXPECT_EQ(command("ShowView", "<data><instanceID>v1</instanceID></data>"), "Success");
    EXPECT_EQ(command("DeleteView", "<data><instanceID>v1</instanceID></data>"), "Success");
}

}  // namespace
}  // namespace zivo::test
