#include "htmlview/applet/ViewResults.h"

#include "utils/log/ZivoLog.h"

namespace ViewResult {

const char* Failure(const char* message, const char* reason) {
    ZIVO_LOG(NorvUtils::kLogWarning, "ProcessMessageManager", "\"%s\" failed: %s", message, reason);
    return kFailure;
}

}  // namespace ViewResult
