// The identity of the applet that talks to the command center through a DravoClient.
#pragma once

#include <string>

// The sender fields of a DravoClient's messages.
struct DravoClientInfo {
    std::string appletId;          // the message's sourceID
    std::string appletVersion;     // sourceVersion
    std::string appletInstanceId;  // sourceInstanceID
};
