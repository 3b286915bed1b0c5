// What each scenario of a `zivo-host run` came to, case by case: what its summary line counts and
// its JUnit report holds. A case is a step, or what failed outside the steps (a file that does not
// parse, a host that could not start, the picture of --screenshot).
#pragma once

#include <string>
#include <vector>

namespace zivo::host {

struct CaseRecord {
    enum class Outcome { Passed, Failed, Skipped };
    std::string name;  // "step 3 (line 4, <waitForMessage>)", or what failed
    Outcome outcome = Outcome::Skipped;
    double seconds = 0;
    std::string message;             // Failed: why, with what was expected and what arrived; Skipped: why not run
    std::string details;             // Failed: the failure as the trace shows it
    std::vector<std::string> trace;  // the trace's lines while it ran
};

struct ScenarioRecord {
    // Input: a file that cannot be read or does not parse, or a folder without scenarios; Run:
    // anything that failed once the scenario could run.
    enum class Fault { None, Input, Run };
    std::string path;  // as given, or the folder's path joined with the file's name
    Fault fault = Fault::None;
    double seconds = 0;
    std::vector<CaseRecord> cases;
    std::vector<std::string> trace;  // the trace's lines outside the steps

    bool passed() const { return fault == Fault::None; }
};

// A scenario that failed before any step: its one case `caseName` says why.
inline ScenarioRecord failedScenario(const std::string& path, ScenarioRecord::Fault fault, const std::string& caseName,
                                     const std::string& message) {
    ScenarioRecord record;
    record.path = path;
    record.fault = fault;
    CaseRecord failure;
    failure.name = caseName;
    failure.outcome = CaseRecord::Outcome::Failed;
    failure.message = message;
    failure.details = message;
    record.cases.push_back(std::move(failure));
    return record;
}

}  // namespace zivo::host
