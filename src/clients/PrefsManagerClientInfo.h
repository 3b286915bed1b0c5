// Who asks the preferences service and which of its namespaces a PrefsManagerWrapper works in.
#pragma once

#include <string>

// The sender, receiver and namespace of a PrefsManagerWrapper's requests.
struct PrefsManagerClientInfo {
    std::string appletId;          // the message's sourceID
    std::string appletVersion;     // sourceVersion
    std::string appletInstanceId;  // sourceInstanceID
    std::string serviceId;         // the preferences service: targetID
    std::string serviceVersion;    // targetVersion
    std::string appID;             // the caller's preferences namespace, sent with every request
    bool encrypted = false;        // sent with the requests that carry "encrypted"
};
