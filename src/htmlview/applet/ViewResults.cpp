#include "htmlview/applet/ViewResults.h"

#include "utils/log/ZivoLog.h"

namespace zivo::applet::view_result {

const char* Failure(const char* message, const char* reason) {
    ZIVO_LOG(NorvUtils::kLogWarning, "ProcessMessageManager", "\"%s\" failed: %s", message, reason);
    return kFailure;
}

}  // namespace zivo::applet::view_result
