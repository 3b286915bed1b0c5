#include "clients/AlertWithListData.h"

#include "clients/RecordXmlInternal.h"
#include "utils/GuardedInternal.h"

namespace records = zivo::clients::records;

namespace {

using Details = AlertWithListData::MessageDetails;

constexpr records::EnumText<AlertWithListData::AlertType> kTypeTexts[] = {
    {AlertWithListData::ALERT_TYPE_FLOAT, "float"},
    {AlertWithListData::ALERT_TYPE_MODAL, "modal"},
    {AlertWithListData::ALERT_TYPE_MODAL_NO_TITLE, "modal_noTitle"},
    {AlertWithListData::ALERT_TYPE_MODAL_NO_TITLE_FLOAT, "modal_noTitle_float"},
};

// "AppsError" stands first for 0, so reading it never gives 3.
constexpr records::EnumText<AlertWithListData::AlertWithListIconType> kIconTexts[] = {
    {AlertWithListData::LIST_ICON_APPS_ERROR, "AppsError"},
    {AlertWithListData::LIST_ICON_FONTS_ERROR, "FontsError"},
    {AlertWithListData::LIST_ICON_FILES_ERROR, "FilesError"},
    {AlertWithListData::LIST_ICON_APPS_ERROR_ALIAS, "AppsError"},
    {AlertWithListData::LIST_ICON_APP, "App"},
};

constexpr records::EnumText<AlertWithListData::AlertTextIcon> kTextIconTexts[] = {
    {AlertWithListData::TEXT_ICON_NONE, "none"},
    {AlertWithListData::TEXT_ICON_WARNING, "warning"},
};

// A list entry from the children of one "message" element; absent children keep the fresh values.
Details readDetails(const NorvUtils::XMLStringMap& children) {
    Details details;
    const auto take = [&](const char* name, std::string& field) {
        const auto found = children.find(name);
        if (found != children.end()) field = found->second;
    };
    take("heading", details.heading);
    take("subHeading", details.subHeading);
    take("linkText", details.linkText);
    take("context", details.context);
    take("onActionMessage", details.onActionMessage);
    const auto icon = children.find("iconType");
    if (icon != children.end()) {
        std::string text = icon->second;
        details.iconType = AlertWithListData::getIconTextTypeFromString(text);
    }
    return details;
}

}  // namespace

AlertWithListData::AlertWithListData(const std::string& xml) {
    records::Read(*this, xml, [this](const records::Reader& in) {
        in.receiver(actionReceiverClientInfo);
        heading = in.text("/AlertWithList/heading");
        title = in.text("/AlertWithList/title");
        subHeading = in.text("/AlertWithList/subHeading");
        picture = in.text("/AlertWithList/picture");
        linkText = in.text("/AlertWithList/linkText");
        std::string text = in.text("/AlertWithList/iconType");
        iconType = getIconTypeFromString(text);
        text = in.text("/AlertWithList/type");
        type = getAlertTypeFromString(text);
        onActionMessage = in.text("/AlertWithList/onActionMessage");
        sendViaMainThread = in.flag("/AlertWithList/sendViaMainThread");

        const NorvUtils::XMLParser2& document = in.document();
        int count = 0;
        for (NorvUtils::XMLNodePtr node : document.getNodeListForXQuery("/AlertWithList/messages/message", &count)) {
            messages.push_back(readDetails(document.getMapFromNode(node)));
        }

        context = in.text("/AlertWithList/context");
        okText = in.text("/AlertWithList/okText");
        cancelText = in.text("/AlertWithList/cancelText");
        tertiatyButtonText = in.text("/AlertWithList/tertiatyButtonText");
    });
}

std::string AlertWithListData::toXmlString() const {
    return records::Write("AlertWithList", [this](records::Writer& out) {
        out.text("type", getStringOfAlertType(type));
        out.text("title", title);
        out.text("heading", heading);
        out.text("subHeading", subHeading);
        out.text("picture", picture);
        out.text("linkText", linkText);
        out.text("iconType", getStringOfIconType(iconType));
        out.text("onActionMessage", onActionMessage);
        out.flag("sendViaMainThread", sendViaMainThread);
        out.text("context", context);
        out.receiver(actionReceiverClientInfo);
        out.text("okText", okText);
        out.text("cancelText", cancelText);
        out.text("tertiatyButtonText", tertiatyButtonText);
        const records::XMLNodePtr list = out.text("messages", "");
        for (const MessageDetails& details : messages) {
            const records::XMLNodePtr entry = out.text("message", "", list);
            out.text("heading", details.heading, entry);
            out.text("subHeading", details.subHeading, entry);
            out.text("linkText", details.linkText, entry);
            out.text("iconType", getStringOfIconTextType(details.iconType), entry);
            out.text("context", details.context, entry);
            out.text("onActionMessage", details.onActionMessage, entry);
        }
    });
}

bool AlertWithListData::addMessageDetails(MessageDetails& details) noexcept {
    return zivo::utils::Guarded(false, [&] {
        messages.push_back(details);
        return true;
    });
}

AlertWithListData::AlertType AlertWithListData::getAlertTypeFromString(std::string& text) noexcept {
    return records::FromText(kTypeTexts, text, ALERT_TYPE_MODAL);
}

AlertWithListData::AlertWithListIconType AlertWithListData::getIconTypeFromString(std::string& text) noexcept {
    return records::FromText(kIconTexts, text, LIST_ICON_APPS_ERROR);
}

AlertWithListData::AlertTextIcon AlertWithListData::getIconTextTypeFromString(std::string& text) noexcept {
    return records::FromText(kTextIconTexts, text, TEXT_ICON_WARNING);
}

std::string AlertWithListData::getStringOfAlertType(AlertType value) noexcept {
    return records::ToText(kTypeTexts, value, "modal");
}

std::string AlertWithListData::getStringOfIconType(AlertWithListIconType value) noexcept {
    return records::ToText(kIconTexts, value, "AppsError");
}

std::string AlertWithListData::getStringOfIconTextType(AlertTextIcon value) noexcept {
    return records::ToText(kTextIconTexts, value, "warning");
}
