#include "clients/AlertWithListData.h"

#include <gtest/gtest.h>

#include "clients/RecordTestSupport.h"

using namespace zivo::test::records;

namespace {

using Details = AlertWithListData::MessageDetails;

// The tag goes in front of each field's own word, so texts differ between entries as well as
// between fields, and a mix-up of either kind is noticed. Tag "1" gives awkward("1heading"), which
// the round-trip test looks for.
Details entry(const std::string& tag, AlertWithListData::AlertTextIcon icon) {
    Details details;
    details.heading = awkward(tag + "heading");
    details.subHeading = awkward(tag + "subHeading");
    details.linkText = awkward(tag + "link");
    details.context = awkward(tag + "context");
    details.onActionMessage = awkward(tag + "action");
    details.iconType = icon;
    return details;
}

}  // namespace

TEST(AlertWithListData, RoundTripKeepsEveryFieldAndTheListInOrder) {
    AlertWithListData alert;
    alert.type = AlertWithListData::ALERT_TYPE_MODAL_NO_TITLE_FLOAT;
    alert.title = awkward("title");
    alert.heading = awkward("heading");
    alert.subHeading = awkward("subHeading");
    alert.picture = awkward("picture");
    alert.iconType = AlertWithListData::LIST_ICON_FILES_ERROR;
    alert.onActionMessage = awkward("action");
    alert.context = awkward("context");
    alert.sendViaMainThread = true;
    alert.okText = awkward("ok");
    alert.cancelText = awkward("cancel");
    alert.tertiatyButtonText = awkward("tertiary");
    alert.linkText = awkward("link");
    alert.actionReceiverClientInfo = {awkward("id"), awkward("version"), awkward("instance")};
    Details first = entry("1", AlertWithListData::TEXT_ICON_WARNING);
    Details second = entry("2", AlertWithListData::TEXT_ICON_NONE);
    ASSERT_TRUE(alert.addMessageDetails(first));
    ASSERT_TRUE(alert.addMessageDetails(second));
    // The list must hold its own copy: the entry read back at index 0 still has the heading from
    // before this change.
    first.heading = "changed after adding";

    expectRoundTrip(alert);
    const AlertWithListData read(alert.toXmlString());
    // The size is asserted, not merely expected, because indexing a shorter list would be
    // undefined behaviour.
    ASSERT_EQ(read.messages.size(), 2u);
    EXPECT_EQ(read.messages[0].heading, awkward("1heading"));
    EXPECT_EQ(read.messages[0].iconType, AlertWithListData::TEXT_ICON_WARNING);
    EXPECT_EQ(read.messages[1].onActionMessage, awkward("2action"));
    EXPECT_EQ(read.messages[1].iconType, AlertWithListData::TEXT_ICON_NONE);
    EXPECT_EQ(read.tertiatyButtonText, alert.tertiatyButtonText);
}

TEST(AlertWithListData, ListEntriesReadFromTheirChildren) {
    const AlertWithListData alert(
        "<AlertWithList><messages>"
        "<message><heading>a</heading><heading>b</heading><iconType></iconType></message>"
        "<message><iconType>error</iconType><subHeading>s</subHeading><other>x</other></message>"
        "<message><linkText>l</linkText></message>"
        "<message><iconType>none</iconType></message>"
        "</messages></AlertWithList>");
    ASSERT_EQ(alert.messages.size(), 4u);
    // Of two headings in one message the first is kept.
    EXPECT_EQ(alert.messages[0].heading, "a");
    // An empty iconType gives the warning icon, as does the unknown "error" in the next entry,
    // whereas a missing one gives TEXT_ICON_NONE at index 2.
    EXPECT_EQ(alert.messages[0].iconType, AlertWithListData::TEXT_ICON_WARNING);
    EXPECT_EQ(alert.messages[1].subHeading, "s");
    EXPECT_EQ(alert.messages[1].iconType, AlertWithListData::TEXT_ICON_WARNING);
    EXPECT_EQ(alert.messages[2].linkText, "l");
    EXPECT_EQ(alert.messages[2].iconType, AlertWithListData::TEXT_ICON_NONE);
    EXPECT_EQ(alert.messages[2].heading, "");
    EXPECT_EQ(alert.messages[3].iconType, AlertWithListData::TEXT_ICON_NONE);
}

