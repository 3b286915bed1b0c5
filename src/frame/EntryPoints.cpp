// The C boundary: nothing thrown inside the library ever leaves these functions.
#include "frame/EntryPoints.h"

#include <cstdlib>
#include <exception>
#include <type_traits>

#include "frame/AppletMessageManager.h"
#include "frame/MessageObject.h"
#include "frame/PageMessageSenderInternal.h"
#include "utils/log/LogLines.h"
#include "utils/log/ZivoLog.h"

// The line function type is declared twice (for C hosts and for the utility library): they must agree.
static_assert(std::is_same_v<LogLineFn, NorvUtils::LogLineFunction>);

namespace {

const char kInvalidArguments[] = "InvalidArguments";
const char kEmptyReply[] = "";

// Between an initialize that worked and finalize: the log line function is fixed then.
std::atomic<bool> gStarted{false};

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

bool getPageMessageSender(const char** instanceID, const char** origin) {
    return zivo::frame::CurrentPageMessageSender(instanceID, origin);
}

bool setLogLineFunction(LogLineFn function) {
    if (gStarted.load(std::memory_order_acquire)) return false;
    NorvUtils::SetLogLineFunction(function);
    return true;
}

bool initialize(const char* commandLine, InitializationStructure* init) {
    if (!commandLine || !init) return false;
    try {
        // With a line function, every place that keeps the host's log function keeps the formatter.
        InitializationStructure record = *init;
        if (NorvUtils::GetLogLineFunction()) record.logMessageFn = &NorvUtils::FormatLineForHost;
        kLogMessageFnPtr.store(record.logMessageFn, std::memory_order_release);
        ZIVO_LOG(NorvUtils::kLogInfo, "", "Initialize called: %s", commandLine);
        AppletMessageManager* manager = GetMessageManager();
        const bool started = manager && manager->initialize(commandLine, &record);
        if (started) gStarted.store(true, std::memory_order_release);
        return started;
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
        const bool finalized = manager && manager->finalize(argument);
        gStarted.store(false, std::memory_order_release);
        return finalized;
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
