// A page test session: one scenario with views on a live host, from reading its file to the exit
// status. The shared body of `zivo-host run` and `zivo-host demo`.
#pragma once

#include <ostream>
#include <string>

#include "HostOptions.h"

namespace zivo::host {

struct PageTestSettings {
    std::string scenarioPath;
    std::string screenshotPath;      // "" for none
    bool keepOpen = false;           // read commands after the last step until the window is closed
    bool keepOpenOnDesktop = false;  // ... also when the display is a real one and stdin is a terminal
    std::string title;
};

int runPageTestSession(const HostOptions& options, const PageTestSettings& settings, const std::string& program,
                       std::ostream& out, std::ostream& err);

}  // namespace zivo::host
