#include "frame/ExternalGatewayBase.h"

#include "frame/MessageObject.h"

bool ExternalGatewayBase::registerHost(const InitializationStructure* init) {
    if (!init) return false;
    mSendMessageFn = init->sendMessageFn;
    mLogMessageFn = init->logMessageFn;
    mHostCallback3 = init->hostCallback3;
    mHostCallback4 = init->hostCallback4;
    return true;
}

std::string ExternalGatewayBase::sendMessage(const MessageObject& message) const {
    SendMessageFn send = mSendMessageFn;
    if (!send) return "";
    FreeFn freeSlot = nullptr;
    const char* reply = send(message.convertToMessageStruct(), &freeSlot);
    if (!reply) return "";
    std::string copy;
    try {
        copy = reply;
    } catch (...) {
        copy.clear();  // out of memory: the reply is lost, but the host's block is still released
    }
    if (freeSlot) freeSlot(reply);
    return copy;
}

std::string ExternalGatewayBase::sendMessageToHost(const MessageObject& message) const { return sendMessage(message); }

std::string ExternalGatewayBase::sendMessageToCore(MessageObject& message) const {
    message.targetType = "Core";
    return sendMessage(message);
}

std::string ExternalGatewayBase::sendMessageToProcContainer(MessageObject& message) const {
    message.targetType = "ProcessExe";
    return sendMessage(message);
}
