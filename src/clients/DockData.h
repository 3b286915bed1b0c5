// The badge of the application's dock entry.
#pragma once

#include <cstdint>
#include <string>

#include "ZivoExport.h"

// The dock entry's badge; its fields are the elements of the <Dock/> payload.
class ZIVO_EXPORT DockData {
public:
    bool showCount = true;  // <showCount>: whether the badge shows the count
    int32_t count = 0;      // <count>: the number on the badge

    DockData() = default;
    // Text that does not parse leaves every default; a missing element reads as empty text, so a
    // parsed payload without "showCount" gives false.
    explicit DockData(const std::string& xml);

    // The <Dock/> payload.
    std::string toXmlString() const;
};
