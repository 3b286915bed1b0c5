// Keeps what a report needs of one scenario while it runs: each step's outcome and time, told by
// the step executor, and, for the JUnit report, the trace's lines of each step.
#pragma once

#include <cstddef>
#include <mutex>
#include <optional>
#include <string>

#include "ScenarioRecord.h"
#include "live/PageTestDocument.h"
#include "live/StepExecutor.h"
#include "live/TraceWriter.h"

namespace zivo::host {

class ScenarioRecorder {
public:
    // Every step of `scenario` is a case, skipped until it starts. With `keepTrace`, the trace's
    // lines are kept from now until finish().
    ScenarioRecorder(TraceWriter& trace, const std::string& path, const PageTest& scenario, bool keepTrace);
    ~ScenarioRecorder();
    ScenarioRecorder(const ScenarioRecorder&) = delete;
    ScenarioRecorder& operator=(const ScenarioRecorder&) = delete;

    // For StepExecutor::setStepEvents; valid while the recorder lives.
    StepEvents stepEvents();
    // The executor is done: later lines belong to the scenario, not to its last step.
    void done();
    // The run of the scenario is over. When the executor was not done, the step it was at fails
    // with `why` (an interrupt, a closed window).
    ScenarioRecord finish(const std::string& why);
    // The scenario could not start (its page server, the display, the library): its one case,
    // "start", fails with `error`.
    ScenarioRecord notStarted(const std::string& error);

private:
    void started(std::size_t index);
    void failed(std::size_t index, const std::vector<std::string>& lines);
    void add(const std::string& line);
    void stopTap();
    // Ends the time of the step that runs; with the lock held.
    void closeCurrent();

    TraceWriter& mTrace;
    std::mutex mMutex;  // the trace's lines may come from the library's threads
    ScenarioRecord mRecord;
    std::optional<std::size_t> mCurrent;  // the case that takes the trace's lines; none: the scenario
    std::optional<std::size_t> mFailed;
    double mBegan = 0;
    double mCaseBegan = 0;
    bool mDone = false;
    bool mTapped = false;
};

}  // namespace zivo::host
