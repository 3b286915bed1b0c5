#include "clients/PrefsManagerWrapper.h"

#include <cstdint>
#include <vector>

#include "clients/ClientMessagesInternal.h"
#include "clients/LocalConfigReaderInternal.h"
#include "clients/LocalConfigUrlsInternal.h"
#include "clients/PrefsManagerInternal.h"
#include "frame/ExternalGatewayBase.h"
#include "frame/MessageObject.h"
#include "frame/TargetTypes.h"
#include "utils/GuardedInternal.h"
#include "utils/files/FileUtils.h"
#include "utils/files/FileUtilsTextDecoding.h"
#include "utils/xml/XMLParser2.h"

using zivo::clients::BoolText;
using zivo::clients::BuildRequestDocument;
using zivo::clients::RequestChild;
using zivo::utils::Guarded;

namespace {

constexpr const char* kRequestSkeleton = "<wexaprefs/>";
constexpr const char* kSuccess = "Success";

// A configuration file is a few kilobytes; the cap keeps a wrong path (a disk image, a log) from
// being pulled into memory and parsed.
constexpr std::size_t kMaxLocalConfigBytes = 16u * 1024 * 1024;

// "global" is only ever sent as "true"; its absence means a preference of the caller's namespace.
std::string RequestWithGlobal(std::vector<RequestChild> children, bool global) {
    if (global) children.push_back({"global", "true"});
    return BuildRequestDocument(kRequestSkeleton, children);
}

bool ReadTextFile(const std::string& path, std::string& text) {
    std::vector<std::uint8_t> bytes;
    if (!NorvUtils::FileUtils::LoadContentOfFileAtPath(path, kMaxLocalConfigBytes + 1, bytes)) return false;
    if (bytes.size() > kMaxLocalConfigBytes) return false;
    return zivo::utils::files::DecodeTextToUtf8(bytes, text);
}

}  // namespace

PrefsManagerWrapper::PrefsManagerWrapper(ExternalGatewayBase* gateway, const PrefsManagerClientInfo& clientInfo)
    : mGateway(gateway), mClientInfo(clientInfo) {}

PrefsManagerWrapper::~PrefsManagerWrapper() = default;

bool PrefsManagerWrapper::sendMessageFromClient(const std::string& name, const std::string& data, std::string& reply) {
    return Guarded(false, [&] {
        reply.clear();
        if (!zivo::clients::CanReachHost(mGateway)) return false;
        MessageObject message = zivo::clients::MessageFromApplet(mClientInfo, name, data, false);
        message.targetType = TargetType::kApplet;
        message.targetID = mClientInfo.serviceId;
        message.targetVersion = mClientInfo.serviceVersion;
        reply = mGateway->sendMessageToHost(message);
        return true;
    });
}

bool PrefsManagerWrapper::getValue(const std::string& key, const std::string& defaultValue, std::string& value,
                                   bool global) {
    return Guarded(false, [&] {
        const std::string request = RequestWithGlobal({{"appID", mClientInfo.appID},
                                                       {"key", key},
                                                       {"default", defaultValue},
                                                       {"encrypted", BoolText(mClientInfo.encrypted)}},
                                                      global);
        std::string reply;
        if (!sendMessageFromClient("GetValue", request, reply)) return false;
        value = std::move(reply);
        return true;
    });
}

bool PrefsManagerWrapper::setValue(const std::string& key, const std::string& value, bool persist, bool global) {
    return Guarded(false, [&] {
        const std::string request = RequestWithGlobal({{"appID", mClientInfo.appID},
                                                       {"key", key},
                                                       {"value", value},
                                                       {"encrypted", BoolText(mClientInfo.encrypted)},
                                                       {"persist", BoolText(persist)}},
                                                      global);
        std::string reply;
        return sendMessageFromClient("SetValue", request, reply) && reply == kSuccess;
    });
}

bool PrefsManagerWrapper::clearValue(const std::string& key, bool global) {
    return Guarded(false, [&] {
        const std::string request = RequestWithGlobal(
            {{"appID", mClientInfo.appID}, {"key", key}, {"encrypted", BoolText(mClientInfo.encrypted)}}, global);
        std::string reply;
        return sendMessageFromClient("ClearValue", request, reply) && reply == kSuccess;
    });
}

bool PrefsManagerWrapper::clearPrefCache(bool global) {
    return Guarded(false, [&] {
        const std::string request =
            RequestWithGlobal({{"appID", mClientInfo.appID}, {"encrypted", BoolText(mClientInfo.encrypted)}}, global);
        std::string reply;
        return sendMessageFromClient("ClearPrefCache", request, reply);
    });
}

bool PrefsManagerWrapper::save(bool) {
    return Guarded(false, [&] {
        std::string reply;
        const std::string request = BuildRequestDocument(kRequestSkeleton, {{"appID", mClientInfo.appID}});
        return sendMessageFromClient("Save", request, reply) && reply == kSuccess;
    });
}

bool PrefsManagerWrapper::getKOVAConfigXmlPath(std::string& reply) {
    return Guarded(false, [&] {
        const std::string request = BuildRequestDocument(kRequestSkeleton, {{"appID", mClientInfo.appID}});
        std::string answer;
        if (!sendMessageFromClient("GetLocalConfigXmlPath", request, answer)) return false;
        reply = std::move(answer);
        return true;
    });
}

bool PrefsManagerWrapper::loadLocalConfig(std::string& summary) {
    std::string pathReply;
    if (!getKOVAConfigXmlPath(pathReply)) return false;
    NorvUtils::XMLParser2 replyDocument;
    std::string path;
    if (!replyDocument.initWithXMLString(pathReply) || !replyDocument.stringValueForXQuery("//output", path) ||
        path.empty()) {
        return false;
    }
    // Read once: the tables and the kept content come from the same bytes.
    std::string text;
    if (!ReadTextFile(path, text)) return false;
    if (!zivo::clients::ReadLocalConfig(text, configs, redirections, summary)) return false;
    if (localConfigFileContent.empty()) localConfigFileContent = std::move(text);
    return true;
}

bool PrefsManagerWrapper::initLocalConfig() {
    std::string summary = zivo::clients::kEmptyLocalConfigSummary;
    const bool loaded = Guarded(false, [&] { return loadLocalConfig(summary); });
    try {
        localConfigSummaryXml = loaded ? std::move(summary) : std::string(zivo::clients::kEmptyLocalConfigSummary);
    } catch (...) {
        localConfigSummaryXml.clear();
    }
    return loaded;
}

std::string PrefsManagerWrapper::getNamespaceProperty(const std::string& ns, const std::string& name,
                                                      const char* defaultValue) const {
    return Guarded(std::string(), [&] {
        if (auto space = configs.find(ns); space != configs.end()) {
            if (auto entry = space->second.find(name); entry != space->second.end()) return entry->second;
        }
        return std::string(defaultValue ? defaultValue : "");
    });
}

std::string PrefsManagerWrapper::getRedirectionUrl(const std::string& url) const {
    return Guarded(std::string(), [&] { return zivo::clients::RedirectUrl(redirections, url); });
}

std::string PrefsManagerWrapper::getProtocolFromURL(const std::string& url) {
    return Guarded(std::string(), [&] { return zivo::clients::ProtocolFromUrl(url); });
}

std::string PrefsManagerWrapper::getHostNameWithPortFromURL(const std::string& url) {
    return Guarded(std::string(), [&] { return zivo::clients::HostWithPortFromUrl(url); });
}
