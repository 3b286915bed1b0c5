// Executes the steps of a page test on a live host, one by one from the main loop. Actions run at
// once; a waiting step looks at everything the library sent or logged since the first action after
// the previous wait (in any order, each event matching one wait at most) and else waits for more,
// up to its time-out, with a progress line every few seconds. The first failing step ends the run
// with what was expected and what arrived.
#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "live/LiveHost.h"
#include "live/PageServer.h"
#include "live/PageTestDocument.h"
#include "live/ViewScreenshot.h"

namespace zivo::host {

// "step 3 (line 4, <waitForMessage>)": how the trace and the report name the step at `index`.
std::string stepName(std::size_t index, const PageTestStep& step);

// What a report of the run learns of its steps, besides the trace.
struct StepEvents {
    // Step `index` (from 0) begins.
    std::function<void(std::size_t index)> started;
    // The run fails at step `index`, or after the last one when it is the number of steps; `lines`
    // are the trace's lines of the failure.
    std::function<void(std::size_t index, const std::vector<std::string>& lines)> failed;
};

class StepExecutor {
public:
    // `done` gets true when every step passed; it is called from the main loop.
    StepExecutor(LiveHost& host, PageTest scenario, std::string serverBaseURL, std::function<void(bool)> done);
    ~StepExecutor();
    StepExecutor(const StepExecutor&) = delete;
    StepExecutor& operator=(const StepExecutor&) = delete;

    // Takes a screenshot of the first view created into `path`: just before that view is deleted,
    // or after the last step.
    void setFinalScreenshot(const std::string& path) { mFinalScreenshot = path; }
    void setStepEvents(StepEvents events) { mEvents = std::move(events); }

    void start();

    // The first view the scenario created, "" before.
    const std::string& firstView() const { return mFirstView; }

private:
    enum class State { Idle, Waiting, Busy, Done };

    static int onAdvance(void* self);
    static int onTimeout(void* self);
    static int onProgress(void* self);

    void scheduleAdvance();
    void advance();
    // False when the run cannot go on at once: the step failed (and was reported), or it goes on
    // from the main loop (a screenshot, a script's answer).
    bool runAction(const PageTestStep& step);
    bool checkReply(const PageTestStep& step, const SendResult& result);
    void startWait(const PageTestStep& step);
    bool tryMatch();
    void stopTimers();
    void startScreenshot(const std::string& viewID, const std::string& file, double timeoutSeconds, bool finalOne);
    void startComparison(const PageTestStep& step);
    void fail(const std::string& summary, const std::string& expected, bool showArrived);
    void finish(bool passed);
    std::string withServer(const std::string& text) const;
    std::string stepTitle() const;

    LiveHost& mHost;
    PageTest mScenario;
    std::string mServerBaseURL;
    std::function<void(bool)> mDone;
    std::string mFinalScreenshot;
    bool mFinalScreenshotTaken = false;
    std::string mFirstView;
    std::string mFailure;
    StepEvents mEvents;

    State mState = State::Idle;
    std::size_t mNext = 0;     // the step to run next
    std::size_t mCurrent = 0;  // the step running or waiting
    bool mAfterWait = true;    // the next action starts a new block: waits look from its start
    std::size_t mMark = 0;     // index in the event log where the current block began
    std::set<std::size_t> mConsumed;
    EventPattern mPattern;  // of the current wait
    std::string mScriptRequestID;
    double mWaitStarted = 0;
    double mWaitLimit = 0;
    unsigned mAdvanceSource = 0;
    unsigned mTimeoutSource = 0;
    unsigned mProgressSource = 0;
    std::unique_ptr<ViewScreenshot> mScreenshot;
};

}  // namespace zivo::host
