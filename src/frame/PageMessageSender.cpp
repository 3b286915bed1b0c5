#include "frame/PageMessageSenderInternal.h"

namespace zivo::frame {

namespace {

thread_local const RelayingPageMessage* tRelaying = nullptr;

}  // namespace

RelayingPageMessage::RelayingPageMessage(const std::string& instanceID, const std::string& origin)
    : mInstanceID(instanceID), mOrigin(origin), mOuter(tRelaying) {
    tRelaying = this;
}

// A host that runs a main loop inside its callback may get another page message relayed meanwhile.
RelayingPageMessage::~RelayingPageMessage() { tRelaying = mOuter; }

bool CurrentPageMessageSender(const char** instanceID, const char** origin) {
    const RelayingPageMessage* current = tRelaying;
    if (instanceID) *instanceID = current ? current->mInstanceID.c_str() : nullptr;
    if (origin) *origin = current ? current->mOrigin.c_str() : nullptr;
    return current != nullptr;
}

}  // namespace zivo::frame
