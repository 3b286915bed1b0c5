// zivo-host play: sends the commands of a scenario file to libzivo.so, without a window, and prints
// the traffic.
#pragma once

#include <ostream>

#include "HostOptions.h"

namespace zivo::host {

// Exit status: 0 when the scenario ran to the end, 1 when the scenario or the library failed,
// 2 for a usage fault. Errors go to `err`, prefixed with `program`.
int playCommand(const HostOptions& options, const std::string& program, std::ostream& out, std::ostream& err);

}  // namespace zivo::host
