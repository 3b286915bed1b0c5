#include "frame/AppletMessageManager.h"

#include "frame/EntryPoints.h"
#include "frame/TargetTypes.h"
#include "utils/files/FileUtils.h"
#include "utils/log/UtilsLogInternal.h"
#include "utils/log/ZivoLog.h"
#include "utils/strings/StringUtils.h"
#include "utils/xml/XMLParser2.h"

using NorvUtils::XMLNodePtr;
using NorvUtils::XMLParser2;

AppletMessageManager::PayloadHandlerTable AppletMessageManager::mFunctionMapper;
AppletMessageManager::MessageHandlerTable AppletMessageManager::mFunctionMessageObjectMapper;
std::map<std::string, AppletMessageManager*> AppletMessageManager::mInstances;

AppletMessageManager::AppletMessageManager() = default;

AppletMessageManager::~AppletMessageManager() = default;

bool AppletMessageManager::initialize(const char* commandLine, InitializationStructure* init) {
    mExternalGateway.registerHost(init);
    NorvUtils::detail::AdoptHostLogFunction(init ? init->logMessageFn : nullptr);

    XMLParser2 parser;
    if (commandLine && parser.initWithXMLString(commandLine)) {
        parser.stringValueForXQuery("//CommandLineArguments/appletID", mAppletID);
        parser.stringValueForXQuery("//CommandLineArguments/appletVersion", mAppletVersion);
        parser.stringValueForXQuery("//CommandLineArguments/appletInstanceID", mAppletInstanceID);
        parser.stringValueForXQuery("//CommandLineArguments/appletDIR", mAppletDIR);
        std::string highDPI;
        parser.stringValueForXQuery("//CommandLineArguments/isHighDPI", highDPI);
        mIsHighDPI = highDPI == "1";
    }
    return true;
}

bool AppletMessageManager::finalize(const char*) {
    for (auto& [id, manager] : mInstances) {
        AppletMessageManager* held = manager;
        manager = nullptr;
        delete held;
    }
    mInstances.clear();
    return false;
}

bool AppletMessageManager::runRegisteredHandler(const std::string& name, const std::string& payload,
                                                AppletMessageOutput& output, const MessageObject& message) {
    if (mFunctionMapper.CallFunction(name, payload, output, *this)) return true;
    if (mFunctionMapper.CallFunction(name, payload, output)) return true;
    if (mFunctionMessageObjectMapper.CallFunction(name, message, output, *this)) return true;
    return false;
}

bool AppletMessageManager::processMessage(const std::string& name, const std::string& payload,
                                          AppletMessageOutput& output, const MessageObject& message) {
    if (runRegisteredHandler(name, payload, output, message)) return true;
    ZIVO_LOG(NorvUtils::kLogDebug, "AppletMessageManager", "WARN: %s message is not defined", name.c_str());
    return false;
}

ExternalGatewayBase* AppletMessageManager::getExternalGateway() { return &mExternalGateway; }

std::string AppletMessageManager::sendMessage(MessageObject& message) {
    if (message.sourceID.empty()) message.sourceID = mAppletID;
    if (message.sourceVersion.empty()) message.sourceVersion = mAppletVersion;
    if (message.sourceInstanceID.empty()) message.sourceInstanceID = mAppletInstanceID;
    return mExternalGateway.sendMessageToHost(message);
}

MessageObject AppletMessageManager::makeMessage(const char* targetType, const std::string& name,
                                                const std::string& payload, bool isAsync) {
    MessageObject message;
    message.targetType = targetType;
    message.message = name;
    message.xmlData = payload;
    message.isAsync = isAsync;
    return message;
}

std::string AppletMessageManager::sendTo(const char* targetType, const std::string& name, const std::string& payload,
                                         bool isAsync) {
    MessageObject message = makeMessage(targetType, name, payload, isAsync);
    return sendMessage(message);
}

std::string AppletMessageManager::sendToApplet(const std::string& appletID, const std::string& appletVersion,
                                               const std::string& name, const std::string& payload, bool isAsync) {
    MessageObject message = makeMessage(TargetType::kApplet, name, payload, isAsync);
    message.targetID = appletID;
    message.targetVersion = appletVersion;
    return sendMessage(message);
}

std::string AppletMessageManager::sendSyncMessageToCore(const std::string& name, const std::string& payload) {
    return sendTo(TargetType::kCore, name, payload, false);
}

std::string AppletMessageManager::sendAsyncMessageToCore(const std::string& name, const std::string& payload) {
    return sendTo(TargetType::kCore, name, payload, true);
}

std::string AppletMessageManager::sendSyncMessageToContainer(const std::string& name, const std::string& payload) {
    return sendTo(TargetType::kContainer, name, payload, false);
}

std::string AppletMessageManager::sendAsyncMessageToContainer(const std::string& name, const std::string& payload) {
    return sendTo(TargetType::kContainer, name, payload, true);
}

