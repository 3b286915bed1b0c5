#include "htmlview/engine/MainThread.h"

#include <mutex>

namespace NorvUtils::UIUtils {

namespace {
std::mutex gExecutorMutex;
std::shared_ptr<MainThreadExecutor> gExecutor;
}  // namespace

MainThreadExecutor::~MainThreadExecutor() = default;

std::shared_ptr<MainThreadExecutor> GetMainThreadExecutor() {
    std::lock_guard<std::mutex> lock(gExecutorMutex);
    if (!gExecutor) gExecutor = MakePlatformMainThreadExecutor();
    return gExecutor;
}

void SetMainThreadExecutor(std::shared_ptr<MainThreadExecutor> executor) {
    std::lock_guard<std::mutex> lock(gExecutorMutex);
    gExecutor = std::move(executor);
}

}  // namespace NorvUtils::UIUtils
