// The identity block a UI record carries: the applet the container sends the user's action to.
#pragma once

#include <string>

#include "ZivoExport.h"

// The applet that receives a UI record's action message; written as the <ActionReceiverClientInfo/> block.
struct ZIVO_EXPORT ActionReceiverClientInfo {
    std::string id;          // <id>: the receiving applet's id
    std::string version;     // <version>: its version
    std::string instanceId;  // <instanceId>: its instance id
};
