// A single alert or bar of the container (also the continue-offline bar), as the payload the
// container reads.
#pragma once

#include <cstdint>
#include <string>

#include "ZivoExport.h"
#include "clients/ActionReceiverClientInfo.h"

// An alert or bar of the container; its fields are the elements of the <AlertData/> payload.
class ZIVO_EXPORT AlertData {
public:
    // The icon the alert shows: "warn" or "panel".
    enum AlertIconType : int32_t { ALERT_ICON_WARN = 0, ALERT_ICON_PANEL = 1 };
    // How the alert covers the window, written "modal", "hide_modal", "no_network" and so on.
    enum ScrimType : int32_t {
        SCRIM_MODAL = 0,
        SCRIM_HIDE_MODAL = 1,
        SCRIM_HIDE_NO_NETWORK = 2,
        SCRIM_NO_NETWORK = 3,
        SCRIM_SIGNIN = 4,
        SCRIM_GENERIC = 5,
        SCRIM_NO_NETWORK_RETRYAFTER = 6,
    };

    ScrimType visibilityState = SCRIM_NO_NETWORK;  // <visibilityState>: how the alert covers the window
    bool showIcon = false;                         // <showIcon>: whether the alert shows its icon
    AlertIconType iconType = ALERT_ICON_PANEL;     // <iconType>: which icon
    std::string titleText;                         // <titleText>: the title
    std::string alertText;                         // <alertText>: the text
    bool isModal = false;                          // <isModal>: whether the alert is modal
    bool isAutoRetry = false;                      // <isAutoRetry>: whether the container retries by itself
    std::string onActionMessage;                   // <onActionMessage>: the message name sent back when the user acts
    std::string context;                           // <context>: a text sent back with that message
    std::string okText;                            // <okText>: the label of the OK button
    std::string cancelText;                        // <cancelText>: the label of the cancel button
    ActionReceiverClientInfo actionReceiverClientInfo;  // who receives the action message

    AlertData() = default;
    // Text that does not parse leaves every default; a missing element reads as empty text.
    explicit AlertData(const std::string& xml);

    // The <AlertData/> payload.
    std::string toXmlString() const;

    // "warn" is 0, every other text 1.
    static AlertIconType getAlertIconTypeFromString(std::string& text) noexcept;
    // The texts of the table; every other text is no_network.
    static ScrimType getScrimTypeFromString(std::string& text) noexcept;
    // The text of an icon type, of a scrim type.
    static std::string getStringOfAlertIconType(AlertIconType value) noexcept;
    static std::string getStringOfScrimType(ScrimType value) noexcept;
};
