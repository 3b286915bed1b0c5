// What the service clients share in reaching the host: whether there is a transport at all, and the
// sending applet's identity on every request. Not installed.
#pragma once

#include <string>

#include "frame/MessageObject.h"

class ExternalGatewayBase;

namespace zivo::clients {

// A gateway that can carry a message: present and holding the host's send callback. Without one a
// request has no answer at all, which must not be mistaken for an empty one.
bool CanReachHost(const ExternalGatewayBase* gateway) noexcept;

// A request from the applet the client info names (its id, version and instance as the source);
// the target is the caller's to fill.
template <typename ClientInfo>
MessageObject MessageFromApplet(const ClientInfo& applet, const std::string& name, const std::string& data,
                                bool isAsync) {
    MessageObject message;
    message.sourceID = applet.appletId;
    message.sourceVersion = applet.appletVersion;
    message.sourceInstanceID = applet.appletInstanceId;
    message.message = name;
    message.xmlData = data;
    message.isAsync = isAsync;
    return message;
}

}  // namespace zivo::clients
