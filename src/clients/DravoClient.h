// An applet's line to the host's command center: relays to sibling services (fire and forget) and
// queries about other applications (one synchronous request each). Every message has the target
// type "Dravo".
//
// Without a transport (no gateway, or a host without a send callback) nothing is sent and the
// results are false, 0, "" or "false": a relay never claims a message went out when it did not.
#pragma once

#include <cstdint>
#include <string>

#include "ZivoExport.h"
#include "clients/DravoClientInfo.h"

class ExternalGatewayBase;
class MessageObject;

// Relays and application queries to the host's command center, with the target type "Dravo".
class ZIVO_EXPORT DravoClient {
public:
    // The gateway is not owned and must outlive the client.
    DravoClient(ExternalGatewayBase* gateway, const DravoClientInfo& clientInfo);

    // True when the message was handed to the host; the host's answer is not looked at. An empty
    // message name sends nothing.
    bool sendMessageToDravo(const std::string& message, const std::string& data, const std::string& targetID,
                            const std::string& targetVersion, const std::string& targetInstanceID);
    bool sendMessageToTessel(const std::string& message, const std::string& data);
    bool sendMessageToQuillo(const std::string& message, const std::string& data);
    bool sendMessageToVELProcess(const std::string& message, const std::string& data);
    bool sendBroadcastMessage(const std::string& message, const std::string& data);

    // An empty specifier asks nothing. Asynchronous launches are true once sent; otherwise the host's
    // "1" is the only positive answer.
    bool launchAppEx(const std::string& specifier, const bool& focus, const std::string& cmdLine, const bool& async);
    bool isAppRunningEx(const std::string& specifier);
    bool isAppInstalledEx(const std::string& specifier);
    int32_t getProcessIdEx(const std::string& specifier);
    std::string getAppPathEx(const std::string& specifier);

    // "true" or "false" (the desktop installer's endpoint is available or not), "" when the request
    // cannot be built; logs the status it found.
    std::string isBravInstallerRunning();

private:
    MessageObject makeMessage(const std::string& name, const std::string& data, bool isAsync) const;
    // The host's reply; false when there is no transport.
    bool ask(const MessageObject& message, std::string& reply) const;
    bool askSpecifier(const char* name, const std::string& specifier, std::string& reply) const;

    ExternalGatewayBase* mGateway;
    DravoClientInfo mClientInfo;
};
