// zivo-host run SCENARIO|FOLDER...
#include <filesystem>
#include <system_error>

#include "PageTestSession.h"
#include "ScenarioPaths.h"
#include "Subcommands.h"

namespace zivo::host {

int runCommand(const HostOptions& options, const std::string& program, std::ostream& out, std::ostream& err) {
    if (options.positionals.empty()) {
        err << program << ": run wants a scenario file or a folder of them (see --help)\n";
        return 2;
    }
    PageTestSettings settings;
    settings.scenarios = scenarioInputs(options.positionals);
    // Both belong to one scenario: one window read from the terminal, one picture in one file.
    if (settings.scenarios.size() > 1 && (options.keepOpen || !options.screenshotPath.empty())) {
        err << program << ": " << (options.keepOpen ? "--keep-open" : "--screenshot")
            << " takes one scenario, and run was given " << settings.scenarios.size() << " (see --help)\n";
        return 2;
    }
    if (!options.junitPath.empty()) {
        // Known before anything runs, rather than after the last scenario.
        const std::filesystem::path folder = std::filesystem::path(options.junitPath).parent_path();
        std::error_code error;
        if (!folder.empty() && !std::filesystem::is_directory(folder, error)) {
            err << program << ": --junit: there is no folder '" << folder.string() << "' for the report\n";
            return 2;
        }
    }
    settings.screenshotPath = options.screenshotPath;
    settings.keepOpen = options.keepOpen;
    settings.title = [program](const std::string& path) { return program + " run " + path; };
    settings.junitPath = options.junitPath;
    settings.summary = settings.scenarios.size() > 1;
    return runPageTestSession(options, settings, program, out, err);
}

}  // namespace zivo::host
