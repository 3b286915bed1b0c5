// DockData, NotificationIconData and PinData: two or three fields each.
#include <gtest/gtest.h>

#include <climits>

#include "clients/DockData.h"
#include "clients/NotificationIconData.h"
#include "clients/PinData.h"
#include "clients/RecordTestSupport.h"

using namespace zivo::test::records;

TEST(DockData, RoundTripAndMissingElements) {
    DockData dock;
    dock.showCount = false;
    dock.count = INT32_MIN;
    expectRoundTrip(dock);
    EXPECT_EQ(DockData(dock.toXmlString()).count, INT32_MIN);

    // A parsed payload without "showCount" reads it as empty text, not as the default.
    const DockData bare("<Dock><count>3</count></Dock>");
    EXPECT_FALSE(bare.showCount);
    EXPECT_EQ(bare.count, 3);
}

TEST(NotificationIconData, RoundTripAndMapping) {
    NotificationIconData icon;
    icon.iconType = NotificationIconData::ICON_SYNC_PAUSED;
    icon.showCount = true;
    icon.count = 12;
    expectRoundTrip(icon);
    EXPECT_EQ(NotificationIconData(icon.toXmlString()).iconType, NotificationIconData::ICON_SYNC_PAUSED);

    expectFromText<NotificationIconData::NotificationIconType>(NotificationIconData::getIconTypeFromString,
                                                               {{"sync", NotificationIconData::ICON_SYNC},
                                                                {"syncerror", NotificationIconData::ICON_SYNC_ERROR},
                                                                {"badge", NotificationIconData::ICON_BADGE},
                                                                {"syncpaused", NotificationIconData::ICON_SYNC_PAUSED},
                                                                {"offline", NotificationIconData::ICON_OFFLINE},
                                                                {"normal", NotificationIconData::ICON_NORMAL},
                                                                {"Sync", NotificationIconData::ICON_NORMAL},
                                                                {"", NotificationIconData::ICON_NORMAL}});
    expectToText<NotificationIconData::NotificationIconType>(
        NotificationIconData::getStringOfIconType,
        {{0, "sync"}, {1, "syncerror"}, {2, "badge"}, {3, "syncpaused"}, {4, "offline"}, {5, "normal"}, {6, "normal"}});
}

TEST(PinData, RoundTripMissingIndexAndMapping) {
    PinData pin;
    pin.type = PinData::PIN_ERROR;
    pin.index = 4;
    expectRoundTrip(pin);
    EXPECT_EQ(PinData(pin.toXmlString()).type, PinData::PIN_ERROR);

    EXPECT_EQ(PinData("<PinData><type>error</type></PinData>").index, 0);
    EXPECT_EQ(PinData("<PinData>").index, -1);

    expectFromText<PinData::PinType>(PinData::getPinTypeFromString, {{"error", PinData::PIN_ERROR},
                                                                     {"none", PinData::PIN_NONE},
                                                                     {"Error", PinData::PIN_NONE},
                                                                     {"", PinData::PIN_NONE}});
    expectToText<PinData::PinType>(PinData::getStringOfPinType, {{0, "none"}, {1, "error"}, {2, "none"}});
}
