#include "htmlview/engine/gtk/BoundaryGuard.h"

#include "utils/log/ZivoLog.h"

namespace zivo::engine::gtk {

void LogBoundaryFailure(const char* where) noexcept {
    ZIVO_LOG(NorvUtils::kLogError, "BoundaryGuard", "%s failed with an exception", where ? where : "A callback");
}

}  // namespace zivo::engine::gtk
