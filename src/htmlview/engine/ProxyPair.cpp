#include "htmlview/engine/ProxyPair.h"

#include <utility>

namespace zivo::engine {

void ProxyPairStore::set(const std::string& userName, const std::string& password) {
    // The copy is made outside the lock; only the swap is guarded.
    auto next = std::make_shared<const ProxyPair>(ProxyPair{userName, password});
    std::shared_ptr<const ProxyPair> previous;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        previous = std::exchange(mCurrent, std::move(next));
    }
}

std::shared_ptr<const ProxyPair> ProxyPairStore::get() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mCurrent;
}

void ProxyPairStore::clear() {
    std::shared_ptr<const ProxyPair> previous;
    std::lock_guard<std::mutex> lock(mMutex);
    previous = std::exchange(mCurrent, nullptr);
}

}  // namespace zivo::engine
