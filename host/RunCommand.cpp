// zivo-host run SCENARIO
#include "PageTestSession.h"
#include "Subcommands.h"

namespace zivo::host {

int runCommand(const HostOptions& options, const std::string& program, std::ostream& out, std::ostream& err) {
    if (options.positionals.size() != 1) {
        err << program << ": run wants one scenario file (see --help)\n";
        return 2;
    }
    PageTestSettings settings;
    settings.scenarioPath = options.positionals.front();
    settings.screenshotPath = options.screenshotPath;
    settings.keepOpen = options.keepOpen;
    settings.title = program + " run " + settings.scenarioPath;
    return runPageTestSession(options, settings, program, out, err);
}

}  // namespace zivo::host
