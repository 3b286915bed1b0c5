#include "clients/HeaderBarData.h"

#include <gtest/gtest.h>

#include <climits>

#include "clients/RecordTestSupport.h"

using namespace zivo::test::records;

namespace {

size_t occurrences(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

}  // namespace

TEST(HeaderBarData, RoundTripKeepsFieldsAndData) {
    HeaderBarData bar;
    bar.progress = awkward("progress");
    bar.showButton = true;
    bar.buttonText = awkward("button");
    bar.headerBarState = 2;
    bar.glowIcon = true;
    // A negative value shows that the color is kept as a signed number in both directions.
    bar.color = -16711936;
    bar.data = {{"zeta", awkward("z")}, {"actionMessage", awkward("m")}, {"ünï", awkward("u")}};
    const HeaderBarData read(bar.toXmlString());
    EXPECT_EQ(read.progress, bar.progress);
    EXPECT_TRUE(read.showButton && read.glowIcon);
    EXPECT_EQ(read.buttonText, bar.buttonText);
    EXPECT_EQ(read.headerBarState, 2);
    EXPECT_EQ(read.color, -16711936);
    EXPECT_EQ(read.getData("zeta"), awkward("z"));
    EXPECT_EQ(read.getData("ünï"), awkward("u"));
    // What was read holds the fixed elements in data too; writing it again must not repeat them.
    expectRoundTrip(read);
}

TEST(HeaderBarData, FieldsWinOverStaleCopiesInData) {
    HeaderBarData bar("<HeaderBar><progress>10</progress><color>5</color><extra>x</extra></HeaderBar>");
    // Makes sure that the map really holds the old value. Without that copy the checks below would
    // prove nothing.
    ASSERT_EQ(bar.getData("progress"), "10");
    bar.progress = "20";
    bar.color = 6;
    const std::string written = bar.toXmlString();
    EXPECT_EQ(occurrences(written, "<progress>"), 1u);
    EXPECT_EQ(occurrences(written, "<color>"), 1u);
    EXPECT_NE(written.find("<extra>x</extra>"), std::string::npos);
    const HeaderBarData again(written);
    EXPECT_EQ(again.progress, "20");
    EXPECT_EQ(again.color, 6);
}

TEST(HeaderBarData, KeysThatAreNotXmlNamesAreLeftOut) {
    HeaderBarData bar;
    bar.data = {{"a b", "1"}, {"1x", "2"}, {"", "3"}, {"a<b", "4"}, {"ok", "5"}, {"x:y", "6"}};
    const std::string written = bar.toXmlString();
    ASSERT_TRUE(reparses(written)) << written;
    // Only the two valid names are left, and they stand right after the root tag, ahead of the
    // fixed elements.
    EXPECT_NE(written.find("<HeaderBar><ok>5</ok><x:y>6</x:y><progress>"), std::string::npos) << written;

    // Loose text under the root is read under the empty key and is not written back.
    const HeaderBarData loose("<HeaderBar>loose<k>v</k></HeaderBar>");
    EXPECT_EQ(loose.getData(""), "loose");
    EXPECT_TRUE(reparses(loose.toXmlString()));
}

TEST(HeaderBarData, StateIsExactlyOneOfFourDigits) {
    struct Case {
        const char* text;
        int32_t state;
    };
    // Any other text reads as state 0, even "01" and " 1", which a number parser would take as 1.
    for (const Case& c : {Case{"0", 0}, Case{"1", 1}, Case{"2", 2}, Case{"3", 3}, Case{"4", 0}, Case{" 1", 0},
                          Case{"01", 0}, Case{"", 0}, Case{"-1", 0}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(HeaderBarData(std::string("<HeaderBar><headerBarState>") + c.text + "</headerBarState></HeaderBar>")
                      .headerBarState,
                  c.state);
    }
    HeaderBarData bar;
    // An invalid state set in code is replaced by 0 when written, so it never reaches a reader.
    bar.headerBarState = 7;
    EXPECT_NE(bar.toXmlString().find("<headerBarState>0</headerBarState>"), std::string::npos);
}

TEST(HeaderBarData, ColorIsReadAsADecimalNumberClampedToItsRange) {
    EXPECT_EQ(HeaderBarData("<HeaderBar><color>99999999999</color></HeaderBar>").color, INT32_MAX);
    EXPECT_EQ(HeaderBarData("<HeaderBar><color>red</color></HeaderBar>").color, 0);
}

TEST(HeaderBarData, DataLookupAndActionReceiver) {
    const HeaderBarData empty;
    EXPECT_EQ(empty.getData("missing"), "");
    // Misses share one empty string, so the returned reference does not point at a temporary.
    EXPECT_EQ(&empty.getData("missing"), &empty.getData("other"));
    EXPECT_FALSE(empty.hasActionReceiver());
    EXPECT_TRUE(HeaderBarData("<HeaderBar><actionMessage>M</actionMessage></HeaderBar>").hasActionReceiver());
    // An action message that is present but empty does not count as a receiver.
    EXPECT_FALSE(HeaderBarData("<HeaderBar><actionMessage></actionMessage></HeaderBar>").hasActionReceiver());
}
