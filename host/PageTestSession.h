// A page test session: scenarios with views on a live host, from reading their files to the exit
// status. The shared body of `zivo-host run` and `zivo-host demo`.
//
// Several scenarios run one after another in one process, on one display, with the library loaded
// once: each gets a library initialised afresh and a window of its own, and the library is
// finalised when it ends, which deletes every view it left, also those of a step that failed: no
// view and none of the host's replies of one scenario reaches the next, and each one's trace reads
// as it would alone.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "HostOptions.h"
#include "ScenarioPaths.h"

namespace zivo::host {

struct PageTestSettings {
    std::vector<ScenarioInput> scenarios;  // run in this order
    std::string screenshotPath;            // "" for none
    bool keepOpen = false;                 // read commands after the last step until the window is closed
    bool keepOpenOnDesktop = false;        // ... also when the display is a real one and stdin is a terminal
    std::function<std::string(const std::string& scenarioPath)> title;  // of the window
    std::string junitPath;                                              // "" for no report
    bool summary = false;  // print "N passed, N failed" after the last scenario
};

// 0 when every scenario passed; 130 when interrupted; 2 when each one that failed failed as input
// (it cannot be read or does not parse, or a folder without scenarios); 1 otherwise.
int runPageTestSession(const HostOptions& options, const PageTestSettings& settings, const std::string& program,
                       std::ostream& out, std::ostream& err);

}  // namespace zivo::host
