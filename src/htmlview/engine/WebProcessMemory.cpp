/*
 * Turns the host's command line text into the memory limit for web processes. Applying an element
 * first resets the stored limit to 0, then parses the text and stores only an accepted value.
 * Reading the limit returns that stored value or, while it is 0, works out the default from the
 * machine's physical memory on each call.
 */
#include "htmlview/engine/WebProcessMemory.h"

#include <unistd.h>

#include <atomic>
#include <limits>

#include "utils/log/ZivoLog.h"

namespace NorvUtils::UIUtils {

namespace {

constexpr uint64_t kMiB = 1024 * 1024;

// 0: no limit set, the default applies.
std::atomic<unsigned> gLimitMiB{0};

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Gives 0 when the system cannot tell either figure; the default computed from that is the 256 MiB
// minimum.
uint64_t physicalMemoryBytes() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0) return 0;
    return static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize);
}

}  // namespace

MemoryLimitValue ParseWebProcessMemoryLimit(std::string_view text) {
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    if (text.empty()) return {0, "it is empty"};
    uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return {0, "it is not a whole number of MiB"};
        // The range check follows every digit, so the value is below 2^32 before each
        // multiplication and the 64-bit sum cannot wrap, however long the text is.
        value = value * 10 + static_cast<uint64_t>(c - '0');
        // The engine takes the limit as an unsigned int of MiB.
        if (value > std::numeric_limits<unsigned>::max()) return {0, "it is larger than the engine takes"};
    }
    // Zero is refused here too, so a limitMiB of 0 in the result always means a refusal.
    if (value < kMinimumWebProcessMemoryLimitMiB) return {0, "it is below 256 MiB"};
    return {static_cast<unsigned>(value), {}};
}

unsigned DefaultWebProcessMemoryLimitMiB(uint64_t physicalBytes) {
    // 6 GiB of memory gives 3072; 16 GiB gives 8192, capped to 4096; 384 MiB gives 192, raised to
    // 256.
    const uint64_t half = physicalBytes / 2 / kMiB;
    if (half < kMinimumWebProcessMemoryLimitMiB) return kMinimumWebProcessMemoryLimitMiB;
    if (half > kMaximumDefaultWebProcessMemoryLimitMiB) return kMaximumDefaultWebProcessMemoryLimitMiB;
    return static_cast<unsigned>(half);
}

void ApplyWebProcessMemoryLimitElement(const std::string& text) {
    // Each initialize starts from the default: a limit of an earlier one does not linger.
    gLimitMiB.store(0);
    if (text.empty()) return;
    const MemoryLimitValue value = ParseWebProcessMemoryLimit(text);
    if (value.limitMiB == 0) {
        // The stored limit is already 0 at this point, so the figure logged is the default that
        // stays in force.
        ZIVO_LOG(NorvUtils::kLogWarning, "ProcessMessageManager",
                 "The command line's webProcessMemoryLimitMiB \"%s\" is refused (%s): web processes keep the "
                 "default limit of %u MiB",
                 text.c_str(), value.refusal.c_str(), WebProcessMemoryLimitMiB());
        return;
    }
    gLimitMiB.store(value.limitMiB);
}

unsigned WebProcessMemoryLimitMiB() {
    const unsigned set = gLimitMiB.load();
    return set != 0 ? set : DefaultWebProcessMemoryLimitMiB(physicalMemoryBytes());
}

}  // namespace NorvUtils::UIUtils
