// A pinned navigation tab and its state.
#pragma once

#include <cstdint>
#include <string>

#include "ZivoExport.h"

class ZIVO_EXPORT PinData {
public:
    enum PinType : int32_t { PIN_NONE = 0, PIN_ERROR = 1 };

    PinType type = PIN_NONE;
    int32_t index = -1;

    PinData() = default;
    // Text that does not parse leaves every default; a missing element reads as empty text, so a
    // parsed payload without "index" gives 0.
    explicit PinData(const std::string& xml);

    std::string toXmlString() const;

    // "error"; every other text is none.
    static PinType getPinTypeFromString(std::string& text) noexcept;
    static std::string getStringOfPinType(PinType value) noexcept;
};
