#include "clients/NotificationIconData.h"

#include "clients/RecordXmlInternal.h"

namespace records = zivo::clients::records;

namespace {

constexpr records::EnumText<NotificationIconData::NotificationIconType> kIconTexts[] = {
    {NotificationIconData::ICON_SYNC, "sync"},       {NotificationIconData::ICON_SYNC_ERROR, "syncerror"},
    {NotificationIconData::ICON_BADGE, "badge"},     {NotificationIconData::ICON_SYNC_PAUSED, "syncpaused"},
    {NotificationIconData::ICON_OFFLINE, "offline"}, {NotificationIconData::ICON_NORMAL, "normal"},
};

}  // namespace

NotificationIconData::NotificationIconData(const std::string& xml) {
    records::Read(*this, xml, [this](const records::Reader& in) {
        std::string text = in.text("/NotificationIconData/iconType");
        iconType = getIconTypeFromString(text);
        showCount = in.flag("/NotificationIconData/showCount");
        count = in.number("/NotificationIconData/count");
    });
}

std::string NotificationIconData::toXmlString() const {
    return records::Write("NotificationIconData", [this](records::Writer& out) {
        out.text("iconType", getStringOfIconType(iconType));
        out.flag("showCount", showCount);
        out.number("count", count);
    });
}

NotificationIconData::NotificationIconType NotificationIconData::getIconTypeFromString(std::string& text) noexcept {
    return records::FromText(kIconTexts, text, ICON_NORMAL);
}

std::string NotificationIconData::getStringOfIconType(NotificationIconType value) noexcept {
    return records::ToText(kIconTexts, value, "normal");
}
