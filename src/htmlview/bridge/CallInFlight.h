// The page message call a view is handing to its message callback, for the callback to read:
// callbacks run on the main thread, within the hand-over, and their signature carries the page's
// texts only.
#pragma once

#include <string_view>

namespace zivo::bridge {

struct CallInFlight {
    std::string_view method;      // the bridge method the page called
    std::string_view origin;      // the serialized origin of the calling document; "" when not known
    const char* fault = nullptr;  // why it is no well-formed <command/> call (WhyNotACommandCall); null: it is
};

// Makes `call` the one in flight on this thread while it lives. Its texts must outlive it.
class HandOver {
public:
    explicit HandOver(CallInFlight call);
    ~HandOver();
    HandOver(const HandOver&) = delete;
    HandOver& operator=(const HandOver&) = delete;

    // The warning of a fault that no callback took (hosts that drive views with callbacks of their own):
    // the view's owner, which knows the view and what it relays, writes it otherwise.
    void logFaultIfNotTaken() const;

private:
    friend const CallInFlight* CurrentCall();
    friend const char* TakeCallFault();

    CallInFlight mCall;
    const HandOver* mOuter;  // a callback that makes the page call again (a nested main loop)
    mutable bool mFaultTaken = false;
};

// The call in flight on this thread; null outside a hand-over.
const CallInFlight* CurrentCall();

// Its fault, once: null when there is none, it was taken already, or no call is in flight.
const char* TakeCallFault();

}  // namespace zivo::bridge
