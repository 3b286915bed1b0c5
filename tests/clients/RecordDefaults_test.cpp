// The exact payload of every default record, and that text which does not parse leaves a record at
// its defaults.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "clients/AlertData.h"
#include "clients/AlertWithListData.h"
#include "clients/DockData.h"
#include "clients/HeaderBarData.h"
#include "clients/LumoJumpUrlData.h"
#include "clients/NotificationIconData.h"
#include "clients/PinData.h"
#include "clients/SelfUpdateData.h"
#include "clients/StatusBarData.h"
#include "clients/TrayNotificationData.h"

namespace {

const std::string kDeclaration = "<?xml version=\"1.0\"?>";
const std::string kEmptyReceiver =
    "<ActionReceiverClientInfo><id></id><version></version><instanceId></instanceId></ActionReceiverClientInfo>";

struct DefaultCase {
    const char* record;
    std::string defaultText;
    std::function<std::string()> writeDefault;
    std::function<std::string(const std::string&)> writeReadFrom;  // null: the record is never read back
};

template <typename Record>
DefaultCase readable(const char* name, const std::string& body) {
    return {name, kDeclaration + body, [] { return Record().toXmlString(); },
            [](const std::string& xml) { return Record(xml).toXmlString(); }};
}

template <typename Record>
DefaultCase writeOnly(const char* name, const std::string& body) {
    return {name, kDeclaration + body, [] { return Record().toXmlString(); }, nullptr};
}

const std::vector<DefaultCase>& cases() {
    static const std::vector<DefaultCase> all = {
        readable<AlertData>("AlertData",
                            "<AlertData><showIcon>false</showIcon><iconType>panel</iconType><titleText></titleText>"
                            "<alertText></alertText><isModal>false</isModal><isAutoRetry>false</isAutoRetry>"
                            "<onActionMessage></onActionMessage><context></context><okText></okText>"
                            "<cancelText></cancelText><visibilityState>no_network</visibilityState>" +
                                kEmptyReceiver + "</AlertData>"),
        readable<AlertWithListData>(
            "AlertWithListData",
            "<AlertWithList><type>modal</type><title></title><heading></heading><subHeading></subHeading>"
            "<picture></picture><linkText></linkText><iconType>AppsError</iconType>"
            "<onActionMessage></onActionMessage><sendViaMainThread>false</sendViaMainThread><context></context>" +
                kEmptyReceiver +
                "<okText></okText><cancelText></cancelText><tertiatyButtonText></tertiatyButtonText>"
                "<messages></messages></AlertWithList>"),
        readable<StatusBarData>("StatusBarData",
                                "<StatusBar><message></message><progress></progress><actionText></actionText>"
                                "<imageType>none</imageType><actionType>none</actionType>"
                                "<onActionMessage></onActionMessage><context></context>" +
                                    kEmptyReceiver + "</StatusBar>"),
        readable<HeaderBarData>("HeaderBarData",
                                "<HeaderBar><progress></progress><showButton>false</showButton>"
                                "<buttonText></buttonText><glowIcon>false</glowIcon><color>0</color>"
                                "<headerBarState>0</headerBarState></HeaderBar>"),
        readable<DockData>("DockData", "<Dock><showCount>true</showCount><count>0</count></Dock>"),
        readable<NotificationIconData>("NotificationIconData",
                                       "<NotificationIconData><iconType>normal</iconType>"
                                       "<showCount>false</showCount><count>0</count></NotificationIconData>"),
        readable<PinData>("PinData", "<PinData><type>none</type><index>-1</index></PinData>"),
        readable<TrayNotificationData>(
            "TrayNotificationData",
            "<TrayNotificationData><iconType>info</iconType><title></title><message></message>"
            "<notificationID></notificationID><image></image><viewDetails><viewType></viewType>"
            "<primaryCta></primaryCta><secondaryCta></secondaryCta></viewDetails>"
            "<activityRequired>false</activityRequired><onActionMessage></onActionMessage><context></context>"
            "<contextHasLocalizationInfo>false</contextHasLocalizationInfo>" +
                kEmptyReceiver + "</TrayNotificationData>"),
        writeOnly<LumoJumpUrlData>("LumoJumpUrlData",
                                   "<JumpUrlData><clientId></clientId><redirectURI></redirectURI><scope></scope>"
                                   "<responseType></responseType><proxyUserName></proxyUserName>"
                                   "<proxyPassword></proxyPassword><errorHandlingEnabled></errorHandlingEnabled>"
                                   "</JumpUrlData>"),
        writeOnly<SelfUpdateData>("SelfUpdateData", "<SelfUpdateData><arguments></arguments></SelfUpdateData>"),
    };
    return all;
}

}  // namespace

TEST(RecordDefaults, DefaultRecordsWriteTheirExactPayloads) {
    for (const DefaultCase& c : cases()) {
        SCOPED_TRACE(c.record);
        EXPECT_EQ(c.writeDefault(), c.defaultText);
        if (c.writeReadFrom) {
            EXPECT_EQ(c.writeReadFrom(c.defaultText), c.defaultText);
        }
    }
}

TEST(RecordDefaults, TextThatDoesNotParseLeavesTheDefaults) {
    const std::string unparsable[] = {"", "not xml", "<AlertData><isModal>true</isModal>", "<a></b>", "\xff\xfe<"};
    for (const DefaultCase& c : cases()) {
        if (!c.writeReadFrom) continue;
        SCOPED_TRACE(c.record);
        for (const std::string& text : unparsable) {
            SCOPED_TRACE(text);
            EXPECT_EQ(c.writeReadFrom(text), c.defaultText);
        }
    }
}
