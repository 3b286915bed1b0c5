// The live subcommands of zivo-host. Each returns the process's exit status: 0 success, 1 a failure
// (a step, the library, the display), 2 a usage fault or a scenario that does not parse. Errors go
// to `err` prefixed with `program`; the trace goes to `out`.
#pragma once

#include <ostream>
#include <string>

#include "HostOptions.h"

namespace zivo::host {

int showCommand(const HostOptions& options, const std::string& program, std::ostream& out, std::ostream& err);
int runCommand(const HostOptions& options, const std::string& program, std::ostream& out, std::ostream& err);
int demoCommand(const HostOptions& options, const std::string& program, std::ostream& out, std::ostream& err);

}  // namespace zivo::host
