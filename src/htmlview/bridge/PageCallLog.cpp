#include "htmlview/bridge/PageCallLog.h"

#include <utility>

#include "utils/log/ZivoLog.h"

namespace zivo::bridge {

namespace {
// Far more than any page means to log; a page logging in a loop must not flood the host's log.
constexpr size_t kMaxWarnedMethods = 64;
}  // namespace

PageCallLog::PageCallLog(Clock clock) : mClock(std::move(clock)) {}

void PageCallLog::pageChanged() { mWarnedMethods.clear(); }

bool PageCallLog::firstUnknownCall(const std::string& method) {
    if (mWarnedMethods.size() >= kMaxWarnedMethods) return false;
    return mWarnedMethods.insert(method).second;
}

bool PageCallLog::admitConsoleLine() {
    const auto now = mClock();
    if (mLogged == 0 || now - mSecondStart >= std::chrono::seconds(1)) {
        if (mHeldBack > 0) {
            ZIVO_LOG(NorvUtils::kLogWarning, "JS", "%u console lines of the page were not logged (at most %u a second)",
                     mHeldBack, kConsoleLinesPerSecond);
        }
        mSecondStart = now;
        mLogged = 0;
        mHeldBack = 0;
    }
    if (mLogged < kConsoleLinesPerSecond) {
        ++mLogged;
        return true;
    }
    ++mHeldBack;
    return false;
}

}  // namespace zivo::bridge
