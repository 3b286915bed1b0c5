#include "htmlview/engine/ProxyCredentials.h"

#include <utility>

namespace NorvUtils::UIUtils {

void ProxyCredentialStore::set(const std::string& userName, const std::string& password) {
    // The copy is made outside the lock; only the swap is guarded.
    auto next = std::make_shared<const ProxyCredentials>(ProxyCredentials{userName, password});
    std::shared_ptr<const ProxyCredentials> previous;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        previous = std::exchange(mCurrent, std::move(next));
    }
}

std::shared_ptr<const ProxyCredentials> ProxyCredentialStore::get() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mCurrent;
}

void ProxyCredentialStore::clear() {
    std::shared_ptr<const ProxyCredentials> previous;
    std::lock_guard<std::mutex> lock(mMutex);
    previous = std::exchange(mCurrent, nullptr);
}

}  // namespace NorvUtils::UIUtils
