// The scenarios are parsed in full before a display, the library or a server is touched: files
// that do not parse cost nothing and change nothing.
#include "PageTestSession.h"

#include <unistd.h>

#include <memory>
#include <optional>

#include "JUnitReport.h"
#include "ScenarioRecord.h"
#include "SourceFile.h"
#include "live/ConsoleSession.h"
#include "live/LiveHost.h"
#include "live/PageServer.h"
#include "live/PageTestDocument.h"
#include "live/ScenarioRecorder.h"
#include "live/StepExecutor.h"

namespace zivo::host {

namespace {

// The URL of the scenario's first view, for "create" once the window stays open.
std::string firstURL(const PageTest& scenario) {
    // The URL is returned as written in the scenario and may still hold "{server}"; run fills that
    // in when it opens the console.
    for (const PageTestStep& step : scenario.steps) {
        if (step.kind == PageTestStep::Kind::CreateView) return step.url;
    }
    return "";
}

// A scenario as read: its steps, or the record of why it cannot run.
struct ReadScenario {
    std::string path;
    std::optional<PageTest> scenario;
    // Filled only when scenario is empty; the session then puts it among the results in place of a
    // run.
    ScenarioRecord failure;
};

ReadScenario readScenario(const ScenarioInput& input, const HostOptions& options, const std::string& program,
                          std::ostream& err) {
    ReadScenario read;
    read.path = input.path;
    // Prints the reason at once and also keeps it as a record, so a bad file shows on the error
    // stream and counts in the summary, the report and the exit status.
    const auto failed = [&](const std::string& why) {
        err << program << ": " << why << "\n";
        read.failure = failedScenario(input.path, ScenarioRecord::Fault::Input, "scenario file", why);
        return read;
    };
    // A problem found while the paths were collected means there is no file to read.
    if (!input.problem.empty()) return failed(input.problem);
    std::string error;
    const std::optional<std::string> source = readSource(input.path, error);
    if (!source) return failed("cannot read scenario '" + input.path + "': " + error);
    PageTestParse parsed = parsePageTest(*source, input.path, options.timeoutSeconds);
    if (!parsed.ok) return failed("scenario '" + input.path + "', " + parsed.error);
    read.scenario = std::move(parsed.scenario);
    return read;
}

// Runs scenarios one after another on one live host.
class ScenarioRunner {
public:
    ScenarioRunner(const HostOptions& options, const PageTestSettings& settings, const std::string& program,
                   std::ostream& out, std::ostream& err)
        : mSettings(settings), mProgram(program), mErr(err), mHost(options, out) {}

    // `status` becomes that of a run of this scenario alone: 0, 1, or 130 when interrupted.
    ScenarioRecord run(const std::string& path, PageTest scenario, const std::string& heading, int& status);

    TraceWriter& trace() { return mHost.trace(); }

private:
    // The first scenario starts the host; the next ones start the library and the window again.
    bool startHost(const std::string& title, std::string& error);

