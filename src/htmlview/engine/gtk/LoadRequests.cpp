#include "htmlview/engine/gtk/LoadRequests.h"

namespace NorvUtils::UIUtils {

std::optional<std::string> LoadRequests::request(std::string url) {
    if (mAwaitingStart || mAsking) {
        mWaiting = std::move(url);
        return std::nullopt;
    }
    return url;
}

std::optional<std::string> LoadRequests::released() {
    if (mAsking) return std::nullopt;
    mAwaitingStart = false;
    std::optional<std::string> next = std::move(mWaiting);
    mWaiting.reset();
    return next;
}

void LoadRequests::asking(bool underWay) {
    mAsking = underWay;
    if (underWay) mAwaitingStart = true;
}

void LoadRequests::reset() {
    mAwaitingStart = false;
    mAsking = false;
    mWaiting.reset();
}

}  // namespace NorvUtils::UIUtils
