// The memory limit of the views' web processes: the engine ends a web process whose own footprint
// reaches it. The host may set it in initialize's command line (webProcessMemoryLimitMiB).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "ZivoExport.h"

namespace NorvUtils::UIUtils {

// The smallest limit a host may set, in MiB: below it ordinary pages would be ended.
inline constexpr unsigned kMinimumWebProcessMemoryLimitMiB = 256;
// The largest default, in MiB.
inline constexpr unsigned kMaximumDefaultWebProcessMemoryLimitMiB = 4096;
// How often the engine measures a web process, in seconds: a page that runs away is ended within
// about this long of reaching the limit.
inline constexpr double kWebProcessMemoryPollSeconds = 0.5;

// A command line value read: the limit in MiB, or why it was refused (limitMiB is then 0).
struct MemoryLimitValue {
    unsigned limitMiB = 0;
    std::string refusal;
};

// Reads a decimal number of MiB, surrounded by white space or not; refuses anything else, and
// numbers below the minimum or beyond what the engine takes.
ZIVO_EXPORT MemoryLimitValue ParseWebProcessMemoryLimit(std::string_view text);

// The smaller of 4 GiB and half of `physicalBytes`, never below the minimum.
ZIVO_EXPORT unsigned DefaultWebProcessMemoryLimitMiB(uint64_t physicalBytes);

// Sets the limit from the command line's element text: "" keeps the default; a refused value keeps
// it too, with a warning log line. Contexts made from then on use it.
ZIVO_EXPORT void ApplyWebProcessMemoryLimitElement(const std::string& text);

// The limit the web contexts made now get, in MiB.
ZIVO_EXPORT unsigned WebProcessMemoryLimitMiB();

}  // namespace NorvUtils::UIUtils
