// The command-line XML a host hands to `initialize`.
#pragma once

#include <string>

namespace zivo::host {

struct AppletIdentity {
    std::string appletID = "ZIVO_Applet";
    std::string appletVersion = "1.0.0";
    std::string appletInstanceID = "ZIVO_Applet_1";
    std::string appletDIR;
    bool isHighDPI = false;
    std::string webProcessMemoryLimitMiB;  // left out when empty
};

// <CommandLineArguments><appletID>..</appletID>...<isHighDPI>0|1</isHighDPI></CommandLineArguments>,
// values escaped, no declaration.
std::string buildCommandLine(const AppletIdentity& identity);

// The current directory, or "." when it cannot be read: the usual applet folder of a host run by hand.
std::string currentDirectory();

}  // namespace zivo::host