    // The settings and the program name are held by reference and must outlive the runner, as they
    // do in runPageTestSession.
    const PageTestSettings& mSettings;
    const std::string& mProgram;
    std::ostream& mErr;
    LiveHost mHost;
    bool mStarted = false;
    std::string mStartError;  // the host could not start: no scenario can run
};

bool ScenarioRunner::startHost(const std::string& title, std::string& error) {
    // After a failed first start, each later scenario gets the same error in its record, without
    // another attempt and without printing it again.
    if (!mStartError.empty()) {
        error = mStartError;
        return false;
    }
    if (mStarted) {
        // A failure here is not remembered, unlike one of the first start, so the next scenario
        // tries again.
        if (mHost.startAgain(title, error)) return true;
        mErr << mProgram << ": " << error << "\n";
        return false;
    }
    // Set before the attempt, so start is called at most once, whatever comes of it.
    mStarted = true;
    if (mHost.start(title, error)) return true;
    mErr << mProgram << ": " << error << "\n";
    mStartError = error;
    return false;
}

// The order is: recorder, page server, host, executor, event loop, then the record. The executor
// works from callbacks, so steps go on while mHost.run() below is on the stack.
ScenarioRecord ScenarioRunner::run(const std::string& path, PageTest scenario, const std::string& heading,
                                   int& status) {
    // Holds for the early returns, where the server or the host did not start.
    status = 1;
    ScenarioRecorder recorder(mHost.trace(), path, scenario, !mSettings.junitPath.empty());
    if (!heading.empty()) mHost.trace().note("info", heading);
    std::string error;
    // Declared ahead of the executor, so it is destroyed after it and the pages stay served for as
    // long as steps can ask for them.
    PageServer server;
    if (!scenario.serveFolder.empty()) {
        // Comes before startHost, so a folder that cannot be served fails this scenario without
        // touching the host.
        if (!server.start(scenario.serveFolder, error)) {
            mErr << mProgram << ": " << error << "\n";
            return recorder.notStarted(error);
        }
        server.setRequestListener([this](const std::string& method, const std::string& served, unsigned code) {
            mHost.trace().note(
                "server", method + " " + served + " " + std::to_string(code),
                JsonLine().add("method", method).add("path", served).add("status", static_cast<int>(code)));
        });
    }
    if (!startHost(mSettings.title(path), error)) return recorder.notStarted(error);
    if (!server.baseURL().empty()) {
        mHost.trace().note("info", "serving " + server.folder() + " at " + server.baseURL() + "/");
    }

    // Has to be read before the scenario is moved into the executor below.
    const std::string url = firstURL(scenario);
    // The desktop form needs both a real display and a terminal on standard input; under Xvfb or
    // with piped input the run ends by itself.
    const bool keepOpen =
        mSettings.keepOpen || (mSettings.keepOpenOnDesktop && !mHost.headless() && ::isatty(STDIN_FILENO));
    // Three states: empty until the last step is over, then whether all steps passed. Empty after
    // the loop means that the run ended early.
    std::optional<bool> passed;
    std::unique_ptr<ConsoleSession> console;
    // The callback holds locals by reference, the executor among them. That works because it is
    // called from the loop, which returns before they go out of scope.
    StepExecutor executor(mHost, std::move(scenario), server.baseURL(), [&](bool allPassed) {
        passed = allPassed;
        recorder.done();
        if (!keepOpen) {
            mHost.quit(allPassed ? 0 : 1);
            return;
        }
        std::string serverURL = url;
        // 8 is the length of "{server}". Each one is replaced by the base URL, so
        // "{server}/a.html" becomes that URL followed by "/a.html".
        for (std::size_t at = serverURL.find("{server}"); at != std::string::npos; at = serverURL.find("{server}")) {
            serverURL.replace(at, 8, server.baseURL());
        }
        mHost.trace().note("info",
                           "the window stays open: type commands (help lists them), close it or type quit to end");
        // Owned by the variable outside the callback, so the console goes on reading commands
        // after the callback has returned.
        console = std::make_unique<ConsoleSession>(
            mHost, executor.firstView().empty() ? "view-1" : executor.firstView(), serverURL, "ViewEvent");
        console->startReading();
    });
    if (!mSettings.screenshotPath.empty()) executor.setFinalScreenshot(mSettings.screenshotPath);
    // Connected before start, so the recorder misses nothing of the first step.
    executor.setStepEvents(recorder.stepEvents());
    executor.start();
    const int loopStatus = mHost.run();
    mHost.finish();
    const bool interrupted = loopStatus == 130;
    // An interruption wins over the result. A window closed before the last step leaves passed
    // empty and gives 1; one kept open and closed later keeps the result of the steps.
    status = interrupted ? 130 : passed.value_or(false) ? 0 : 1;
    return recorder.finish(interrupted ? "the run was interrupted" : "the window was closed before the last step");
}

// One unreadable file beside a failed step gives 1, two unreadable files give 2, and no failure
// gives 0.
int overallStatus(const std::vector<ScenarioRecord>& records) {
    bool inputOnly = true;
    bool allPassed = true;
    for (const ScenarioRecord& record : records) {
        if (record.passed()) continue;
        allPassed = false;
        if (record.fault != ScenarioRecord::Fault::Input) inputOnly = false;
    }
    return allPassed ? 0 : inputOnly ? 2 : 1;
}

}  // namespace

int runPageTestSession(const HostOptions& options, const PageTestSettings& settings, const std::string& program,
                       std::ostream& out, std::ostream& err) {
    std::vector<ReadScenario> scenarios;
    for (const ScenarioInput& input : settings.scenarios)
        scenarios.push_back(readScenario(input, options, program, err));

    // Building the runner does not start the host; the first run does. With no readable scenario
    // it only serves the summary.
    ScenarioRunner runner(options, settings, program, out, err);
    std::vector<ScenarioRecord> records;
    bool interrupted = false;
    // An interruption ends the session: the scenarios after it get no record and are missing from
    // the counts and the report.
    for (std::size_t i = 0; i < scenarios.size() && !interrupted; ++i) {
        ReadScenario& read = scenarios[i];
        if (!read.scenario) {
            records.push_back(std::move(read.failure));
            continue;
        }
        // The number counts unreadable files too: with the second of three unreadable, the last is
        // still "scenario 3 of 3". A single scenario has no heading.
        const std::string heading = scenarios.size() > 1 ? "scenario " + std::to_string(i + 1) + " of " +
                                                               std::to_string(scenarios.size()) + ": " + read.path
                                                         : "";
        int status = 0;
        records.push_back(runner.run(read.path, std::move(*read.scenario), heading, status));
        interrupted = status == 130;
    }

    std::size_t passed = 0;
    for (const ScenarioRecord& record : records) passed += record.passed() ? 1 : 0;
    if (settings.summary) {
        const std::string summary =
            std::to_string(passed) + " passed, " + std::to_string(records.size() - passed) + " failed";
        // With --json the summary goes through the trace as an object, since a plain line would
        // break output read as one JSON object per line.
        if (options.json) {
            runner.trace().note("summary", summary,
                                JsonLine()
                                    .add("passed", static_cast<long long>(passed))
                                    .add("failed", static_cast<long long>(records.size() - passed)));
        } else {
            out << summary << std::endl;
        }
    }
    int status = interrupted ? 130 : overallStatus(records);
    // Also written after an interruption, with the records made so far.
    if (!settings.junitPath.empty()) {
        std::string error;
        if (!writeWholeFile(settings.junitPath, junitReport(program + " run", records), error)) {
            err << program << ": cannot write the JUnit report '" << settings.junitPath << "': " << error << "\n";
            // A missing report turns success into 1, but does not hide a status that already tells
            // of a failure, such as 2 or 130.
            if (status == 0) status = 1;
        }
    }
    return status;
}

}  // namespace zivo::host
