// The container's status bar: a message with an optional image, progress and action.
#pragma once

#include <cstdint>
#include <string>

#include "ZivoExport.h"
#include "clients/ActionReceiverClientInfo.h"

class ZIVO_EXPORT StatusBarData {
public:
    enum ImageType : int32_t { IMAGE_NONE = 0, IMAGE_SPINNER = 1, IMAGE_PAUSE = 2 };
    enum ActionType : int32_t { ACTION_NONE = 0, ACTION_PAUSE = 1, ACTION_RESUME = 2, ACTION_TEXT = 3 };

    ImageType imageType = IMAGE_NONE;
    std::string message;
    std::string progress;
    ActionType actionType = ACTION_NONE;
    std::string actionText;
    ActionReceiverClientInfo actionReceiverClientInfo;
    std::string onActionMessage;
    std::string context;

    StatusBarData() = default;
    // Text that does not parse leaves every default; a missing element reads as empty text.
    explicit StatusBarData(const std::string& xml);

    std::string toXmlString() const;

    // "spinner" and "pause"; every other text is none.
    static ImageType getImageTypeFromString(std::string& text) noexcept;
    // "pause", "resume" and "text"; every other text is none.
    static ActionType getActionTypeFromString(std::string& text) noexcept;
    static std::string getStringOfImageType(ImageType value) noexcept;
    static std::string getStringOfActionType(ActionType value) noexcept;
};
