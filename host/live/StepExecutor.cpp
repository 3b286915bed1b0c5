/*
 * Runs a scenario's steps one after another on the GLib main loop. advance() performs steps in a
 * loop while the state is Idle; a wait, a script or a screenshot changes the state and leaves the
 * loop, and its completion schedules advance() again from an idle source. Waits look through the
 * host's stored events from a mark, skipping those that earlier waits consumed. A failure goes
 * through fail() or, for the final screenshot, straight to finish(), which reports the result
 * once.
 */
#include "live/StepExecutor.h"

#include <glib.h>

#include <cstdio>

#include "core/CommandLine.h"
#include "live/PageScript.h"
#include "live/ReferenceCheck.h"

namespace zivo::host {

namespace {

constexpr unsigned kProgressIntervalMs = 3000;
constexpr std::size_t kArrivedShown = 30;

// One decimal below ten, none from there on: 2.34 gives "2.3 s" and 12.7 gives "13 s".
std::string seconds(double value) {
    char text[32];
    std::snprintf(text, sizeof text, value < 10 ? "%.1f s" : "%.0f s", value);
    return text;
}

std::string eventLine(const ReceivedEvent& event) {
    return event.kind == ReceivedEvent::Kind::Log ? logLine(event.log) : messageLine(event.message);
}

std::string jsonArray(const std::vector<std::string>& items) {
    std::string text = "[";
    // The size is above 1 once something follows the opening bracket, which is when a comma is
    // needed.
    for (const std::string& item : items) text += (text.size() > 1 ? "," : "") + jsonQuoted(item);
    return text + "]";
}

std::string quotedText(const std::string& text) { return "\"" + text + "\""; }

// The event or value a passed step matched, cut short: the trace has it in full already.
std::string shortened(const std::string& text) {
    constexpr std::size_t kLimit = 160;
    return text.size() <= kLimit ? text : text.substr(0, kLimit) + "...";
}

// `url` is passed separately because the step's own may still hold "{server}". For SetProxy only
// the user is named, so the password stays out of the trace line.
std::string describeStep(const PageTestStep& step, const std::string& url) {
    using Kind = PageTestStep::Kind;
    switch (step.kind) {
        case Kind::Reply:
            return "the host answers \"" + step.replyName + "\" requests";
        case Kind::Command:
            return "message " + quotedText(step.command.message.value_or(""));
        case Kind::CreateView:
            return "CreateView " + quotedText(step.view) + " " + url;
        case Kind::ChangeURL:
            return "ChangeURL " + quotedText(step.view) + " " + url;
        case Kind::ShowView:
            return "ShowView " + quotedText(step.view);
        case Kind::HideView:
            return "HideView " + quotedText(step.view);
        case Kind::DeleteView:
            return "DeleteView " + quotedText(step.view);
        case Kind::Send:
            return "message " + quotedText(step.message) + " to the page of " + quotedText(step.view);
        case Kind::SetProxy:
            return "SetProxyCredentials for " + quotedText(step.user);
        case Kind::ResizeWindow:
            return "the window's content becomes " + std::to_string(step.width) + "x" + std::to_string(step.height);
        case Kind::PlaceView:
            return "view " + quotedText(step.view) + " at " + std::to_string(step.x) + "," + std::to_string(step.y) +
                   ", " + std::to_string(step.width) + "x" + std::to_string(step.height);
        case Kind::FillView:
            return "view " + quotedText(step.view) + " fills the window";
        case Kind::Script:
            return "script in the page of " + quotedText(step.view) + ": " + step.code;
        case Kind::Screenshot:
            return "screenshot of " + quotedText(step.view) + " to " + step.file;
        case Kind::CompareScreenshot:
            return "screenshot of " + quotedText(step.view) + " compared with " + step.reference + " (threshold " +
                   std::to_string(step.tolerance.threshold) + ", maxDiffPixels " +
                   describeShare(step.tolerance.maxDiffShare) + ")";
        case Kind::Wait:
            return "wait for " + step.pattern.describe() + " (up to " + seconds(step.timeoutSeconds) + ")";
    }
    return "";
}

}  // namespace

StepExecutor::StepExecutor(LiveHost& host, PageTest scenario, std::string serverBaseURL, std::function<void(bool)> done)
    : mHost(host), mScenario(std::move(scenario)), mServerBaseURL(std::move(serverBaseURL)), mDone(std::move(done)) {}

StepExecutor::~StepExecutor() {
    // The listener, the timers and the idle source all hold a bare pointer to this object, so each
    // must be gone before it is.
    mHost.events().setListener(nullptr);
    stopTimers();
    if (mAdvanceSource != 0) g_source_remove(mAdvanceSource);
}

void StepExecutor::start() {
    // Events that arrive outside a wait are not lost: they stay in the host's store, and the next
    // startWait() looks through them from the mark.
    mHost.events().setListener([this] {
        if (mState == State::Waiting) tryMatch();
    });
    scheduleAdvance();
}

void StepExecutor::scheduleAdvance() {
    // At most one advance is pending. Going through the main loop lets the listener or screenshot
    // callback that completed a step return before the next step starts, which may replace
    // `mScreenshot`.
    if (mAdvanceSource == 0) mAdvanceSource = g_idle_add(&StepExecutor::onAdvance, this);
}

int StepExecutor::onAdvance(void* data) {
    auto* self = static_cast<StepExecutor*>(data);
    // Cleared first because this source ends on return, and because advance() may schedule a new
    // one when a wait matches at once.
    self->mAdvanceSource = 0;
    self->advance();
    return G_SOURCE_REMOVE;
}

std::string StepExecutor::withServer(const std::string& text) const {
    std::string out = text;
    for (std::size_t at = out.find("{server}"); at != std::string::npos; at = out.find("{server}", at)) {
        out.replace(at, 8, mServerBaseURL);
        // Steps over the inserted text, so a base URL that itself held "{server}" would not be
        // replaced again and again.
        at += mServerBaseURL.size();
    }
    return out;
}

std::string stepName(std::size_t index, const PageTestStep& step) {
    return "step " + std::to_string(index + 1) + " (line " + std::to_string(step.line) + ", <" + step.element + ">)";
}

std::string StepExecutor::stepTitle() const { return stepName(mCurrent, mScenario.steps[mCurrent]); }

void StepExecutor::advance() {
    while (mState == State::Idle && !mHost.quitting()) {
        if (mNext >= mScenario.steps.size()) {
            // After the last step, the final screenshot is taken if it is still due and the first
            // view still has a slot in the window. Its callback schedules advance() again, which
            // comes back here with the screenshot marked as taken and finishes.
            if (!mFinalScreenshot.empty() && !mFinalScreenshotTaken && !mFirstView.empty() &&
                mHost.window().existingSlot(mFirstView)) {
                startScreenshot(mFirstView, mFinalScreenshot, 10, true);
                return;
            }
            finish(true);
            return;
        }
        const PageTestStep& step = mScenario.steps[mNext];
        // Last chance to picture the first view before it goes. `mNext` has not moved yet, so the
        // same DeleteView step is met again after the screenshot and then carried out.
        if (step.kind == PageTestStep::Kind::DeleteView && step.view == mFirstView && !mFinalScreenshot.empty() &&
            !mFinalScreenshotTaken) {
            startScreenshot(mFirstView, mFinalScreenshot, 10, true);
            return;
        }
        mCurrent = mNext++;
        // Told before the step is traced, so that a recorder files the step's own line under this
        // step and not under the one before.
        if (mEvents.started) mEvents.started(mCurrent);
        mHost.trace().note("step", stepTitle() + ": " + describeStep(step, withServer(step.url)),
                           JsonLine()
                               .add("step", static_cast<long long>(mCurrent) + 1)
                               .add("line", static_cast<long long>(step.line)));
        // Only registers an answer for later requests. It neither moves the mark nor ends the
        // loop, so a wait after it still sees the same events.
        if (step.kind == PageTestStep::Kind::Reply) {
            mHost.session().setReply(step.replyName, step.reply);
            continue;
        }
        if (step.kind == PageTestStep::Kind::Wait) {
            startWait(step);
            return;
        }
        // The mark moves at the first action after a wait, and before that action runs, so events
        // the action causes at once are included. Consecutive waits share a mark and can match in
        // any order: with the mark at 5 and events 5 and 6 stored, one wait may take 6 and the
        // next still finds 5.
        if (mAfterWait) {
            mMark = mHost.events().size();
            mAfterWait = false;
        }
        // False means that the step failed or goes on asynchronously; in both cases something else
        // decides when advance() runs again, if at all.
        if (!runAction(step)) return;
    }
}

bool StepExecutor::checkReply(const PageTestStep& step, const SendResult& result) {
    if (!result.delivered) {
        fail("the message was not sent: " + result.error, "", false);
        return false;
    }
    // Without an expected reply, any answer to a delivered message is accepted. A null reply is
    // worded differently from an empty one in the failure.
    if (step.expectedReply && result.reply != *step.expectedReply) {
        fail("the library answered " + (result.replyWasNull ? std::string("null") : quotedText(result.reply)),
             "the reply " + quotedText(*step.expectedReply), true);
        return false;
    }
    return true;
}

bool StepExecutor::runAction(const PageTestStep& step) {
    using Kind = PageTestStep::Kind;
    switch (step.kind) {
        case Kind::Command:
            return checkReply(step, mHost.send(step.command));
        case Kind::CreateView: {
            // Remembered for the final screenshot before the outcome is known, which is why
            // advance() checks for the slot at the end. Later views do not replace it.
            if (mFirstView.empty()) mFirstView = step.view;
            const SendResult result =
                mHost.createView(step.view, withServer(step.url), step.callback, step.enableUIDelegate, step.recreate);
            if (!checkReply(step, result)) return false;
            // The reply alone is not enough: after "Success" the host is asked whether the view
            // really is in place. Another reply that the step expected passes without this check.
            if (result.reply == "Success") {
                const std::string problem = mHost.viewProblem(step.view);
                if (!problem.empty()) {
                    fail("the library answered \"Success\", but " + problem, "a view in its container", true);
                    return false;
                }
            }
            return true;
        }
        case Kind::ChangeURL:
            return checkReply(step, mHost.changeURL(step.view, withServer(step.url)));
        case Kind::ShowView:
            return checkReply(step, mHost.showView(step.view));
        case Kind::HideView:
            return checkReply(step, mHost.hideView(step.view));
        case Kind::DeleteView:
            return checkReply(step, mHost.deleteView(step.view));
        case Kind::Send:
            return checkReply(step,
                              mHost.sendToPage(step.view, step.message, withServer(step.payload), step.requestID));
        case Kind::SetProxy:
            return checkReply(step, mHost.setProxyCredentials(step.user, step.password));
        case Kind::ResizeWindow:
            mHost.window().resize(step.width, step.height);
            return true;
        case Kind::PlaceView:
            if (!mHost.window().place(step.view, step.width, step.height, step.x, step.y)) {
                fail("there is no view " + quotedText(step.view), "", false);
                return false;
            }
            return true;
        case Kind::FillView:
            if (!mHost.window().fill(step.view)) {
                fail("there is no view " + quotedText(step.view), "", false);
                return false;
            }
            return true;
        case Kind::Script: {
            SendResult result;
            mScriptRequestID = mHost.requestScript(step.view, step.code, result);
            PageTestStep sent = step;
            // Sending the script must itself be answered with "Success", whatever the step says,
            // so the check gets a copy of the step with that reply.
            sent.expectedReply = "Success";
            if (!checkReply(sent, result)) return false;
            EventPattern answer;
            answer.kind = EventPattern::Kind::Message;
            answer.name = kScriptResultMessage;
            // Waits for the answer to this very request, so the result of an earlier script cannot
            // be taken for it. The copy changes only the pattern; the step's own pattern is kept
            // for checking the value in tryMatch().
            answer.requestID = mScriptRequestID;
            PageTestStep waiting = step;
            waiting.pattern = answer;
            startWait(waiting);
            return false;  // the step goes on in the wait
        }
        case Kind::Screenshot:
            startScreenshot(step.view, step.file, step.timeoutSeconds, false);
            return false;
        case Kind::CompareScreenshot:
            startComparison(step);
            return false;
        // advance() handles both kinds itself and does not pass them on to this method.
        case Kind::Reply:
        case Kind::Wait:
            break;
    }
    return true;
}

void StepExecutor::startScreenshot(const std::string& viewID, const std::string& file, double timeoutSeconds,
                                   bool finalOne) {
    // Busy keeps advance() from running further steps and the listener from matching events until
    // the callback sets the state.
    mState = State::Busy;
    mScreenshot = std::make_unique<ViewScreenshot>(
        mHost.window(), viewID, file, timeoutSeconds, [this, finalOne](const ScreenshotOutcome& outcome) {
            JsonLine json;
            json.add("written", outcome.written).add("path", outcome.path).add("width", outcome.width);
            json.add("height", outcome.height).add("blank", outcome.blank);
            mHost.trace().note("screenshot", describeScreenshot(outcome), std::move(json));
            // Set even when the writing failed, and before advance() can run again, which would
            // otherwise start the same screenshot once more.
            if (finalOne) mFinalScreenshotTaken = true;
            if (!outcome.written) {
                if (finalOne) {
                    // fail() would blame the current step, which has passed. The failure is
                    // reported under the index after the last step instead, and ScenarioRecorder
                    // makes a case of its own from it.
                    mFailure = "the run's steps passed, but the screenshot could not be written";
                    if (mEvents.failed) mEvents.failed(mScenario.steps.size(), {mFailure + ": " + outcome.error});
                    finish(false);
                } else {
                    fail("no screenshot: " + outcome.error, "", false);
                }
                return;
            }
            mState = State::Idle;
            scheduleAdvance();
        });
}

void StepExecutor::startComparison(const PageTestStep& step) {
    mState = State::Busy;
    ReferenceCheckRequest request;
    request.referencePath = step.reference;
    request.outputFolder = currentDirectory();
    request.tolerance = step.tolerance;
    request.updateReference = mHost.options().updateReferences;
    // This form of ViewScreenshot hands over the picture instead of writing a file. The request is
    // captured by value because the callback can run after this method has returned.
    mScreenshot = std::make_unique<ViewScreenshot>(
        mHost.window(), step.view, step.timeoutSeconds, [this, request](WidgetPicture&& picture) {
            if (!picture.drawn()) {
                fail("no screenshot: " + picture.error, "", false);
                return;
            }
            const bool blank = picture.uniform;
            // The pixels are moved out here, so only the picture's width and height are used after
            // this.
            const ReferenceCheckOutcome outcome =
                checkAgainstReference(PixelImage{picture.width, picture.height, std::move(picture.pixels)}, request);
            if (!outcome.passed) {
                fail(outcome.failure, outcome.expected, false);
                return;
            }
            JsonLine json;
            json.add("reference", request.referencePath).add("updated", outcome.updated);
            json.add("width", picture.width).add("height", picture.height).add("blank", blank);
            // An updated reference was not compared with anything, so there are no numbers to
            // report.
            if (!outcome.updated) {
                const PixelComparison& comparison = outcome.comparison;
                json.add("differing", static_cast<long long>(comparison.differing));
                json.add("allowed", static_cast<long long>(comparison.allowed));
                json.add("largest", comparison.largest).add("threshold", request.tolerance.threshold);
            }
            // A single-colour view is only pointed out, in the text and as "blank"; it does not
            // fail the step.
            mHost.trace().note(
                "compare",
                outcome.line + (blank ? " (the view shows a single colour: nothing drawn, or a blank page)" : ""),
                std::move(json));
            mState = State::Idle;
            scheduleAdvance();
        });
}

void StepExecutor::startWait(const PageTestStep& step) {
    mState = State::Waiting;
    mPattern = step.pattern;
    mWaitStarted = mHost.trace().elapsed();
    mWaitLimit = step.timeoutSeconds;
    // GLib counts in whole milliseconds: 2.5 seconds become 2500.
    mTimeoutSource = g_timeout_add(static_cast<unsigned>(step.timeoutSeconds * 1000), &StepExecutor::onTimeout, this);
    mProgressSource = g_timeout_add(kProgressIntervalMs, &StepExecutor::onProgress, this);
    // The event may have arrived already, during the action or an earlier wait. Called after the
    // timers are set, so that a match at once also removes them.
    tryMatch();
}

bool StepExecutor::tryMatch() {
    const std::vector<ReceivedEvent> arrived = mHost.events().from(mMark);
    for (std::size_t i = 0; i < arrived.size(); ++i) {
        // `arrived` starts at the mark, while `mConsumed` holds positions in the whole store: with
        // the mark at 5, entry 1 is event 6.
        const std::size_t index = mMark + i;
        if (mConsumed.count(index) || !mPattern.fits(arrived[i])) continue;
        // An event satisfies one wait only, so two equal waits in a row need two events.
        mConsumed.insert(index);
        stopTimers();
        const PageTestStep& step = mScenario.steps[mCurrent];
        const double took = mHost.trace().elapsed() - mWaitStarted;
        // For a script, the match only proves that the page answered; whether the step passes
        // depends on the payload read here.
        if (step.kind == PageTestStep::Kind::Script) {
            const std::optional<ScriptResult> result = readScriptResult(arrived[i].message.fields.xmlData.value_or(""));
            if (!result) {
                fail("the page's ScriptResult has no <scriptResult> payload",
                     "<scriptResult><value>…</value></scriptResult>", false);
                // True means that the wait is over, not that the step passed. fail() has ended the
                // run, and onTimeout() must not report a second failure.
                return true;
            }
            if (result->failed) {
                fail("the script threw: " + result->text, "a value", false);
                return true;
            }
            const EventPattern& check = step.pattern;
            // The value must meet each condition given, and an absent one is met by any value. The
            // regular expression may match anywhere in the value.
            const bool fits = (check.contains.empty() || result->text.find(check.contains) != std::string::npos) &&
                              (!check.matches || std::regex_search(result->text, *check.matches));
            if (!fits) {
                std::string expected = "a value";
                if (!check.contains.empty()) expected += " that contains " + quotedText(check.contains);
                if (check.matches) expected += " that matches /" + check.matchesSource + "/";
                fail("the script's value is " + quotedText(result->text), expected, false);
                return true;
            }
            mHost.trace().note("step", stepTitle() + " passed after " + seconds(took) + ": the value is " +
                                           quotedText(shortened(result->text)));
        } else {
            mHost.trace().note(
                "step", stepTitle() + " passed after " + seconds(took) + ": " + shortened(eventLine(arrived[i])));
        }
        mState = State::Idle;
        // Makes the next action, but not a further wait, move the mark.
        mAfterWait = true;
        scheduleAdvance();
        return true;
    }
    return false;
}

int StepExecutor::onTimeout(void* data) {
    auto* self = static_cast<StepExecutor*>(data);
    // This source ends on every return below, so its id is dropped before stopTimers() could try
    // to remove it.
    self->mTimeoutSource = 0;
    // One last look through the events before giving up; a match here settles the step.
    if (self->mState != State::Waiting || self->tryMatch()) return G_SOURCE_REMOVE;
    const PageTestStep& step = self->mScenario.steps[self->mCurrent];
    std::string expected = self->mPattern.describe();
    if (step.kind == PageTestStep::Kind::Script) {
        expected += " (the page answers scripts only when it includes zivo-host-script.js)";
    }
    self->fail("nothing matched within " + seconds(self->mWaitLimit), expected, true);
    return G_SOURCE_REMOVE;
}

int StepExecutor::onProgress(void* data) {
    auto* self = static_cast<StepExecutor*>(data);
    if (self->mState != State::Waiting) {
        // Returning G_SOURCE_REMOVE ends the source, so the id is cleared for stopTimers() and the
        // destructor.
        self->mProgressSource = 0;
        return G_SOURCE_REMOVE;
    }
    const double waited = self->mHost.trace().elapsed() - self->mWaitStarted;
    std::size_t arrived = self->mHost.events().size() - self->mMark;
    // Consumed events before the mark are not part of the count and must not be subtracted. With 9
    // events, the mark at 4 and events 2 and 5 consumed, 5 - 1 = 4 remain.
    for (const std::size_t index : self->mConsumed) arrived -= index >= self->mMark ? 1 : 0;
    self->mHost.trace().note("waiting", "still waiting for " + self->stepTitle() + ": " + seconds(waited) + " of " +
                                            seconds(self->mWaitLimit) + ", " + std::to_string(arrived) +
                                            " event(s) since its actions began, none matched");
    return G_SOURCE_CONTINUE;
}

void StepExecutor::stopTimers() {
    if (mTimeoutSource != 0) g_source_remove(mTimeoutSource);
    if (mProgressSource != 0) g_source_remove(mProgressSource);
    // Zero stands for no source, so calling this again, or after a timer ended by itself, removes
    // nothing twice.
    mTimeoutSource = 0;
    mProgressSource = 0;
}

void StepExecutor::fail(const std::string& summary, const std::string& expected, bool showArrived) {
    stopTimers();
    const std::string title = "FAILED " + stepTitle() + ": " + summary;
    // The same lines go to the trace and to the failed event. The two-space indent of the lines
    // after the title is what ScenarioRecorder takes off for its message.
    std::vector<std::string> textLines{title};
    JsonLine json;
    json.add("event", "failed").add("step", static_cast<long long>(mCurrent) + 1);
    json.add("line", static_cast<long long>(mScenario.steps[mCurrent].line)).add("text", title);
    if (!expected.empty()) {
        textLines.push_back("  expected: " + expected);
        json.add("expected", expected);
    }
    if (showArrived) {
        const std::vector<ReceivedEvent> arrived = mHost.events().from(mMark);
        std::vector<std::string> shown;
        for (std::size_t i = 0; i < arrived.size(); ++i) {
            // Events that earlier waits consumed are left out, as they explain nothing about this
            // failure.
            if (!mConsumed.count(mMark + i)) shown.push_back(eventLine(arrived[i]));
        }
        // The text shows only the newest events: with 35 left over, the first 5 are skipped and 30
        // shown. The JSON gets all 35.
        const std::size_t skipped = shown.size() > kArrivedShown ? shown.size() - kArrivedShown : 0;
        textLines.push_back("  arrived since the step's actions began: " +
                            (shown.empty() ? std::string("nothing") : std::to_string(shown.size()) + " event(s)") +
                            (skipped ? " (the last " + std::to_string(kArrivedShown) + " shown)" : ""));
        for (std::size_t i = skipped; i < shown.size(); ++i) textLines.push_back("    " + shown[i]);
        json.addRaw("arrived", jsonArray(shown));
    }
    mHost.trace().lines(textLines, std::move(json));
    // After the trace has the lines and before finish(), so a recorder still has this step as the
    // current one when they arrive.
    if (mEvents.failed) mEvents.failed(mCurrent, textLines);
    // Kept for finish(), which uses it as the text of the result line.
    mFailure =
        "the run failed at step " + std::to_string(mCurrent + 1) + " of " + std::to_string(mScenario.steps.size());
    finish(false);
}

void StepExecutor::finish(bool passed) {
    // The first result stands: a later call neither traces a second result nor calls the handler
    // again.
    if (mState == State::Done) return;
    mState = State::Done;
    stopTimers();
    const std::string total = std::to_string(mScenario.steps.size());
    mHost.trace().note("result", passed ? "all " + total + (total == "1" ? " step passed" : " steps passed") : mFailure,
                       JsonLine().add("passed", passed));
    // Called last, when the result is in the trace and the timers are gone.
    if (mDone) mDone(passed);
}

}  // namespace zivo::host
