// What a host session observes of the library: the messages it sends, its log lines and its calls
// of the free functions the host handed over. Every record carries one sequence number per session,
// so records of different kinds can be put back in the order they happened.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/MessageFields.h"

namespace zivo::host {

// A message the library sent through the send callback, with the host's answer.
struct RecordedMessage {
    uint64_t sequence = 0;
    bool recordWasNull = false;  // the library passed no record at all; `fields` then stays default
    MessageFields fields;
    bool freeSlotWasNull = false;  // the slot held null on entry, as it should
    OptionalText reply;            // what the host answered; null for no reply
    const void* replyPointer = nullptr;
    bool freeFunctionHanded = false;  // the host put its free function in the slot
    // A relayed page message: the view that sent it and the page's origin (getPageMessageSender).
    OptionalText senderInstanceID;
    OptionalText senderOrigin;
};

// One call of the log function.
struct RecordedLog {
    uint64_t sequence = 0;
    int level = 0;
    OptionalText module;
    OptionalText component;
    OptionalText reserved1;
    OptionalText reserved2;
    OptionalText format;
    std::string text;  // the format applied to its arguments
};

// One call of a free function the host handed to the library with a reply.
struct RecordedFreeCall {
    uint64_t sequence = 0;
    const void* pointer = nullptr;
    bool knownReply = false;  // the pointer is a reply handed out with this function and not yet freed
    std::string message;      // name of the request it answered, when known
};

// Told of each record as it is made, on the thread the library called from; must not call into the
// library. Exceptions are swallowed.
class SessionObserver {
public:
    virtual ~SessionObserver() = default;
    virtual void onMessage(const RecordedMessage&) {}
    virtual void onLog(const RecordedLog&) {}
    virtual void onFreeCall(const RecordedFreeCall&) {}
};

// The result of one processMessage call made by the host.
struct SendResult {
    bool delivered = false;  // processMessage was called
    std::string error;       // why it was not
    bool replyWasNull = false;
    std::string reply;                   // copy of the reply text, "" when null
    const void* replyPointer = nullptr;  // for identity checks only: freed once `freeCalled`
    FreeFn freeFn = nullptr;             // what the library put in the slot
    bool slotUntouched = false;          // the library left the slot as the host preset it
    bool freeCalled = false;
    bool freeResult = false;
};

}  // namespace zivo::host
