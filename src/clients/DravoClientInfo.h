// The identity of the applet that talks to the command center through a DravoClient.
#pragma once

#include <string>

struct DravoClientInfo {
    std::string appletId;
    std::string appletVersion;
    std::string appletInstanceId;
};