// Both 0 and 3 are written as "AppsError", and that text reads as LIST_ICON_APPS_ERROR, so 3
// becomes 0 after one round trip. Code that compares icons after reading cannot expect the alias
// back.
TEST(AlertWithListData, IconValueThreeIsWrittenAppsErrorAndReadsBackAsZero) {
    AlertWithListData alert;
    alert.iconType = AlertWithListData::LIST_ICON_APPS_ERROR_ALIAS;
    const std::string written = alert.toXmlString();
    EXPECT_NE(written.find("<iconType>AppsError</iconType>"), std::string::npos);
    EXPECT_EQ(AlertWithListData(written).iconType, AlertWithListData::LIST_ICON_APPS_ERROR);
}

TEST(AlertWithListData, Mappings) {
    // "Float" differs from "float" only in case and falls back to the modal type, as the empty
    // text does.
    expectFromText<AlertWithListData::AlertType>(
        AlertWithListData::getAlertTypeFromString,
        {{"float", AlertWithListData::ALERT_TYPE_FLOAT},
         {"modal", AlertWithListData::ALERT_TYPE_MODAL},
         {"modal_noTitle", AlertWithListData::ALERT_TYPE_MODAL_NO_TITLE},
         {"modal_noTitle_float", AlertWithListData::ALERT_TYPE_MODAL_NO_TITLE_FLOAT},
         {"Float", AlertWithListData::ALERT_TYPE_MODAL},
         {"", AlertWithListData::ALERT_TYPE_MODAL}});
    expectToText<AlertWithListData::AlertType>(
        AlertWithListData::getStringOfAlertType,
        {{0, "float"}, {1, "modal"}, {2, "modal_noTitle"}, {3, "modal_noTitle_float"}, {4, "modal"}, {-1, "modal"}});

    // Case decides here too: "App" is an icon of its own, while "app" falls back to
    // LIST_ICON_APPS_ERROR.
    expectFromText<AlertWithListData::AlertWithListIconType>(AlertWithListData::getIconTypeFromString,
                                                             {{"AppsError", AlertWithListData::LIST_ICON_APPS_ERROR},
                                                              {"FontsError", AlertWithListData::LIST_ICON_FONTS_ERROR},
                                                              {"FilesError", AlertWithListData::LIST_ICON_FILES_ERROR},
                                                              {"App", AlertWithListData::LIST_ICON_APP},
                                                              {"app", AlertWithListData::LIST_ICON_APPS_ERROR},
                                                              {"", AlertWithListData::LIST_ICON_APPS_ERROR}});
    // 3 is the alias from the test above and 5 reaches the fallback; both share the text of 0,
    // while 4 keeps its own.
    expectToText<AlertWithListData::AlertWithListIconType>(
        AlertWithListData::getStringOfIconType,
        {{0, "AppsError"}, {1, "FontsError"}, {2, "FilesError"}, {3, "AppsError"}, {4, "App"}, {5, "AppsError"}});

    // The fallback is the warning icon, so "None" with a capital shows a warning where "none"
    // gives TEXT_ICON_NONE.
    expectFromText<AlertWithListData::AlertTextIcon>(AlertWithListData::getIconTextTypeFromString,
                                                     {{"none", AlertWithListData::TEXT_ICON_NONE},
                                                      {"warning", AlertWithListData::TEXT_ICON_WARNING},
                                                      {"", AlertWithListData::TEXT_ICON_WARNING},
                                                      {"None", AlertWithListData::TEXT_ICON_WARNING}});
    // 2 lies past the two icons and is written as "warning", the same fallback as when reading.
    expectToText<AlertWithListData::AlertTextIcon>(AlertWithListData::getStringOfIconTextType,
                                                   {{0, "none"}, {1, "warning"}, {2, "warning"}});
}
