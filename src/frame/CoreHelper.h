// Loads and unloads other applets through the host's core, on behalf of the library's processor.
#pragma once

#include <string>

#include "ZivoExport.h"

class ZIVO_EXPORT CoreHelper {
public:
    std::string loadNativeApplet(const std::string& appletID, const std::string& appletVersion);
    std::string unloadNativeApplet(const std::string& appletID, const std::string& appletVersion);
    std::string createLoadUnloadXMLData(const std::string& appletID, const std::string& appletVersion);
};
