// Holds the host callbacks and performs the one call through which every message leaves the library.
#pragma once

#include <string>

#include "ZivoExport.h"
#include "frame/HostInterface.h"

class MessageObject;

// The host's callbacks, and the call through the send callback that takes every message to the host.
class ZIVO_EXPORT ExternalGatewayBase {
public:
    // Copies the record's callbacks (null ones included); false, changing nothing, for a null record.
    bool registerHost(const InitializationStructure* init);

    // The host's reply; "" without a send callback or when the host answers null. The host's free
    // function, when it sets one, releases its block after the copy.
    std::string sendMessage(const MessageObject& message) const;
    // The same as sendMessage.
    std::string sendMessageToHost(const MessageObject& message) const;
    // Sets the message's targetType to "Core", then sends it.
    std::string sendMessageToCore(MessageObject& message) const;
    // Sets the message's targetType to "ProcessExe", then sends it.
    std::string sendMessageToProcContainer(MessageObject& message) const;

    // The host's send callback; null before registerHost or when the host gave none.
    SendMessageFn sendMessageFn() const { return mSendMessageFn; }
    // The host's log function; null before registerHost or when the host gave none.
    LogMessageFn logMessageFn() const { return mLogMessageFn; }

private:
    SendMessageFn mSendMessageFn = nullptr;
    LogMessageFn mLogMessageFn = nullptr;
    void* mHostCallback3 = nullptr;
    void* mHostCallback4 = nullptr;
};
