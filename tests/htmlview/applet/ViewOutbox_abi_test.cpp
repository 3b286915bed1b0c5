// Messages for a page that cannot take them yet wait for it, in order and within limits, with a
// controller that reports its page's events as the live one does.
#include <string>
#include <vector>

#include "htmlview/applet/ViewFixture.h"
#include "htmlview/engine/PageOutbox.h"

namespace zivo::test {
namespace {

using PageEvent = NorvUtils::UIUtils::HtmlViewController::PageEvent;
using NorvUtils::UIUtils::PageOutbox;

class ViewOutbox : public ViewFixture {
protected:
    void SetUp() override {
        ViewFixture::SetUp();
        views.reportPageEvents(true);
        ASSERT_EQ(createView("view-1"), "Success");
        view = views.last();
        ASSERT_NE(view, nullptr);
        host.reset();
    }

    std::string send(const std::string& text) {
        MessageFields message = fromOwner("Note", "<n>" + text + "</n>");
        message.targetInstanceID = "view-1";
        return host.send(message).reply;
    }

    // The texts the page received, in order.
    std::vector<std::string> delivered() const {
        std::vector<std::string> texts;
        for (const auto& call : view->calls()) {
            if (call.operation != "sendMessageToPage") continue;
            const std::string& json = call.arguments.at(2);
            const size_t start = json.find("\"n\":\"");
            texts.push_back(start == std::string::npos ? json
                                                       : json.substr(start + 5, json.find('"', start + 5) - start - 5));
        }
        return texts;
    }

    std::vector<RecordedLog> logsContaining(const std::string& part) const {
        std::vector<RecordedLog> found;
        for (const RecordedLog& line : host.logs()) {
            if (line.text.find(part) != std::string::npos) found.push_back(line);
        }
        return found;
    }
    std::vector<RecordedLog> dropLines() const { return logsContaining("waiting for the page were dropped"); }

    std::shared_ptr<RecordingHtmlViewController> view;
};

TEST_F(ViewOutbox, MessagesWaitForTheFirstLoadAndComeFirstInOrder) {
    EXPECT_EQ(send("one"), "Success");
    EXPECT_EQ(send("two"), "Success");
    EXPECT_TRUE(delivered().empty());
    view->pageEvent(PageEvent::Ready);
    EXPECT_EQ(send("three"), "Success");
    EXPECT_EQ(delivered(), (std::vector<std::string>{"one", "two", "three"}));
}

TEST_F(ViewOutbox, ACommittedNavigationHoldsMessagesUntilItsPageLoads) {
    view->pageEvent(PageEvent::Ready);
    EXPECT_EQ(send("to the first page"), "Success");
    view->pageEvent(PageEvent::Gone);
    EXPECT_EQ(send("to the next page"), "Success");
    EXPECT_EQ(delivered(), (std::vector<std::string>{"to the first page"}));
    view->pageEvent(PageEvent::Ready);
    EXPECT_EQ(delivered(), (std::vector<std::string>{"to the first page", "to the next page"}));
}

TEST_F(ViewOutbox, TheOutboxIsBoundedAndARefusalIsAFailureWithAWarning) {
    for (size_t i = 0; i < PageOutbox::kMaxWaitingMessages; ++i) ASSERT_EQ(send(std::to_string(i)), "Success") << i;
    EXPECT_EQ(send("one too many"), "Failure");
    const auto refused = logsContaining("was refused");
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused[0].level, 40);
    view->pageEvent(PageEvent::Ready);
    const std::vector<std::string> texts = delivered();
    ASSERT_EQ(texts.size(), PageOutbox::kMaxWaitingMessages);
    EXPECT_EQ(texts.front(), "0");
    EXPECT_EQ(texts.back(), std::to_string(PageOutbox::kMaxWaitingMessages - 1));
    // A page that takes messages has no such bound.
    for (int i = 0; i < 300; ++i) ASSERT_EQ(send("more"), "Success");
}

TEST_F(ViewOutbox, TheOutboxHoldsAtMostSixteenMebibytes) {
    const std::string half(PageOutbox::kMaxWaitingBytes / 2, 'x');
    EXPECT_EQ(send(half), "Success");
    EXPECT_EQ(send(half), "Failure");
    EXPECT_EQ(send("small"), "Success");
}

TEST_F(ViewOutbox, WaitingMessagesAreDroppedWithOneLineThatSaysWhy) {
    enum class End { LoadFails, DeleteView, Finalize };
    const struct {
        End end;
        const char* label;
        const char* why;
    } cases[] = {
        {End::LoadFails, "the load failed", "did not load"},
        {End::DeleteView, "DeleteView", "the view was deleted"},
        {End::Finalize, "finalize", "the library was finalised"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        if (!host.loaded()) {
            host::AppletIdentity identity;
            identity.appletID = kAppletID;
            ASSERT_TRUE(host.initialize(identity));
        }
        command("DeleteView", "<data><instanceID>view-1</instanceID></data>");
        ASSERT_EQ(createView("view-1"), "Success");
        view = views.last();
        host.reset();
        send("a");
        send("b");
        switch (c.end) {
            case End::LoadFails:
                view->pageEvent(PageEvent::LoadFailed);
                break;
            case End::DeleteView:
                command("DeleteView", "<data><instanceID>view-1</instanceID></data>");
                break;
            case End::Finalize:
                host.finalize("");
                break;
        }
        const auto lines = dropLines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].level, 40);
        EXPECT_NE(lines[0].text.find("2 message(s)"), std::string::npos) << lines[0].text;
        EXPECT_NE(lines[0].text.find(c.why), std::string::npos) << lines[0].text;
        EXPECT_TRUE(delivered().empty());
    }
}

TEST_F(ViewOutbox, AFailedLoadLeavesAPageThatStillTakesMessagesAlone) {
    // A navigation that failed before it committed: the page shown before is still there.
    view->pageEvent(PageEvent::Ready);
    view->pageEvent(PageEvent::LoadFailed);
    EXPECT_EQ(send("still shown"), "Success");
    EXPECT_EQ(delivered(), (std::vector<std::string>{"still shown"}));
    EXPECT_TRUE(dropLines().empty());
}

}  // namespace
}  // namespace zivo::test
