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

// An applet's message processor: an applet derives from it and registers its handlers in the tables.
class ZIVO_EXPORT AppletMessageManager {
public:
    // The handlers that take a message's payload, by message name.
    using PayloadHandlerTable =
        NorvUtils::ClassFunctionMapper<AppletMessageOutput, const std::string&, AppletMessageManager>;
    // The handlers that take the whole message, by message name.
    using MessageHandlerTable =
        NorvUtils::ClassFunctionMapper<AppletMessageOutput, const MessageObject&, AppletMessageManager>;

    bool mIsHighDPI = false;               // the command line's isHighDPI was "1"
    std::string mAppletID;                 // the command line's appletID: the applet's own id
    std::string mAppletVersion;            // the command line's appletVersion
    std::string mAppletInstanceID;         // the command line's appletInstanceID, or the instance's key
    std::string mAppletDIR;                // the command line's appletDIR: the applet's folder
    ExternalGatewayBase mExternalGateway;  // the way to the host, from initialize's callback record
    std::string mParentAppletID;           // the parent applet, asked of the core on first use
    std::string mParentAppletVersion;      // the parent applet's version

    static PayloadHandlerTable mFunctionMapper;                      // the process-wide payload handlers
    static MessageHandlerTable mFunctionMessageObjectMapper;         // the process-wide whole-message handlers
    static std::map<std::string, AppletMessageManager*> mInstances;  // the instances by key, owned here

    AppletMessageManager();
    virtual ~AppletMessageManager();
    AppletMessageManager(const AppletMessageManager&) = delete;
    AppletMessageManager& operator=(const AppletMessageManager&) = delete;

    // Takes the host's callback record and the identity of the <CommandLineArguments/> document.
    virtual bool initialize(const char* commandLine, InitializationStructure* init);
    // Deletes every instance of mInstances; the base returns false, an applet returns its own result.
    virtual bool finalize(const char* argument);
    // Runs the handler registered for `name`; false, with a debug line, when there is none.
    virtual bool processMessage(const std::string& name, const std::string& payload, AppletMessageOutput& output,
                                const MessageObject& message);
    // The gateway to the host, mExternalGateway.
    virtual ExternalGatewayBase* getExternalGateway();

    // Sends to the host, with this applet as the source where the message names none; the host's reply.
    virtual std::string sendMessage(MessageObject& message);
    // Sends to the "Core" and returns its reply.
    virtual std::string sendSyncMessageToCore(const std::string& name, const std::string& payload);
    // Sends to the "Core" asynchronously.
    virtual std::string sendAsyncMessageToCore(const std::string& name, const std::string& payload);
    // Sends to the "Container" and returns its reply.
    virtual std::string sendSyncMessageToContainer(const std::string& name, const std::string& payload);
    // Sends to the "Container" asynchronously.
    virtual std::string sendAsyncMessageToContainer(const std::string& name, const std::string& payload);
    // Sends to the "ProcessExe" and returns its reply.
    virtual std::string sendSyncMessageToProcessExe(const std::string& name, const std::string& payload);
    // Sends to the "ProcessExe" asynchronously, flagged for its main thread when `mainThread` is set.
    virtual std::string sendAsyncMessageToProcessExe(const std::string& name, const std::string& payload,
                                                     bool mainThread);
    // Sends to the applet `appletID` of `appletVersion` and returns its reply.
    virtual std::string sendSyncMessageToApplet(const std::string& appletID, const std::string& appletVersion,
                                                const std::string& name, const std::string& payload);
    // Sends to the applet `appletID` of `appletVersion` asynchronously.
    virtual std::string sendAsyncMessageToApplet(const std::string& appletID, const std::string& appletVersion,
                                                 const std::string& name, const std::string& payload);
    // Sends a copy addressed to the parent applet (the core's "GetAppletRelation" answer, asked once).
    virtual std::string sendMessageToParent(const MessageObject& message);
    // Sends an applet message of `name` and `payload` to the parent applet.
    virtual std::string sendMessageToParent(const std::string& name, const std::string& payload, bool isAsync);
    // A new instance for getInstance; the base makes none (null), an applet with instances overrides it.
    virtual AppletMessageManager* createNewInstance() const;

    // Asks the core to load an applet; true with `instanceID` set from its answer.
    bool LoadApplet(const std::string& appletID, const std::string& appletVersion, std::string& instanceID);
    // Asks the core to unload an applet instance; true when it answered "true".
    bool UnloadApplet(const std::string& appletID, const std::string& appletVersion, const std::string& instanceID);
    // The applet's resources: its folder's NAMEUI.bundle/Contents/Resources where it exists, else its "resource".
    std::string getResourceDir() const;

    // The instance of `instanceID`; with `create`, a new one when there is none (null when none can be made).
    static AppletMessageManager* getInstance(const std::string& instanceID, bool create);
    // Deletes the instance of `instanceID`; false when there is none.
    static bool removeInstance(const std::string& instanceID);
    // Deletes `manager`, found by its instance id; false when it is null or not an instance.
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
