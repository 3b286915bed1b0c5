// The container's header bar: fixed fields plus free key-value data the container passes along.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "ZivoExport.h"

// The container's header bar; its fields are the elements of the <HeaderBar/> payload.
class ZIVO_EXPORT HeaderBarData {
public:
    std::string progress;        // <progress>: the progress text
    bool showButton = false;     // <showButton>: whether the bar shows its button
    std::string buttonText;      // <buttonText>: the button's label
    int32_t headerBarState = 0;  // <headerBarState>: 0 to 3; any other text reads as 0
    // Read from every child of the payload's root, fixed elements included.
    std::map<std::string, std::string> data;
    bool glowIcon = false;  // <glowIcon>: whether the icon glows
    int32_t color = 0;      // <color>: the bar's color, a number passed on as it is

    HeaderBarData() = default;
    // Text that does not parse leaves every default; a missing element reads as empty text.
    explicit HeaderBarData(const std::string& xml);

    // The entries of `data` first, in key order, then the fixed fields. Entries named like a fixed
    // field, or whose key is not an XML name, are left out, so the fields win and the payload parses.
    std::string toXmlString() const;

    // The value under the key, or a shared empty text.
    const std::string& getData(const std::string& key) const noexcept;
    // True when data holds a non-empty "actionMessage".
    bool hasActionReceiver() const noexcept;
};
