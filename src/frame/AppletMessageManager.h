// Base class of an applet's message processor: its identity from the command line, its gateway to
// the host, the two process-wide dispatch tables, the instance map and the send operations.
#pragma once

#include <map>
#include <string>

#include "ZivoExport.h"
#include "frame/AppletMessageOutput.h"
#include "frame/ClassFunctionMapper.h"
#include "frame/ExternalGatewayBase.h"
#include "frame/HostInterface.h"
#include "frame/MessageObject.h"

class ZIVO_EXPORT AppletMessageManager {
public:
    using PayloadHandlerTable =
        NorvUtils::ClassFunctionMapper<AppletMessageOutput, const std::string&, AppletMessageManager>;
    using MessageHandlerTable =
        NorvUtils::ClassFunctionMapper<AppletMessageOutput, const MessageObject&, AppletMessageManager>;

    bool mIsHighDPI = false;
    std::string mAppletID;
    std::string mAppletVersion;
    std::string mAppletInstanceID;
    std::string mAppletDIR;
    ExternalGatewayBase mExternalGateway;
    std::string mParentAppletID;
    std::string mParentAppletVersion;

    static PayloadHandlerTable mFunctionMapper;
    static MessageHandlerTable mFunctionMessageObjectMapper;
    static std::map<std::string, AppletMessageManager*> mInstances;

    AppletMessageManager();
    virtual ~AppletMessageManager();
    AppletMessageManager(const AppletMessageManager&) = delete;
    AppletMessageManager& operator=(const AppletMessageManager&) = delete;

    virtual bool initialize(const char* commandLine, InitializationStructure* init);
    virtual bool finalize(const char* argument);
    virtual bool processMessage(const std::string& name, const std::string& payload, AppletMessageOutput& output,
                                const MessageObject& message);
    virtual ExternalGatewayBase* getExternalGateway();

    virtual std::string sendMessage(MessageObject& message);
    virtual std::string sendSyncMessageToCore(const std::string& name, const std::string& payload);
    virtual std::string sendAsyncMessageToCore(const std::string& name, const std::string& payload);
    virtual std::string sendSyncMessageToContainer(const std::string& name, const std::string& payload);
    virtual std::string sendAsyncMessageToContainer(const std::string& name, const std::string& payload);
    virtual std::string sendSyncMessageToProcessExe(const std::string& name, const std::string& payload);
    virtual std::string sendAsyncMessageToProcessExe(const std::string& name, const std::string& payload,
                                                     bool mainThread);
    virtual std::string sendSyncMessageToApplet(const std::string& appletID, const std::string& appletVersion,
                                                const std::string& name, const std::string& payload);
    virtual std::string sendAsyncMessageToApplet(const std::string& appletID, const std::string& appletVersion,
                                                 const std::string& name, const std::string& payload);
    virtual std::string sendMessageToParent(const MessageObject& message);
    virtual std::string sendMessageToParent(const std::string& name, const std::string& payload, bool isAsync);
    virtual AppletMessageManager* createNewInstance() const;

    bool LoadApplet(const std::string& appletID, const std::string& appletVersion, std::string& instanceID);
    bool UnloadApplet(const std::string& appletID, const std::string& appletVersion, const std::string& instanceID);
    std::string getResourceDir() const;

    static AppletMessageManager* getInstance(const std::string& instanceID, bool create);
    static bool removeInstance(const std::string& instanceID);
    static bool removeInstance(AppletMessageManager* manager);

protected:
    // The three table lookups of dispatch, in order: payload handlers run on this manager, payload
    // handlers with their own object, then whole-message handlers. True when one ran.
    bool runRegisteredHandler(const std::string& name, const std::string& payload, AppletMessageOutput& output,
                              const MessageObject& message);

private:
    static MessageObject makeMessage(const char* targetType, const std::string& name, const std::string& payload,
                                     bool isAsync);
    std::string sendTo(const char* targetType, const std::string& name, const std::string& payload, bool isAsync);
    std::string sendToApplet(const std::string& appletID, const std::string& appletVersion, const std::string& name,
                             const std::string& payload, bool isAsync);
    std::string buildAppletDocument(const std::string& appletID, const std::string& appletVersion,
                                    const std::string& instanceID) const;
};
