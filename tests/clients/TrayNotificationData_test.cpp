#include "clients/TrayNotificationData.h"

#include <gtest/gtest.h>

#include "clients/RecordTestSupport.h"

using namespace zivo::test::records;

TEST(TrayNotificationData, RoundTripKeepsEveryWrittenField) {
    TrayNotificationData tray;
    tray.iconType = TrayNotificationData::ICON_APP;
    tray.message = awkward("message");
    tray.title = awkward("title");
    tray.notificationID = awkward("id");
    tray.viewType = awkward("viewType");
    tray.primaryCta = awkward("primary");
    tray.secondaryCta = awkward("secondary");
    tray.image = awkward("image");
    tray.activityRequired = true;
    tray.onActionMessage = awkward("action");
    tray.context = awkward("context");
    tray.actionReceiverClientInfo = {awkward("rid"), awkward("version"), awkward("instance")};
    tray.contextHasLocalizationInfo = true;
    expectRoundTrip(tray);
    const TrayNotificationData read(tray.toXmlString());
    EXPECT_EQ(read.secondaryCta, tray.secondaryCta);
    EXPECT_EQ(read.viewDetails, "");
}

TEST(TrayNotificationData, ViewDetailsOwnTextIsReadButNotWritten) {
    TrayNotificationData tray(
        "<TrayNotificationData><viewDetails>own<viewType>t</viewType></viewDetails>"
        "</TrayNotificationData>");
    EXPECT_EQ(tray.viewDetails, "own");
    EXPECT_EQ(tray.viewType, "t");
    EXPECT_EQ(tray.toXmlString().find("own"), std::string::npos);
}

TEST(TrayNotificationData, OnlyActivityRequiredIgnoresCase) {
    const TrayNotificationData tray(
        "<TrayNotificationData><activityRequired>TRUE</activityRequired>"
        "<contextHasLocalizationInfo>TRUE</contextHasLocalizationInfo>"
        "</TrayNotificationData>");
    EXPECT_TRUE(tray.activityRequired);
    EXPECT_FALSE(tray.contextHasLocalizationInfo);
}

TEST(TrayNotificationData, Mapping) {
    expectFromText<TrayNotificationData::NotificationIconType>(TrayNotificationData::getIconTypeFromString,
                                                               {{"info", TrayNotificationData::ICON_INFO},
                                                                {"warning", TrayNotificationData::ICON_WARNING},
                                                                {"error", TrayNotificationData::ICON_ERROR},
                                                                {"app", TrayNotificationData::ICON_APP},
                                                                {"App", TrayNotificationData::ICON_INFO},
                                                                {"", TrayNotificationData::ICON_INFO}});
    expectToText<TrayNotificationData::NotificationIconType>(
        TrayNotificationData::getStringOfIconType,
        {{0, "info"}, {1, "warning"}, {2, "error"}, {3, "app"}, {4, "info"}});
}
