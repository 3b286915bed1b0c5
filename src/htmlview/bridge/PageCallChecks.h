// Why a page's message call is not a well-formed <command/> call, for the one warning the host log gets
// about it. The call is relayed all the same, as it always was.
#pragma once

#include <string_view>

namespace zivo::bridge {

// What is wrong with the arguments of a message call; null when nothing is. The texts' contents are
// not looked at beyond being empty.
const char* WhyNotACommandCall(unsigned argumentCount, bool firstWasText, bool secondWasText, std::string_view second);

// What is wrong with a non-empty second argument; null when it is XML with a <command> element.
const char* WhyNotACommandDocument(std::string_view text);

// A fault of the call whose message a view is handing to its message callback.
struct CallFault {
    std::string_view method;       // the bridge method the page called; valid during the hand-over
    const char* reason = nullptr;  // WhyNotACommandCall's text; null: no fault
};

// The fault of the call being handed over while this object lives (callbacks run on the main thread,
// within the hand-over), for the callback to take: the view's owner knows which view it is and what it
// relays, so it writes the one warning. A fault nobody took is logged by `logIfNotTaken`, without a
// view, for hosts that drive views through callbacks of their own.
class PendingCallFault {
public:
    explicit PendingCallFault(CallFault fault);
    ~PendingCallFault();
    PendingCallFault(const PendingCallFault&) = delete;
    PendingCallFault& operator=(const PendingCallFault&) = delete;

    void logIfNotTaken() const;

private:
    CallFault mFault;
};

// The pending fault of the call being handed over; its reason is null when there is none or it was
// taken already.
CallFault TakePendingCallFault();

}  // namespace zivo::bridge
