// A notification the container shows from its tray, with optional calls to action.
#pragma once

#include <cstdint>
#include <string>

#include "ZivoExport.h"
#include "clients/ActionReceiverClientInfo.h"

class ZIVO_EXPORT TrayNotificationData {
public:
    enum NotificationIconType : int32_t { ICON_INFO = 0, ICON_WARNING = 1, ICON_ERROR = 2, ICON_APP = 3 };

    NotificationIconType iconType = ICON_INFO;
    std::string message;
    std::string title;
    std::string notificationID;
    // The own text of the payload's "viewDetails" element; read, never written.
    std::string viewDetails;
    std::string viewType;
    std::string primaryCta;
    std::string secondaryCta;
    std::string image;
    bool activityRequired = false;
    std::string onActionMessage;
    std::string context;
    ActionReceiverClientInfo actionReceiverClientInfo;
    bool contextHasLocalizationInfo = false;

    TrayNotificationData() = default;
    // Text that does not parse leaves every default; a missing element reads as empty text.
    // "activityRequired" is compared without regard to case, "contextHasLocalizationInfo" exactly.
    explicit TrayNotificationData(const std::string& xml);

    std::string toXmlString() const;

    // "warning", "error" and "app"; every other text is info.
    static NotificationIconType getIconTypeFromString(std::string& text) noexcept;
    static std::string getStringOfIconType(NotificationIconType value) noexcept;
};
