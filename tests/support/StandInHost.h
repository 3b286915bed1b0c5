// The stand-in host of the ABI tests: drives the built libzivo.so through its C entry points, as a
// host application would, and records what the library does through its callbacks.
//
// The library is loaded once per process and its state is process-wide, so every StandInHost shares
// one session; constructing one clears the recordings and the reply table instead of reloading.
#pragma once

#include <string>
#include <vector>

#include "core/HostSession.h"

namespace zivo::test {

using host::MessageFields;
using host::RecordedFreeCall;
using host::RecordedLog;
using host::RecordedMessage;
using host::SendResult;

// A message for the library: `name` with `xmlData` and `targetType`, every other text empty.
MessageFields makeMessage(const std::string& name, const std::string& xmlData = "", const std::string& targetType = "");

class StandInHost {
public:
    // Loads the library on first use; a load failure is reported as a test failure.
    StandInHost();

    bool loaded() const;
    const std::string& loadError() const;

    // The raw functions, for null pointers and odd records.
    const host::EntryPoints& entryPoints() const;
    // The callback record initialize() hands over.
    static InitializationStructure callbackRecord();

    bool initialize(const std::string& commandLine);
    bool initialize(const host::AppletIdentity& identity = {});
    bool finalize(const char* argument = "");

    SendResult send(const MessageFields& message);
    SendResult send(const std::string& name, const std::string& xmlData = "", const std::string& targetType = "");
    SendResult sendCommand(const std::string& commandXml);

    // The answer to library requests named `name`; with `freeFn` the host hands a free function in the
    // slot, records its calls and then calls `freeFn` on the same pointer.
    void setReply(const std::string& name, const std::string& text, FreeFn freeFn = nullptr);
    void setNullReply(const std::string& name);
    void clearReplies();
    // A free function that accepts every pointer, for replies that only need the call recorded.
    static bool acceptFree(const void* block);

    std::vector<RecordedMessage> messages() const;
    std::vector<RecordedLog> logs() const;
    std::vector<RecordedFreeCall> freeCalls() const;

    std::vector<RecordedMessage> messagesNamed(const std::string& name) const;
    std::vector<RecordedLog> logsWithFormat(const std::string& format) const;
    std::vector<RecordedLog> logsWithText(const std::string& text) const;

    // Clears recordings and replies and routes the callbacks here again.
    void reset();

    host::HostSession& session();
};

}  // namespace zivo::test
