// The desktop's own opener, provided by the platform unit; not part of the exported interface.
#pragma once

#include "utils/os/DesktopOpener.h"

namespace zivo::utils::os {

NorvUtils::DesktopOpener& PlatformDesktopOpener() noexcept;

}  // namespace zivo::utils::os
