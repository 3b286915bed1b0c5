// The scenario is parsed in full before a display, the library or a server is touched: a file that
// does not parse costs nothing and changes nothing.
#include "PageTestSession.h"

#include <unistd.h>

#include <memory>
#include <optional>

#include "SourceFile.h"
#include "live/ConsoleSession.h"
#include "live/LiveHost.h"
#include "live/PageServer.h"
#include "live/PageTestDocument.h"
#include "live/StepExecutor.h"

namespace zivo::host {

namespace {

// The URL of the scenario's first view, for "create" once the window stays open.
std::string firstURL(const PageTest& scenario) {
    for (const PageTestStep& step : scenario.steps) {
        if (step.kind == PageTestStep::Kind::CreateView) return step.url;
    }
    return "";
}

}  // namespace

int runPageTestSession(const HostOptions& options, const PageTestSettings& settings, const std::string& program,
                       std::ostream& out, std::ostream& err) {
    std::string error;
    const std::optional<std::string> source = readSource(settings.scenarioPath, error);
    if (!source) {
        err << program << ": cannot read scenario '" << settings.scenarioPath << "': " << error << "\n";
        return 2;
    }
    PageTestParse parsed = parsePageTest(*source, settings.scenarioPath, options.timeoutSeconds);
    if (!parsed.ok) {
        err << program << ": scenario '" << settings.scenarioPath << "', " << parsed.error << "\n";
        return 2;
    }

    LiveHost host(options, out);
    PageServer server;
    if (!parsed.scenario.serveFolder.empty()) {
        if (!server.start(parsed.scenario.serveFolder, error)) {
            err << program << ": " << error << "\n";
            return 1;
        }
        server.setRequestListener([&host](const std::string& method, const std::string& path, unsigned status) {
            host.trace().note(
                "server", method + " " + path + " " + std::to_string(status),
                JsonLine().add("method", method).add("path", path).add("status", static_cast<int>(status)));
        });
    }
    if (!host.start(settings.title, error)) {
        err << program << ": " << error << "\n";
        return 1;
    }
    if (!server.baseURL().empty()) {
        host.trace().note("info", "serving " + server.folder() + " at " + server.baseURL() + "/");
    }

    const std::string url = firstURL(parsed.scenario);
    const bool keepOpen =
        settings.keepOpen || (settings.keepOpenOnDesktop && !host.headless() && ::isatty(STDIN_FILENO));
    std::optional<bool> passed;
    std::unique_ptr<ConsoleSession> console;
    StepExecutor executor(host, std::move(parsed.scenario), server.baseURL(), [&](bool allPassed) {
        passed = allPassed;
        if (!keepOpen) {
            host.quit(allPassed ? 0 : 1);
            return;
        }
        std::string serverURL = url;
        for (std::size_t at = serverURL.find("{server}"); at != std::string::npos; at = serverURL.find("{server}")) {
            serverURL.replace(at, 8, server.baseURL());
        }
        host.trace().note("info",
                          "the window stays open: type commands (help lists them), close it or type quit to end");
        console = std::make_unique<ConsoleSession>(host, executor.firstView().empty() ? "view-1" : executor.firstView(),
                                                   serverURL, "ViewEvent");
        console->startReading();
    });
    if (!settings.screenshotPath.empty()) executor.setFinalScreenshot(settings.screenshotPath);
    executor.start();
    const int loopStatus = host.run();
    host.finish();
    if (loopStatus == 130) return 130;
    return passed.value_or(false) ? 0 : 1;
}

}  // namespace zivo::host
