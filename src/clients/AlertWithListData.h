// An alert of the container that carries a list of messages, as the payload the container reads.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ZivoExport.h"
#include "clients/ActionReceiverClientInfo.h"

// An alert with a list of messages; its fields are the elements of the <AlertWithList/> payload.
class ZIVO_EXPORT AlertWithListData {
public:
    // How the alert is shown, written "float", "modal", "modal_noTitle", "modal_noTitle_float".
    enum AlertType : int32_t {
        ALERT_TYPE_FLOAT = 0,
        ALERT_TYPE_MODAL = 1,
        ALERT_TYPE_MODAL_NO_TITLE = 2,
        ALERT_TYPE_MODAL_NO_TITLE_FLOAT = 3,
    };
    // Value 3 is written "AppsError", the text the container shares with value 0, and so reads back as 0.
    // The list's icon, written "AppsError", "FontsError", "FilesError", "App".
    enum AlertWithListIconType : int32_t {
        LIST_ICON_APPS_ERROR = 0,
        LIST_ICON_FONTS_ERROR = 1,
        LIST_ICON_FILES_ERROR = 2,
        LIST_ICON_APPS_ERROR_ALIAS = 3,
        LIST_ICON_APP = 4,
    };
    // The icon beside an entry, written "none" or "warning".
    enum AlertTextIcon : int32_t { TEXT_ICON_NONE = 0, TEXT_ICON_WARNING = 1 };

    // One entry of the list.
    struct ZIVO_EXPORT MessageDetails {
        std::string heading;          // <heading>: the entry's heading
        std::string subHeading;       // <subHeading>: the text below it
        std::string linkText;         // <linkText>: the entry's link label
        std::string context;          // <context>: a text sent back with the entry's action message
        std::string onActionMessage;  // <onActionMessage>: the message name sent back when the user acts on the entry
        AlertTextIcon iconType = TEXT_ICON_NONE;  // <iconType>: the entry's icon
    };

    AlertType type = ALERT_TYPE_MODAL;                      // <type>: how the alert is shown
    std::string title;                                      // <title>: the title
    std::string heading;                                    // <heading>: the heading
    std::string subHeading;                                 // <subHeading>: the text below it
    std::string picture;                                    // <picture>: the picture
    AlertWithListIconType iconType = LIST_ICON_APPS_ERROR;  // <iconType>: the list's icon
    std::string onActionMessage;     // <onActionMessage>: the message name sent back when the user acts
    std::string context;             // <context>: a text sent back with the action message
    bool sendViaMainThread = false;  // <sendViaMainThread>: whether the action message goes through the main thread
    std::string okText;              // <okText>: the label of the OK button
    std::string cancelText;          // <cancelText>: the label of the cancel button
    std::string tertiatyButtonText;  // <tertiatyButtonText>: the label of the third button
    std::string linkText;            // <linkText>: the link label
    ActionReceiverClientInfo actionReceiverClientInfo;  // who receives the action messages
    std::vector<MessageDetails> messages;               // <messages>: the list's entries

    AlertWithListData() = default;
    // Text that does not parse leaves every default; a missing element reads as empty text.
    explicit AlertWithListData(const std::string& xml);

    // The <AlertWithList/> payload.
    std::string toXmlString() const;

    // Appends a copy; false, with the list unchanged, if memory runs out.
    bool addMessageDetails(MessageDetails& details) noexcept;

    // The texts of the tables; every other text gives modal, AppsError and warning respectively.
    static AlertType getAlertTypeFromString(std::string& text) noexcept;
    // The icon type of a text.
    static AlertWithListIconType getIconTypeFromString(std::string& text) noexcept;
    // The entry icon of a text.
    static AlertTextIcon getIconTextTypeFromString(std::string& text) noexcept;
    // The text of an alert type.
    static std::string getStringOfAlertType(AlertType value) noexcept;
    // The text of a list icon.
    static std::string getStringOfIconType(AlertWithListIconType value) noexcept;
    // The text of an entry icon.
    static std::string getStringOfIconTextType(AlertTextIcon value) noexcept;
};
