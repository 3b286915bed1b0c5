#include "clients/StatusBarData.h"

#include <gtest/gtest.h>

#include "clients/RecordTestSupport.h"

using namespace zivo::test::records;

TEST(StatusBarData, RoundTripKeepsEveryField) {
    StatusBarData bar;
    bar.imageType = StatusBarData::IMAGE_PAUSE;
    bar.message = awkward("message");
    bar.progress = awkward("progress");
    bar.actionType = StatusBarData::ACTION_RESUME;
    bar.actionText = awkward("actionText");
    bar.actionReceiverClientInfo = {awkward("id"), awkward("version"), awkward("instance")};
    bar.onActionMessage = awkward("action");
    bar.context = awkward("context");
    expectRoundTrip(bar);
    EXPECT_EQ(StatusBarData(bar.toXmlString()).message, bar.message);
}

TEST(StatusBarData, TextActionSurvivesARoundTrip) {
    StatusBarData bar;
    bar.actionType = StatusBarData::ACTION_TEXT;
    const std::string written = bar.toXmlString();
    EXPECT_NE(written.find("<actionType>text</actionType>"), std::string::npos);
    EXPECT_EQ(StatusBarData(written).actionType, StatusBarData::ACTION_TEXT);

    const StatusBarData paused("<StatusBar><imageType>pause</imageType></StatusBar>");
    EXPECT_EQ(paused.imageType, StatusBarData::IMAGE_PAUSE);
    EXPECT_EQ(paused.actionType, StatusBarData::ACTION_NONE);
}

TEST(StatusBarData, Mappings) {
    expectFromText<StatusBarData::ImageType>(StatusBarData::getImageTypeFromString,
                                             {{"none", StatusBarData::IMAGE_NONE},
                                              {"spinner", StatusBarData::IMAGE_SPINNER},
                                              {"pause", StatusBarData::IMAGE_PAUSE},
                                              {"Spinner", StatusBarData::IMAGE_NONE},
                                              {"", StatusBarData::IMAGE_NONE}});
    expectToText<StatusBarData::ImageType>(StatusBarData::getStringOfImageType,
                                           {{0, "none"}, {1, "spinner"}, {2, "pause"}, {3, "none"}});
    expectFromText<StatusBarData::ActionType>(StatusBarData::getActionTypeFromString,
                                              {{"none", StatusBarData::ACTION_NONE},
                                               {"pause", StatusBarData::ACTION_PAUSE},
                                               {"resume", StatusBarData::ACTION_RESUME},
                                               {"text", StatusBarData::ACTION_TEXT},
                                               {"Text", StatusBarData::ACTION_NONE},
                                               {"", StatusBarData::ACTION_NONE}});
    expectToText<StatusBarData::ActionType>(StatusBarData::getStringOfActionType,
                                            {{0, "none"}, {1, "pause"}, {2, "resume"}, {3, "text"}, {4, "none"}});
}
