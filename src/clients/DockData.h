// The badge of the application's dock entry.
#pragma once

#include <cstdint>
#include <string>

#include "ZivoExport.h"

class ZIVO_EXPORT DockData {
public:
    bool showCount = true;
    int32_t count = 0;

    DockData() = default;
    // Text that does not parse leaves every default; a missing element reads as empty text, so a
    // parsed payload without "showCount" gives false.
    explicit DockData(const std::string& xml);

    std::string toXmlString() const;
};
