#include "clients/StatusBarData.h"

#include "clients/RecordXmlInternal.h"

namespace records = zivo::clients::records;

namespace {

constexpr records::EnumText<StatusBarData::ImageType> kImageTexts[] = {
    {StatusBarData::IMAGE_NONE, "none"},
    {StatusBarData::IMAGE_SPINNER, "spinner"},
    {StatusBarData::IMAGE_PAUSE, "pause"},
};

// "text" reads back as the value it is written for, so a text action survives a round trip.
constexpr records::EnumText<StatusBarData::ActionType> kActionTexts[] = {
    {StatusBarData::ACTION_NONE, "none"},
    {StatusBarData::ACTION_PAUSE, "pause"},
    {StatusBarData::ACTION_RESUME, "resume"},
    {StatusBarData::ACTION_TEXT, "text"},
};

}  // namespace

StatusBarData::StatusBarData(const std::string& xml) {
    records::Read(*this, xml, [this](const records::Reader& in) {
        in.receiver(actionReceiverClientInfo);
        message = in.text("/StatusBar/message");
        progress = in.text("/StatusBar/progress");
        actionText = in.text("/StatusBar/actionText");
        std::string text = in.text("/StatusBar/imageType");
        imageType = getImageTypeFromString(text);
        text = in.text("/StatusBar/actionType");
        actionType = getActionTypeFromString(text);
        onActionMessage = in.text("/StatusBar/onActionMessage");
        context = in.text("/StatusBar/context");
    });
}

std::string StatusBarData::toXmlString() const {
    return records::Write("StatusBar", [this](records::Writer& out) {
        out.text("message", message);
        out.text("progress", progress);
        out.text("actionText", actionText);
        out.text("imageType", getStringOfImageType(imageType));
        out.text("actionType", getStringOfActionType(actionType));
        out.text("onActionMessage", onActionMessage);
        out.text("context", context);
        out.receiver(actionReceiverClientInfo);
    });
}

StatusBarData::ImageType StatusBarData::getImageTypeFromString(std::string& text) noexcept {
    return records::FromText(kImageTexts, text, IMAGE_NONE);
}

StatusBarData::ActionType StatusBarData::getActionTypeFromString(std::string& text) noexcept {
    return records::FromText(kActionTexts, text, ACTION_NONE);
}

std::string StatusBarData::getStringOfImageType(ImageType value) noexcept {
    return records::ToText(kImageTexts, value, "none");
}

std::string StatusBarData::getStringOfActionType(ActionType value) noexcept {
    return records::ToText(kActionTexts, value, "none");
}
