// A notification the container shows from its tray, with optional calls to action.
#pragma once

#include <cstdint>
#include <string>

#include "ZivoExport.h"
#include "clients/ActionReceiverClientInfo.h"

// A tray notification; its fields are the elements of the <TrayNotificationData/> payload.
class ZIVO_EXPORT TrayNotificationData {
public:
    // The notification's icon, written "info", "warning", "error", "app".
    enum NotificationIconType : int32_t { ICON_INFO = 0, ICON_WARNING = 1, ICON_ERROR = 2, ICON_APP = 3 };

    NotificationIconType iconType = ICON_INFO;  // <iconType>: the icon
    std::string message;                        // <message>: the text
    std::string title;                          // <title>: the title
    std::string notificationID;                 // <notificationID>: the notification's id
    std::string viewDetails;                    // the own text of the <viewDetails> element; read, never written
    std::string viewType;                       // <viewDetails><viewType>: the kind of view
    std::string primaryCta;                     // <viewDetails><primaryCta>: the first call to action
    std::string secondaryCta;                   // <viewDetails><secondaryCta>: the second call to action
    std::string image;                          // <image>: the image
    bool activityRequired = false;              // <activityRequired>: whether the user must act on it
    std::string onActionMessage;                // <onActionMessage>: the message name sent back when the user acts
    std::string context;                        // <context>: a text sent back with that message
    ActionReceiverClientInfo actionReceiverClientInfo;  // who receives the action message
    bool contextHasLocalizationInfo = false;  // <contextHasLocalizationInfo>: the context carries localization info

    TrayNotificationData() = default;
    // Text that does not parse leaves every default; a missing element reads as empty text.
    // "activityRequired" is compared without regard to case, "contextHasLocalizationInfo" exactly.
    explicit TrayNotificationData(const std::string& xml);

    // The <TrayNotificationData/> payload.
    std::string toXmlString() const;

    // "warning", "error" and "app"; every other text is info.
    static NotificationIconType getIconTypeFromString(std::string& text) noexcept;
    static std::string getStringOfIconType(NotificationIconType value) noexcept;
};
