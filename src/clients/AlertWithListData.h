// An alert of the container that carries a list of messages, as the payload the container reads.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ZivoExport.h"
#include "clients/ActionReceiverClientInfo.h"

class ZIVO_EXPORT AlertWithListData {
public:
    enum AlertType : int32_t {
        ALERT_TYPE_FLOAT = 0,
        ALERT_TYPE_MODAL = 1,
        ALERT_TYPE_MODAL_NO_TITLE = 2,
        ALERT_TYPE_MODAL_NO_TITLE_FLOAT = 3,
    };
    // Value 3 is written "AppsError", the text the container shares with value 0, and so reads back as 0.
    enum AlertWithListIconType : int32_t {
        LIST_ICON_APPS_ERROR = 0,
        LIST_ICON_FONTS_ERROR = 1,
        LIST_ICON_FILES_ERROR = 2,
        LIST_ICON_APPS_ERROR_ALIAS = 3,
        LIST_ICON_APP = 4,
    };
    enum AlertTextIcon : int32_t { TEXT_ICON_NONE = 0, TEXT_ICON_WARNING = 1 };

    // One entry of the list.
    struct ZIVO_EXPORT MessageDetails {
        std::string heading;
        std::string subHeading;
        std::string linkText;
        std::string context;
        std::string onActionMessage;
        AlertTextIcon iconType = TEXT_ICON_NONE;
    };

    AlertType type = ALERT_TYPE_MODAL;
    std::string title;
    std::string heading;
    std::string subHeading;
    std::string picture;
    AlertWithListIconType iconType = LIST_ICON_APPS_ERROR;
    std::string onActionMessage;
    std::string context;
    bool sendViaMainThread = false;
    std::string okText;
    std::string cancelText;
    std::string tertiatyButtonText;
    std::string linkText;
    ActionReceiverClientInfo actionReceiverClientInfo;
    std::vector<MessageDetails> messages;

    AlertWithListData() = default;
    // Text that does not parse leaves every default; a missing element reads as empty text.
    explicit AlertWithListData(const std::string& xml);

    std::string toXmlString() const;

    // Appends a copy; false, with the list unchanged, if memory runs out.
    bool addMessageDetails(MessageDetails& details) noexcept;

    // The texts of the tables; every other text gives modal, AppsError and warning respectively.
    static AlertType getAlertTypeFromString(std::string& text) noexcept;
    static AlertWithListIconType getIconTypeFromString(std::string& text) noexcept;
    static AlertTextIcon getIconTextTypeFromString(std::string& text) noexcept;
    static std::string getStringOfAlertType(AlertType value) noexcept;
    static std::string getStringOfIconType(AlertWithListIconType value) noexcept;
    static std::string getStringOfIconTextType(AlertTextIcon value) noexcept;
};
