#include "utils/log/ZivoLog.h"

std::atomic<NorvUtils::HostLogFn> kLogMessageFnPtr{nullptr};
const char* const kModuleName = "ZIVO";
