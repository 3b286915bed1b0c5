#include "clients/DravoClient.h"

#include "clients/ClientMessagesInternal.h"
#include "clients/PrefsManagerInternal.h"
#include "frame/ExternalGatewayBase.h"
#include "frame/MessageObject.h"
#include "frame/TargetTypes.h"
#include "utils/GuardedInternal.h"
#include "utils/log/ZivoLog.h"
#include "utils/strings/StringUtils.h"

using zivo::clients::BuildRequestDocument;
using zivo::utils::Guarded;

namespace {

constexpr const char* kComponent = "DravoClient";
constexpr const char* kRequestSkeleton = "<xmlData/>";
constexpr const char* kPositiveReply = "1";
// The desktop installer's endpoint id.
constexpr const char* kInstallerAppID = "ZARN";

}  // namespace

DravoClient::DravoClient(ExternalGatewayBase* gateway, const DravoClientInfo& clientInfo)
    : mGateway(gateway), mClientInfo(clientInfo) {}

MessageObject DravoClient::makeMessage(const std::string& name, const std::string& data, bool isAsync) const {
    MessageObject message = zivo::clients::MessageFromApplet(mClientInfo, name, data, isAsync);
    message.targetType = TargetType::kDravo;
    return message;
}

bool DravoClient::ask(const MessageObject& message, std::string& reply) const {
    if (!zivo::clients::CanReachHost(mGateway)) return false;
    reply = mGateway->sendMessage(message);
    return true;
}

bool DravoClient::askSpecifier(const char* name, const std::string& specifier, std::string& reply) const {
    if (specifier.empty()) return false;
    return ask(makeMessage(name, specifier, false), reply);
}

bool DravoClient::sendMessageToDravo(const std::string& message, const std::string& data, const std::string& targetID,
                                     const std::string& targetVersion, const std::string& targetInstanceID) {
    return Guarded(false, [&] {
        if (message.empty()) return false;
        MessageObject relay = makeMessage(message, data, true);
        relay.targetID = targetID;
        relay.targetVersion = targetVersion;
        relay.targetInstanceID = targetInstanceID;
        std::string ignored;
        return ask(relay, ignored);
    });
}

bool DravoClient::sendMessageToTessel(const std::string& message, const std::string& data) {
    return sendMessageToDravo(message, data, "TESL", "", "");
}

bool DravoClient::sendMessageToQuillo(const std::string& message, const std::string& data) {
    return sendMessageToDravo(message, data, "QUIL", "", "");
}

bool DravoClient::sendMessageToVELProcess(const std::string& message, const std::string& data) {
    return sendMessageToDravo(message, data, "VELP", "", "");
}

bool DravoClient::sendBroadcastMessage(const std::string& message, const std::string& data) {
    return sendMessageToDravo(message, data, "Broadcast", "", "");
}

bool DravoClient::launchAppEx(const std::string& specifier, const bool& focus, const std::string& cmdLine,
                              const bool& async) {
    return Guarded(false, [&] {
        if (specifier.empty()) return false;
        const std::string request = BuildRequestDocument(
            kRequestSkeleton, {{"specifier", specifier}, {"focus", focus ? "1" : "0"}, {"cmdLine", cmdLine}});
        std::string reply;
        if (!ask(makeMessage("launchAppEx", request, async), reply)) return false;
        return async || reply == kPositiveReply;
    });
}

bool DravoClient::isAppRunningEx(const std::string& specifier) {
    return Guarded(false, [&] {
        std::string reply;
        return askSpecifier("isAppRunningEx", specifier, reply) && reply == kPositiveReply;
    });
}

bool DravoClient::isAppInstalledEx(const std::string& specifier) {
    return Guarded(false, [&] {
        std::string reply;
        return askSpecifier("isAppInstalledEx", specifier, reply) && reply == kPositiveReply;
    });
}

int32_t DravoClient::getProcessIdEx(const std::string& specifier) {
    return Guarded(int32_t{0}, [&] {
        std::string reply;
        if (!askSpecifier("getProcessIdEx", specifier, reply)) return int32_t{0};
        return StringUtils::NativeStringToInt(reply);
    });
}

std::string DravoClient::getAppPathEx(const std::string& specifier) {
    return Guarded(std::string(), [&] {
        std::string reply;
        if (!askSpecifier("getAppPathEx", specifier, reply)) return std::string();
        return reply;
    });
}

std::string DravoClient::isBravInstallerRunning() {
    return Guarded(std::string(), [&] {
        const std::string request = BuildRequestDocument(kRequestSkeleton, {{"appID", kInstallerAppID}});
        if (request.empty()) {
            ZIVO_LOG(NorvUtils::kLogError, kComponent, "Inside isBravInstallerRunning. Unable to generate XML");
            return std::string();
        }
        // The installer's endpoint is asked as the applet, not as one of its instances.
        MessageObject message = makeMessage("isEndPointAvailable", request, false);
        message.sourceInstanceID.clear();
        std::string reply;
        ask(message, reply);
        std::string status = reply == kPositiveReply ? "true" : "false";
        ZIVO_LOG(NorvUtils::kLogInfo, kComponent, "Inside isBravInstallerRunning. Running status: %s", status.c_str());
        return status;
    });
}
