// Loads and unloads other applets through the host's core, on behalf of the library's processor.
#pragma once

#include <string>

#include "ZivoExport.h"

// Asks the host's core to load or unload an applet, through the library's message manager.
class ZIVO_EXPORT CoreHelper {
public:
    // Sends "LoadApplet" to the core, synchronously; the core's reply.
    std::string loadNativeApplet(const std::string& appletID, const std::string& appletVersion);
    // Sends "UnloadApplet" to the core, synchronously; the core's reply.
    std::string unloadNativeApplet(const std::string& appletID, const std::string& appletVersion);
    // The payload of both requests: an <applet/> element with the attributes appletID and appletVersion.
    std::string createLoadUnloadXMLData(const std::string& appletID, const std::string& appletVersion);
};
