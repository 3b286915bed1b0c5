#include "clients/AlertData.h"

#include "clients/RecordXmlInternal.h"

namespace records = zivo::clients::records;

namespace {

using Icon = AlertData::AlertIconType;
using Scrim = AlertData::ScrimType;

constexpr records::EnumText<Icon> kIconTexts[] = {
    {AlertData::ALERT_ICON_WARN, "warn"},
    {AlertData::ALERT_ICON_PANEL, "panel"},
};

constexpr records::EnumText<Scrim> kScrimTexts[] = {
    {AlertData::SCRIM_MODAL, "modal"},
    {AlertData::SCRIM_HIDE_MODAL, "hide_modal"},
    {AlertData::SCRIM_HIDE_NO_NETWORK, "hide_no_network"},
    {AlertData::SCRIM_NO_NETWORK, "no_network"},
    {AlertData::SCRIM_SIGNIN, "signin"},
    {AlertData::SCRIM_GENERIC, "generic"},
    {AlertData::SCRIM_NO_NETWORK_RETRYAFTER, "no_network_retryafter"},
};

}  // namespace

AlertData::AlertData(const std::string& xml) {
    records::Read(*this, xml, [this](const records::Reader& in) {
        in.receiver(actionReceiverClientInfo);
        showIcon = in.flag("/AlertData/showIcon");
        std::string text = in.text("/AlertData/iconType");
        iconType = getAlertIconTypeFromString(text);
        text = in.text("/AlertData/visibilityState");
        visibilityState = getScrimTypeFromString(text);
        // Read too, or a title would be lost on every round trip.
        titleText = in.text("/AlertData/titleText");
        alertText = in.text("/AlertData/alertText");
        isModal = in.flag("/AlertData/isModal");
        isAutoRetry = in.flag("/AlertData/isAutoRetry");
        onActionMessage = in.text("/AlertData/onActionMessage");
        context = in.text("/AlertData/context");
        okText = in.text("/AlertData/okText");
        cancelText = in.text("/AlertData/cancelText");
    });
}

std::string AlertData::toXmlString() const {
    return records::Write("AlertData", [this](records::Writer& out) {
        out.flag("showIcon", showIcon);
        out.text("iconType", getStringOfAlertIconType(iconType));
        out.text("titleText", titleText);
        out.text("alertText", alertText);
        out.flag("isModal", isModal);
        out.flag("isAutoRetry", isAutoRetry);
        out.text("onActionMessage", onActionMessage);
        out.text("context", context);
        out.text("okText", okText);
        out.text("cancelText", cancelText);
        out.text("visibilityState", getStringOfScrimType(visibilityState));
        out.receiver(actionReceiverClientInfo);
    });
}

AlertData::AlertIconType AlertData::getAlertIconTypeFromString(std::string& text) noexcept {
    return records::FromText(kIconTexts, text, ALERT_ICON_PANEL);
}

AlertData::ScrimType AlertData::getScrimTypeFromString(std::string& text) noexcept {
    return records::FromText(kScrimTexts, text, SCRIM_NO_NETWORK);
}

std::string AlertData::getStringOfAlertIconType(AlertIconType value) noexcept {
    return records::ToText(kIconTexts, value, "panel");
}

std::string AlertData::getStringOfScrimType(ScrimType value) noexcept {
    return records::ToText(kScrimTexts, value, "no_network");
}
