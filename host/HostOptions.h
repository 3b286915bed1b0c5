// zivo-host's command-line options. The option table is shared by every way of running the host,
// so new subcommands only add their own positional arguments.
#pragma once

#include <string>
#include <vector>

#include "core/CommandLine.h"

namespace zivo::host {

struct HostOptions {
    std::string libraryPath;
    AppletIdentity identity;
    bool help = false;
    std::vector<std::string> positionals;  // "-" stays a positional: standard input
};

HostOptions defaultHostOptions();

// Accepts "--name value" and "--name=value"; "--" ends the options. False with `error` set on an
// unknown option or a missing value.
bool parseHostOptions(const std::vector<std::string>& arguments, HostOptions& options, std::string& error);

std::string usageText(const std::string& program);

}  // namespace zivo::host
