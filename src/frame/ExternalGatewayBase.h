// Holds the host callbacks and performs the one call through which every message leaves the library.
#pragma once

#include <string>

#include "ZivoExport.h"
#include "frame/HostInterface.h"

class MessageObject;

class ZIVO_EXPORT ExternalGatewayBase {
public:
    bool registerHost(const InitializationStructure* init);

    // The host's reply; "" without a send callback or when the host answers null.
    std::string sendMessage(const MessageObject& message) const;
    std::string sendMessageToHost(const MessageObject& message) const;
    std::string sendMessageToCore(MessageObject& message) const;
    std::string sendMessageToProcContainer(MessageObject& message) const;

    SendMessageFn sendMessageFn() const { return mSendMessageFn; }
    LogMessageFn logMessageFn() const { return mLogMessageFn; }

private:
    SendMessageFn mSendMessageFn = nullptr;
    LogMessageFn mLogMessageFn = nullptr;
    void* mHostCallback3 = nullptr;
    void* mHostCallback4 = nullptr;
};
