// The container's status bar: a message with an optional image, progress and action.
#pragma once

#include <cstdint>
#include <string>

#include "ZivoExport.h"
#include "clients/ActionReceiverClientInfo.h"

// The container's status bar; its fields are the elements of the <StatusBar/> payload.
class ZIVO_EXPORT StatusBarData {
public:
    // The bar's image, written "none", "spinner", "pause".
    enum ImageType : int32_t { IMAGE_NONE = 0, IMAGE_SPINNER = 1, IMAGE_PAUSE = 2 };
    // The bar's action, written "none", "pause", "resume", "text".
    enum ActionType : int32_t { ACTION_NONE = 0, ACTION_PAUSE = 1, ACTION_RESUME = 2, ACTION_TEXT = 3 };

    ImageType imageType = IMAGE_NONE;                   // <imageType>: the image
    std::string message;                                // <message>: the text
    std::string progress;                               // <progress>: the progress text
    ActionType actionType = ACTION_NONE;                // <actionType>: the action
    std::string actionText;                             // <actionText>: the action's label
    ActionReceiverClientInfo actionReceiverClientInfo;  // who receives the action message
    std::string onActionMessage;  // <onActionMessage>: the message name sent back when the user acts
    std::string context;          // <context>: a text sent back with that message

    StatusBarData() = default;
    // Text that does not parse leaves every default; a missing element reads as empty text.
    explicit StatusBarData(const std::string& xml);

    // The <StatusBar/> payload.
    std::string toXmlString() const;

    // "spinner" and "pause"; every other text is none.
    static ImageType getImageTypeFromString(std::string& text) noexcept;
    // "pause", "resume" and "text"; every other text is none.
    static ActionType getActionTypeFromString(std::string& text) noexcept;
    static std::string getStringOfImageType(ImageType value) noexcept;
    static std::string getStringOfActionType(ActionType value) noexcept;
};
