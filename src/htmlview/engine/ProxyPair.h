// The proxy credentials as one immutable pair, handed between threads by swapping shared copies
// under a lock: a reader always gets a user name and password that were set together, and a pair
// it holds stays valid while a writer replaces it.
#pragma once

#include <memory>
#include <mutex>
#include <string>

namespace zivo::engine {

struct ProxyPair {
    std::string userName;
    std::string password;

    bool operator==(const ProxyPair&) const = default;
};

class ProxyPairStore {
public:
    void set(const std::string& userName, const std::string& password);
    // Null until a pair is set, and again after clear().
    std::shared_ptr<const ProxyPair> get() const;
    void clear();

private:
    mutable std::mutex mMutex;
    std::shared_ptr<const ProxyPair> mCurrent;
};

}  // namespace zivo::engine
