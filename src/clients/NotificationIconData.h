// The icon of the container's notification area entry, with an optional count.
#pragma once

#include <cstdint>
#include <string>

#include "ZivoExport.h"

// The notification area icon; its fields are the elements of the <NotificationIconData/> payload.
class ZIVO_EXPORT NotificationIconData {
public:
    // The icon, written "sync", "syncerror", "badge", "syncpaused", "offline", "normal".
    enum NotificationIconType : int32_t {
        ICON_SYNC = 0,
        ICON_SYNC_ERROR = 1,
        ICON_BADGE = 2,
        ICON_SYNC_PAUSED = 3,
        ICON_OFFLINE = 4,
        ICON_NORMAL = 5,
    };

    NotificationIconType iconType = ICON_NORMAL;  // <iconType>: the icon
    bool showCount = false;                       // <showCount>: whether the icon shows the count
    int32_t count = 0;                            // <count>: the count

    NotificationIconData() = default;
    // Text that does not parse leaves every default; a missing element reads as empty text.
    explicit NotificationIconData(const std::string& xml);

    // The <NotificationIconData/> payload.
    std::string toXmlString() const;

    // The texts of the table; every other text is normal.
    static NotificationIconType getIconTypeFromString(std::string& text) noexcept;
    static std::string getStringOfIconType(NotificationIconType value) noexcept;
};
