/*
 * Keeps a stack of hand-overs per thread, linked through mOuter, whose innermost entry the free
 * functions read; hand-overs must therefore end in reverse order of their creation.
 */
#include "htmlview/bridge/CallInFlight.h"

#include "utils/log/ZivoLog.h"

namespace zivo::bridge {

namespace {

thread_local const HandOver* tCurrent = nullptr;

}  // namespace

HandOver::HandOver(CallInFlight call) : mCall(call), mOuter(tCurrent) { tCurrent = this; }

HandOver::~HandOver() { tCurrent = mOuter; }

void HandOver::logFaultIfNotTaken() const {
    if (mFaultTaken || !mCall.fault) return;
    // The method is a string_view with no terminator promised, so its length goes along as the
    // precision.
    ZIVO_LOG(NorvUtils::kLogWarning, "JS",
             "The page's %.*s call is not a well-formed <command/> call: %s; the view's message callback gets it as "
             "the page made it",
             static_cast<int>(mCall.method.size()), mCall.method.data(), mCall.fault);
}

const CallInFlight* CurrentCall() { return tCurrent ? &tCurrent->mCall : nullptr; }

const char* TakeCallFault() {
    if (!tCurrent || tCurrent->mFaultTaken) return nullptr;
    // Marks the innermost hand-over only; an outer one still has its own fault to give.
    tCurrent->mFaultTaken = true;
    return tCurrent->mCall.fault;
}

}  // namespace zivo::bridge
