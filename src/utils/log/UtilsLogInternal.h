// What initializing a message manager does to the utility library's sinks; not part of the exported
// interface.
#pragma once

#include "utils/log/UtilsLog.h"

namespace NorvUtils::detail {

// The host function of an initialize record becomes the utility library's and the logger object is
// dropped, as SetLogger(function, nullptr) does. When it is the function initialize() already holds
// for ZIVO_LOG, the utility library reads it from there instead of keeping a copy, until SetLogger
// stores a function of its own.
void AdoptHostLogFunction(HostLogFn function) noexcept;

}  // namespace NorvUtils::detail
