// A pinned navigation tab and its state.
#pragma once

#include <cstdint>
#include <string>

#include "ZivoExport.h"

// A pinned navigation tab; its fields are the elements of the <PinData/> payload.
class ZIVO_EXPORT PinData {
public:
    // The tab's state, written "none", "error".
    enum PinType : int32_t { PIN_NONE = 0, PIN_ERROR = 1 };

    PinType type = PIN_NONE;  // <type>: the tab's state
    int32_t index = -1;       // <index>: the tab's index

    PinData() = default;
    // Text that does not parse leaves every default; a missing element reads as empty text, so a
    // parsed payload without "index" gives 0.
    explicit PinData(const std::string& xml);

    // The <PinData/> payload.
    std::string toXmlString() const;

    // "error"; every other text is none.
    static PinType getPinTypeFromString(std::string& text) noexcept;
    static std::string getStringOfPinType(PinType value) noexcept;
};
