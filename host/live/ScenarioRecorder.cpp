/*
 * Builds the record of one scenario from the step executor's events and the trace's lines. All
 * cases exist from the start as skipped; a start event marks a case passed and makes it the
 * receiver of trace lines, and a failure event overrules that. done() closes the last case, and
 * finish() settles what is still open and explains the skipped cases. One mutex guards the record,
 * because lines can arrive from other threads than the events.
 */
#include "live/ScenarioRecorder.h"

namespace zivo::host {

namespace {

// The picture of --screenshot, taken after the last step or before the first view is deleted.
constexpr const char* kFinalScreenshot = "--screenshot";

// The failure's lines as its message: the first without "FAILED step N (...): ", which the case's
// name says, the others without the trace's indent.
std::string failureMessage(const std::string& name, const std::vector<std::string>& lines) {
    std::string message;
    const std::string prefix = "FAILED " + name + ": ";
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string line = lines[i];
        if (i == 0 && line.rfind(prefix, 0) == 0) line.erase(0, prefix.size());
        // Only one level of indent goes, so an event listed under a heading with four spaces keeps
        // two.
        if (i > 0 && line.rfind("  ", 0) == 0) line.erase(0, 2);
        message += (i ? "\n" : "") + line;
    }
    return message;
}

std::string joinedLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += (text.empty() ? "" : "\n") + line;
    return text;
}

}  // namespace

ScenarioRecorder::ScenarioRecorder(TraceWriter& trace, const std::string& path, const PageTest& scenario,
                                   bool keepTrace)
    : mTrace(trace), mBegan(trace.elapsed()) {
    mRecord.path = path;
    for (std::size_t i = 0; i < scenario.steps.size(); ++i) {
        CaseRecord step;
        step.name = stepName(i, scenario.steps[i]);
        mRecord.cases.push_back(std::move(step));
    }
    // The tap comes last, when the cases are filled, since a line may arrive as soon as it is set.
    if (keepTrace) {
        mTrace.setLineTap([this](const std::string& line) { add(line); });
        mTapped = true;
    }
}

ScenarioRecorder::~ScenarioRecorder() { stopTap(); }

void ScenarioRecorder::stopTap() {
    // The tap captures this recorder and must not outlive it. The flag makes repeated calls
    // harmless and leaves the trace alone when no tap was set here.
    if (mTapped) mTrace.setLineTap(nullptr);
    mTapped = false;
}

StepEvents ScenarioRecorder::stepEvents() {
    return {[this](std::size_t index) { started(index); },
            [this](std::size_t index, const std::vector<std::string>& lines) { failed(index, lines); }};
}

void ScenarioRecorder::add(const std::string& line) {
    std::lock_guard lock(mMutex);
    (mCurrent ? mRecord.cases[*mCurrent].trace : mRecord.trace).push_back(line);
}

void ScenarioRecorder::closeCurrent() {
    // Clearing `mCurrent` below makes a second call do nothing, so a time once taken is not
    // overwritten.
    if (!mCurrent) return;
    mRecord.cases[*mCurrent].seconds = mTrace.elapsed() - mCaseBegan;
    mCurrent.reset();
}

void ScenarioRecorder::started(std::size_t index) {
    std::lock_guard lock(mMutex);
    closeCurrent();
    if (index >= mRecord.cases.size()) return;
    // No event tells that a step passed: it counts as passed from its start until failed() or
    // finish() says otherwise.
    mRecord.cases[index].outcome = CaseRecord::Outcome::Passed;
    mCurrent = index;
    mCaseBegan = mTrace.elapsed();
}

void ScenarioRecorder::failed(std::size_t index, const std::vector<std::string>& lines) {
    std::lock_guard lock(mMutex);
    // The executor reports a failed final screenshot with the number of steps as index, one past
    // the last case, so a case is added for it.
    if (index >= mRecord.cases.size()) {
        closeCurrent();
        CaseRecord after;
        after.name = kFinalScreenshot;
        mRecord.cases.push_back(std::move(after));
        index = mRecord.cases.size() - 1;
    }
    CaseRecord& step = mRecord.cases[index];
    step.outcome = CaseRecord::Outcome::Failed;
    step.message = failureMessage(step.name, lines);
    step.details = joinedLines(lines);
    mRecord.fault = ScenarioRecord::Fault::Run;
    // The failed step stays current, so lines traced after the failure still go to it until
    // done().
    mFailed = index;
}

void ScenarioRecorder::done() {
    std::lock_guard lock(mMutex);
    closeCurrent();
    mDone = true;
}

ScenarioRecord ScenarioRecorder::finish(const std::string& why) {
    stopTap();
    std::lock_guard lock(mMutex);
    if (!mDone && !mRecord.cases.empty()) {
        // Read before closeCurrent() clears it. When no step has started, the first case takes the
        // blame.
        const std::size_t at = mCurrent.value_or(0);
        closeCurrent();
        CaseRecord& step = mRecord.cases[at];
        step.outcome = CaseRecord::Outcome::Failed;
        step.message = why;
        step.details = why;
        mFailed = at;
    }
    if (!mDone) mRecord.fault = ScenarioRecord::Fault::Run;
    for (CaseRecord& step : mRecord.cases) {
        if (step.outcome != CaseRecord::Outcome::Skipped) continue;
        step.message = mFailed ? "not run after the failure of " + mRecord.cases[*mFailed].name : "not run";
    }
    mRecord.seconds = mTrace.elapsed() - mBegan;
    return mRecord;
}

ScenarioRecord ScenarioRecorder::notStarted(const std::string& error) {
    stopTap();
    std::lock_guard lock(mMutex);
    // A fresh record replaces the planned cases; only the path, the scenario's own trace lines and
    // the time carry over.
    ScenarioRecord record = failedScenario(mRecord.path, ScenarioRecord::Fault::Run, "start", error);
    record.trace = mRecord.trace;
    record.seconds = mTrace.elapsed() - mBegan;
    return record;
}

}  // namespace zivo::host
