#include "clients/TrayNotificationData.h"

#include "clients/RecordXmlInternal.h"
#include "utils/strings/StringUtils.h"

namespace records = zivo::clients::records;

namespace {

constexpr records::EnumText<TrayNotificationData::NotificationIconType> kIconTexts[] = {
    {TrayNotificationData::ICON_INFO, "info"},
    {TrayNotificationData::ICON_WARNING, "warning"},
    {TrayNotificationData::ICON_ERROR, "error"},
    {TrayNotificationData::ICON_APP, "app"},
};

}  // namespace

TrayNotificationData::TrayNotificationData(const std::string& xml) {
    records::Read(*this, xml, [this](const records::Reader& in) {
        in.receiver(actionReceiverClientInfo);
        onActionMessage = in.text("/TrayNotificationData/onActionMessage");
        context = in.text("/TrayNotificationData/context");
        std::string text = in.text("/TrayNotificationData/iconType");
        iconType = getIconTypeFromString(text);
        message = in.text("/TrayNotificationData/message");
        title = in.text("/TrayNotificationData/title");
        notificationID = in.text("/TrayNotificationData/notificationID");
        viewDetails = in.text("/TrayNotificationData/viewDetails");
        viewType = in.text("/TrayNotificationData/viewDetails/viewType");
        primaryCta = in.text("/TrayNotificationData/viewDetails/primaryCta");
        secondaryCta = in.text("/TrayNotificationData/viewDetails/secondaryCta");
        image = in.text("/TrayNotificationData/image");
        activityRequired = StringUtils::ToLower(in.text("/TrayNotificationData/activityRequired")) == "true";
        contextHasLocalizationInfo = in.flag("/TrayNotificationData/contextHasLocalizationInfo");
    });
}

std::string TrayNotificationData::toXmlString() const {
    return records::Write("TrayNotificationData", [this](records::Writer& out) {
        out.text("iconType", getStringOfIconType(iconType));
        out.text("title", title);
        out.text("message", message);
        out.text("notificationID", notificationID);
        out.text("image", image);
        const records::XMLNodePtr view = out.text("viewDetails", "");
        out.text("viewType", viewType, view);
        out.text("primaryCta", primaryCta, view);
        out.text("secondaryCta", secondaryCta, view);
        out.flag("activityRequired", activityRequired);
        out.text("onActionMessage", onActionMessage);
        out.text("context", context);
        out.flag("contextHasLocalizationInfo", contextHasLocalizationInfo);
        out.receiver(actionReceiverClientInfo);
    });
}

TrayNotificationData::NotificationIconType TrayNotificationData::getIconTypeFromString(std::string& text) noexcept {
    return records::FromText(kIconTexts, text, ICON_INFO);
}

std::string TrayNotificationData::getStringOfIconType(NotificationIconType value) noexcept {
    return records::ToText(kIconTexts, value, "info");
}
