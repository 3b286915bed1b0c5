// Who uses a container client and which applet receives its commands.
#pragma once

#include <string>

#include "ZivoExport.h"

// The sender and receiver fields of a ContainerClient's messages.
struct ZIVO_EXPORT ContainerClientInfo {
    std::string appletId;              // the message's sourceID
    std::string appletVersion;         // sourceVersion
    std::string appletInstanceId;      // sourceInstanceID
    std::string containerId;           // targetID
    std::string alternateContainerId;  // targetID of the requests that ask for it, when not empty
    std::string containerVersion;      // targetVersion
    std::string containerType;         // targetType; empty means "Applet"
};
