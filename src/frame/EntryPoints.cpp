// The C boundary: nothing thrown inside the library ever leaves these functions.
#include "frame/EntryPoints.h"

#include <cstdlib>
#include <exception>

#include "frame/AppletMessageManager.h"
#include "frame/MessageObject.h"
#include "utils/log/ZivoLog.h"

namespace {

const char kInvalidArguments[] = "InvalidArguments";
const char kEmptyReply[] = "";

void logException(const char* where, const char* name) noexcept {
    try {
        throw;
    } catch (const std::exception& error) {
        ZIVO_LOG(NorvUtils::kLogError, "AppletMessageManager", "%s %s failed: %s", where, name, error.what());
    } catch (...) {
        ZIVO_LOG(NorvUtils::kLogError, "AppletMessageManager", "%s %s failed: unknown exception", where, name);
    }
}

}  // namespace

extern "C" {

bool initialize(const char* commandLine, InitializationStructure* init) {
    if (!commandLine || !init) return false;
    try {
        kLogMessageFnPtr.store(init->logMessageFn, std::memory_order_release);
        ZIVO_LOG(NorvUtils::kLogInfo, "", "Initialize called: %s", commandLine);
        AppletMessageManager* manager = GetMessageManager();
        return manager && manager->initialize(commandLine, init);
    } catch (...) {
        try {
            logException("initialize", "");
        } catch (...) {
        }
        return false;
    }
}

const char* processMessage(const MessageStruct* message, FreeFn* freeSlot) {
    if (freeSlot) *freeSlot = nullptr;
    if (!MessageObject::IsValidMessageStruct(message)) return kInvalidArguments;
    const char* name = message->message;
    try {
        MessageObject object(message);
        AppletMessageOutput output;
        AppletMessageManager* manager = AppletMessageManager::getInstance(object.targetInstanceID, false);
        if (!manager) manager = GetMessageManager();
        if (!manager) return kEmptyReply;
        manager->processMessage(object.message, object.xmlData, output, object);
        return output.GetOutput(freeSlot);
    } catch (...) {
        try {
            logException("processMessage", name);
        } catch (...) {
        }
        if (freeSlot) *freeSlot = nullptr;
        return kEmptyReply;
    }
}

bool finalize(const char* argument) {
    if (!argument) return false;
    try {
        ZIVO_LOG(NorvUtils::kLogInfo, "", "Finalize called: %s", argument);
        AppletMessageManager* manager = GetMessageManager();
        return manager && manager->finalize(argument);
    } catch (...) {
        try {
            logException("finalize", "");
        } catch (...) {
        }
        return false;
    }
}

bool DeallocateMemoryFn(const void* block) {
    std::free(const_cast<void*>(block));
    return true;
}

}  // extern "C"
