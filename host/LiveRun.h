// Runs a scenario with views on a live host: the shared body of `zivo-host run` and `zivo-host demo`.
#pragma once

#include <ostream>
#include <string>

#include "HostOptions.h"

namespace zivo::host {

struct LiveRunSettings {
    std::string scenarioPath;
    std::string screenshotPath;      // "" for none
    bool keepOpen = false;           // read commands after the last step until the window is closed
    bool keepOpenOnDesktop = false;  // ... also when the display is a real one and stdin is a terminal
    std::string title;
};

int runScenarioLive(const HostOptions& options, const LiveRunSettings& settings, const std::string& program,
                    std::ostream& out, std::ostream& err);

}  // namespace zivo::host
