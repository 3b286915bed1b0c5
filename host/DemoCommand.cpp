// zivo-host demo: the demo page of examples/demo, served on a loopback port and run through its
// scenario. On a desktop, from a terminal, the window then stays open to be played with.
#include <filesystem>

#include "ExamplesFolder.h"
#include "PageTestSession.h"
#include "Subcommands.h"

namespace zivo::host {

namespace {

constexpr const char* kDemoScenario = "demo/demo.scenario.xml";

}  // namespace

int demoCommand(const HostOptions& options, const std::string& program, std::ostream& out, std::ostream& err) {
    if (!options.positionals.empty()) {
        err << program << ": demo takes no arguments (see --help)\n";
        return 2;
    }
    const std::string folder = options.examplesDir.empty() ? findExamplesFolder(kDemoScenario) : options.examplesDir;
    if (folder.empty()) {
        err << program << ": cannot find the examples folder with " << kDemoScenario
            << "; name it with --examples DIR\n";
        return 1;
    }
    PageTestSettings settings;
    settings.scenarios.push_back({(std::filesystem::path(folder) / kDemoScenario).string(), ""});
    settings.screenshotPath = options.screenshotPath.empty() ? std::string("zivo-demo.png") : options.screenshotPath;
    settings.keepOpen = options.keepOpen;
    settings.keepOpenOnDesktop = !options.exitAtEnd;
    settings.title = [program](const std::string&) { return program + " demo"; };
    return runPageTestSession(options, settings, program, out, err);
}

}  // namespace zivo::host
