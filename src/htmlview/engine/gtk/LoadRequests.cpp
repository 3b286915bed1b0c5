#include "htmlview/engine/gtk/LoadRequests.h"

namespace zivo::engine::gtk {

std::optional<std::string> LoadRequests::request(std::string url) {
    // The host's newest URL replaces a dropped load that was to be asked for again.
    mRestartDue = false;
    if (mAwaitingStart || mEnding || mAsking) {
        mWaiting = std::move(url);
        return std::nullopt;
    }
    return url;
}

std::optional<std::string> LoadRequests::released() {
    if (mAsking) return std::nullopt;
    mAwaitingStart = false;
    mEnding = false;
    std::optional<std::string> next = std::move(mWaiting);
    mWaiting.reset();
    return next;
}

void LoadRequests::failed() {
    if (!mAsking) mEnding = true;
}

void LoadRequests::asking(bool underWay, const std::string& url, bool again) {
    mAsking = underWay;
    if (!underWay) return;
    mAwaitingStart = true;
    mEnding = false;
    mRestartDue = false;
    mAsked = url;
    if (!again) mRestartsLeft = kRestarts;
}

bool LoadRequests::dropped(const std::string& startUrl) {
    if (mAsking || mWaiting || mAsked.empty() || startUrl != mAsked || mRestartsLeft <= 0) return false;
    --mRestartsLeft;
    mRestartDue = true;
    return true;
}

std::optional<std::string> LoadRequests::restart() {
    if (!mRestartDue || mAsking || mAwaitingStart || mEnding) return std::nullopt;
    mRestartDue = false;
    return mAsked;
}

void LoadRequests::reset() { *this = LoadRequests(); }

}  // namespace zivo::engine::gtk