std::string AppletMessageManager::sendSyncMessageToProcessExe(const std::string& name, const std::string& payload) {
    return sendTo(TargetType::kProcessExe, name, payload, false);
}

std::string AppletMessageManager::sendAsyncMessageToProcessExe(const std::string& name, const std::string& payload,
                                                               bool mainThread) {
    MessageObject message = makeMessage(TargetType::kProcessExe, name, payload, true);
    message.mainThread = mainThread;
    return sendMessage(message);
}

std::string AppletMessageManager::sendSyncMessageToApplet(const std::string& appletID, const std::string& appletVersion,
                                                          const std::string& name, const std::string& payload) {
    return sendToApplet(appletID, appletVersion, name, payload, false);
}

std::string AppletMessageManager::sendAsyncMessageToApplet(const std::string& appletID,
                                                           const std::string& appletVersion, const std::string& name,
                                                           const std::string& payload) {
    return sendToApplet(appletID, appletVersion, name, payload, true);
}

std::string AppletMessageManager::sendMessageToParent(const MessageObject& message) {
    if (mParentAppletID.empty()) {
        const std::string relation = sendSyncMessageToCore("GetAppletRelation", "");
        XMLParser2 parser;
        XMLNodePtr root = nullptr;
        NorvUtils::XMLStringMap entries;
        if (!relation.empty() && parser.initWithXMLString(relation) && parser.getRootNode(root)) {
            entries = parser.getMapFromNode(root);
        }
        auto entry = [&entries](const char* key) {
            auto it = entries.find(key);
            return it == entries.end() ? std::string() : it->second;
        };
        mParentAppletID = entry("relative_name");
        mParentAppletVersion = entry("relative_version");
    }
    MessageObject copy(message);
    copy.targetID = mParentAppletID;
    copy.targetVersion = mParentAppletVersion;
    return sendMessage(copy);
}

std::string AppletMessageManager::sendMessageToParent(const std::string& name, const std::string& payload,
                                                      bool isAsync) {
    return sendMessageToParent(makeMessage(TargetType::kApplet, name, payload, isAsync));
}

AppletMessageManager* AppletMessageManager::createNewInstance() const { return nullptr; }

std::string AppletMessageManager::buildAppletDocument(const std::string& appletID, const std::string& appletVersion,
                                                      const std::string& instanceID) const {
    XMLParser2 parser;
    XMLNodePtr root = nullptr;
    parser.initWithXMLString("<applet></applet>");
    parser.getRootNode(root);
    parser.addAttributeToNode(root, "appletID", appletID);
    parser.addAttributeToNode(root, "appletVersion", appletVersion);
    parser.addAttributeToNode(root, "instanceID", instanceID);
    std::string text;
    parser.getXMLString(text);
    return text;
}

bool AppletMessageManager::LoadApplet(const std::string& appletID, const std::string& appletVersion,
                                      std::string& instanceID) {
    const std::string reply =
        sendSyncMessageToCore("LoadApplet", buildAppletDocument(appletID, appletVersion, instanceID));
    XMLParser2 parser;
    if (!parser.initWithXMLString(reply)) return false;
    return parser.stringValueForXQuery("//instanceID", instanceID);
}

bool AppletMessageManager::UnloadApplet(const std::string& appletID, const std::string& appletVersion,
                                        const std::string& instanceID) {
    return sendSyncMessageToCore("UnloadApplet", buildAppletDocument(appletID, appletVersion, instanceID)) == "true";
}

std::string AppletMessageManager::getResourceDir() const {
    std::string name;
    NorvUtils::FileUtils::GetFileNameFromPath(mAppletDIR, name);
    std::string bundle = mAppletDIR;
    NorvUtils::FileUtils::AppendPath(bundle, name + "UI.bundle/Contents/Resources");
    if (NorvUtils::FileUtils::PathExists(bundle)) return bundle;
    std::string resource = mAppletDIR;
    NorvUtils::FileUtils::AppendPath(resource, "resource");
    return resource;
}

AppletMessageManager* AppletMessageManager::getInstance(const std::string& instanceID, bool create) {
    auto it = mInstances.find(instanceID);
    if (it != mInstances.end()) return it->second;
    if (!create) return nullptr;
    AppletMessageManager* manager = GetMessageManager()->createNewInstance();
    if (!manager) return nullptr;
    std::string key = instanceID;
    if (key.empty()) StringUtils::GUIDString(key);
    if (key.empty()) key = StringUtils::IntToNativeString(static_cast<int32_t>(mInstances.size()));
    mInstances[key] = manager;
    manager->mAppletInstanceID = key;
    return manager;
}

bool AppletMessageManager::removeInstance(const std::string& instanceID) {
    auto it = mInstances.find(instanceID);
    if (it == mInstances.end()) return false;
    AppletMessageManager* manager = it->second;
    mInstances.erase(it);
    delete manager;
    return true;
}

bool AppletMessageManager::removeInstance(AppletMessageManager* manager) {
    if (!manager) return false;
    return removeInstance(manager->mAppletInstanceID);
}
