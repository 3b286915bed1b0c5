// The process-wide choice of desktop opener.
#include "utils/os/DesktopOpener.h"

#include <atomic>

#include "utils/os/DesktopOpenerPlatform.h"

namespace NorvUtils {

namespace {
std::atomic<DesktopOpener*> gInstalledOpener{nullptr};
}  // namespace

DesktopOpener::~DesktopOpener() = default;

DesktopOpener& GetDesktopOpener() noexcept {
    DesktopOpener* installed = gInstalledOpener.load();
    return installed != nullptr ? *installed : zivo::utils::os::PlatformDesktopOpener();
}

DesktopOpener* SetDesktopOpener(DesktopOpener* opener) noexcept { return gInstalledOpener.exchange(opener); }

}  // namespace NorvUtils
