// Who sent the page message the library is handing to the host right now: the view's instance id and
// the page's origin, which the host may ask for during its send callback (getPageMessageSender).
#pragma once

#include <string>

namespace zivo::frame {

// Names the sender of the page message relayed on this thread while it lives; the texts must outlive it.
class RelayingPageMessage {
public:
    RelayingPageMessage(const std::string& instanceID, const std::string& origin);
    ~RelayingPageMessage();
    RelayingPageMessage(const RelayingPageMessage&) = delete;
    RelayingPageMessage& operator=(const RelayingPageMessage&) = delete;

private:
    const std::string& mInstanceID;
    const std::string& mOrigin;
    const RelayingPageMessage* mOuter;

    friend bool CurrentPageMessageSender(const char** instanceID, const char** origin);
};

// True with the texts of the message being relayed on this thread; false, both null, outside one. Either
// pointer may be null.
bool CurrentPageMessageSender(const char** instanceID, const char** origin);

}  // namespace zivo::frame
