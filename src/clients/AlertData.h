// A single alert or bar of the container (also the continue-offline bar), as the payload the
// container reads.
#pragma once

#include <cstdint>
#include <string>

#include "ZivoExport.h"
#include "clients/ActionReceiverClientInfo.h"

class ZIVO_EXPORT AlertData {
public:
    enum AlertIconType : int32_t { ALERT_ICON_WARN = 0, ALERT_ICON_PANEL = 1 };
    enum ScrimType : int32_t {
        SCRIM_MODAL = 0,
        SCRIM_HIDE_MODAL = 1,
        SCRIM_HIDE_NO_NETWORK = 2,
        SCRIM_NO_NETWORK = 3,
        SCRIM_SIGNIN = 4,
        SCRIM_GENERIC = 5,
        SCRIM_NO_NETWORK_RETRYAFTER = 6,
    };

    ScrimType visibilityState = SCRIM_NO_NETWORK;
    bool showIcon = false;
    AlertIconType iconType = ALERT_ICON_PANEL;
    std::string titleText;
    std::string alertText;
    bool isModal = false;
    bool isAutoRetry = false;
    std::string onActionMessage;
    std::string context;
    std::string okText;
    std::string cancelText;
    ActionReceiverClientInfo actionReceiverClientInfo;

    AlertData() = default;
    // Text that does not parse leaves every default; a missing element reads as empty text.
    explicit AlertData(const std::string& xml);

    std::string toXmlString() const;

    // "warn" is 0, every other text 1.
    static AlertIconType getAlertIconTypeFromString(std::string& text) noexcept;
    // The texts of the table; every other text is no_network.
    static ScrimType getScrimTypeFromString(std::string& text) noexcept;
    static std::string getStringOfAlertIconType(AlertIconType value) noexcept;
    static std::string getStringOfScrimType(ScrimType value) noexcept;
};
