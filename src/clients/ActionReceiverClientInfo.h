// The identity block a UI record carries: the applet the container sends the user's action to.
#pragma once

#include <string>

#include "ZivoExport.h"

struct ZIVO_EXPORT ActionReceiverClientInfo {
    std::string id;
    std::string version;
    std::string instanceId;
};
