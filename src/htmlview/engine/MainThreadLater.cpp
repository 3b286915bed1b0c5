#include "htmlview/engine/MainThreadLater.h"

#include <memory>
#include <utility>

#include "htmlview/engine/MainThread.h"

namespace zivo::engine {

using NorvUtils::UIUtils::GetMainThreadExecutor;
using NorvUtils::UIUtils::MainThreadExecutor;

void RunLater(std::function<void()> work) {
    const std::shared_ptr<MainThreadExecutor> executor = GetMainThreadExecutor();
    if (!executor) return;
    if (auto* queue = dynamic_cast<LaterQueue*>(executor.get())) {
        queue->postLater(std::move(work));
    } else {
        executor->post(std::move(work));
    }
}

}  // namespace zivo::engine
