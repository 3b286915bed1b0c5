#include "clients/AlertData.h"

#include <gtest/gtest.h>

#include "clients/RecordTestSupport.h"

using namespace zivo::test::records;

namespace {

// The scrim state, icon and showIcon are set to values other than those an absent element gives
// (no_network, panel and false), so one lost on the way shows up as a difference.
AlertData filledAlert() {
    AlertData alert;
    alert.visibilityState = AlertData::SCRIM_SIGNIN;
    alert.showIcon = true;
    alert.iconType = AlertData::ALERT_ICON_WARN;
    alert.titleText = awkward("title");
    alert.alertText = awkward("alert");
    alert.isModal = true;
    alert.isAutoRetry = true;
    alert.onActionMessage = awkward("action");
    alert.context = awkward("context");
    alert.okText = awkward("ok");
    alert.cancelText = awkward("cancel");
    alert.actionReceiverClientInfo = {awkward("id"), awkward("version"), awkward("instance")};
    return alert;
}

}  // namespace

TEST(AlertData, RoundTripKeepsEveryFieldTitleIncluded) {
    const AlertData alert = filledAlert();
    expectRoundTrip(alert);
    const AlertData read(alert.toXmlString());
    EXPECT_EQ(read.titleText, alert.titleText);
    EXPECT_EQ(read.alertText, alert.alertText);
    EXPECT_EQ(read.actionReceiverClientInfo.instanceId, alert.actionReceiverClientInfo.instanceId);
    EXPECT_EQ(read.visibilityState, AlertData::SCRIM_SIGNIN);
    EXPECT_EQ(read.iconType, AlertData::ALERT_ICON_WARN);
    // One condition covers the three flags, so a failure does not tell which of them was lost.
    EXPECT_TRUE(read.showIcon && read.isModal && read.isAutoRetry);
}

// Of the special characters here, '&', '<' and '>' turn into entities, while both quote characters
// stay literal in element text. Because the search includes the tags, it also fixes the element
// name and rules out padding around the text.
TEST(AlertData, TextsAreEscapedByTheSerializer) {
    AlertData alert;
    alert.alertText = "a&b<c>\"d'";
    EXPECT_NE(alert.toXmlString().find("<alertText>a&amp;b&lt;c&gt;\"d'</alertText>"), std::string::npos);
}

TEST(AlertData, MissingElementsReadAsEmptyText) {
    const AlertData alert("<AlertData><isModal>true</isModal></AlertData>");
    EXPECT_TRUE(alert.isModal);
    EXPECT_FALSE(alert.showIcon);
    EXPECT_EQ(alert.iconType, AlertData::ALERT_ICON_PANEL);
    EXPECT_EQ(alert.visibilityState, AlertData::SCRIM_NO_NETWORK);

    // Booleans are exactly "true"; the receiver block is the first one anywhere in the document.
    const AlertData other(
        "<AlertData><showIcon>TRUE</showIcon><isAutoRetry> true</isAutoRetry>"
        "<x><ActionReceiverClientInfo><id>first</id></ActionReceiverClientInfo></x>"
        "<ActionReceiverClientInfo><id>second</id></ActionReceiverClientInfo></AlertData>");
    // "TRUE" fails on case and " true" on its leading space: the text is neither case-folded nor
    // trimmed.
    EXPECT_FALSE(other.showIcon);
    EXPECT_FALSE(other.isAutoRetry);
    EXPECT_EQ(other.actionReceiverClientInfo.id, "first");
}

// An empty or differently cased text gives the panel icon without an error, so the result cannot
// be told from a real "panel".
TEST(AlertData, IconTypeMapping) {
    expectFromText<AlertData::AlertIconType>(AlertData::getAlertIconTypeFromString,
                                             {{"warn", AlertData::ALERT_ICON_WARN},
                                              {"panel", AlertData::ALERT_ICON_PANEL},
                                              {"", AlertData::ALERT_ICON_PANEL},
                                              {"Warn", AlertData::ALERT_ICON_PANEL}});
    // The table is keyed by number: 0 and 1 are the two icons, and 2 and -1 step past either end
    // to reach the fallback.
    expectToText<AlertData::AlertIconType>(AlertData::getStringOfAlertIconType,
                                           {{0, "warn"}, {1, "panel"}, {2, "panel"}, {-1, "panel"}});
}

TEST(AlertData, ScrimTypeMapping) {
    expectFromText<AlertData::ScrimType>(AlertData::getScrimTypeFromString,
                                         {{"modal", AlertData::SCRIM_MODAL},
                                          {"hide_modal", AlertData::SCRIM_HIDE_MODAL},
                                          {"hide_no_network", AlertData::SCRIM_HIDE_NO_NETWORK},
                                          {"no_network", AlertData::SCRIM_NO_NETWORK},
                                          {"signin", AlertData::SCRIM_SIGNIN},
                                          {"generic", AlertData::SCRIM_GENERIC},
                                          {"no_network_retryafter", AlertData::SCRIM_NO_NETWORK_RETRYAFTER},
                                          {"Modal", AlertData::SCRIM_NO_NETWORK},
                                          {"", AlertData::SCRIM_NO_NETWORK}});
    // 7 and -1 write the same text as 3, so such a value would read back as SCRIM_NO_NETWORK.
    expectToText<AlertData::ScrimType>(AlertData::getStringOfScrimType, {{0, "modal"},
                                                                         {1, "hide_modal"},
                                                                         {2, "hide_no_network"},
                                                                         {3, "no_network"},
                                                                         {4, "signin"},
                                                                         {5, "generic"},
                                                                         {6, "no_network_retryafter"},
                                                                         {7, "no_network"},
                                                                         {-1, "no_network"}});
}
