#include "utils/files/SystemRoot.h"

#include <mutex>

namespace zivo::utils {

namespace {

std::mutex& RootLock() {
    static std::mutex lock;
    return lock;
}

std::string& Root() {
    static std::string root;
    return root;
}

}  // namespace

namespace files {

std::string SystemPath(const std::string& systemPath) {
    std::lock_guard<std::mutex> guard(RootLock());
    return Root() + systemPath;
}

}  // namespace files

namespace testing {

void SetSystemRoot(const std::string& root) {
    std::string trimmed = root;
    while (!trimmed.empty() && trimmed.back() == '/') trimmed.pop_back();
    std::lock_guard<std::mutex> guard(RootLock());
    Root() = trimmed;
}

}  // namespace testing

}  // namespace zivo::utils
