#include "live/ViewScreenshot.h"

#include <glib.h>

#include <algorithm>
#include <filesystem>

namespace zivo::host {

namespace {

constexpr int kIntervalMs = 100;
// A frame of the page can arrive late; one that stayed the same this long is taken as settled.
constexpr int kStableAttempts = 3;
// A picture of two colours is often a view whose web process has not drawn its new size yet, which a
// busy machine can delay for a while: it counts as settled only after this long.
constexpr int kStableAttemptsOfTwoColours = 20;

std::string absolute(const std::string& path) {
    std::error_code error;
    const std::filesystem::path full = std::filesystem::absolute(path, error);
    return error ? path : full.lexically_normal().string();
}

}  // namespace

ViewScreenshot::ViewScreenshot(HostWindow& window, std::string viewID, std::string path, double timeoutSeconds,
                               Done done)
    : mWindow(window),
      mViewID(std::move(viewID)),
      mPath(absolute(path)),
      mDone(std::move(done)),
      mDeadline(g_get_monotonic_time() +
                static_cast<gint64>(std::max(0.1, timeoutSeconds) * hostWaitScale() * G_USEC_PER_SEC)) {
    mSource = g_timeout_add(kIntervalMs, &ViewScreenshot::onTick, this);
}

ViewScreenshot::ViewScreenshot(HostWindow& window, std::string viewID, double timeoutSeconds, Settled settled)
    : ViewScreenshot(window, std::move(viewID), std::string(), timeoutSeconds, nullptr) {
    mSettled = std::move(settled);
}

ViewScreenshot::~ViewScreenshot() {
    if (mSource != 0) g_source_remove(mSource);
}

int ViewScreenshot::onTick(void* data) {
    auto* self = static_cast<ViewScreenshot*>(data);
    const bool last = g_get_monotonic_time() >= self->mDeadline;
    if (!self->attempt(last)) return G_SOURCE_CONTINUE;
    self->mSource = 0;
    // The owner may destroy this object from `done`: nothing is touched after it.
    if (self->mSettled) {
        Settled settled = std::move(self->mSettled);
        WidgetPicture picture = std::move(self->mPictureForSettled);
        settled(std::move(picture));
        return G_SOURCE_REMOVE;
    }
    Done done = std::move(self->mDone);
    ScreenshotOutcome outcome = std::move(self->mOutcomeForDone);
    done(outcome);
    return G_SOURCE_REMOVE;
}

bool ViewScreenshot::attempt(bool last) {
    ScreenshotOutcome outcome;
    outcome.path = mPath;
    GtkWidget* view = mWindow.viewWidget(mViewID);
    if (!view) {
        if (!last && mWindow.existingSlot(mViewID)) return false;
        outcome.error = mWindow.existingSlot(mViewID)
                            ? "the library placed no view in the container of \"" + mViewID + "\" (its log says why)"
                            : "there is no view \"" + mViewID + "\"";
        mPictureForSettled.error = outcome.error;
        mOutcomeForDone = std::move(outcome);
        return true;
    }
    WidgetPicture picture = pictureOf(view);
    mStableFor = picture.drawn() && !picture.uniform && picture.samePixels(mPrevious) ? mStableFor + 1 : 0;
    if (mStableFor < (picture.twoColours ? kStableAttemptsOfTwoColours : kStableAttempts) && !last) {
        mPrevious = std::move(picture);
        return false;
    }
    if (mSettled) {
        mPictureForSettled = std::move(picture);
        return true;
    }
    outcome.width = picture.width;
    outcome.height = picture.height;
    outcome.scale = picture.scale;
    outcome.blank = picture.uniform;
    outcome.written = savePng(picture, mPath, outcome.error);
    mOutcomeForDone = std::move(outcome);
    return true;
}

std::string describeScreenshot(const ScreenshotOutcome& outcome) {
    if (!outcome.written) return "no screenshot: " + outcome.error;
    std::string line =
        std::to_string(outcome.width) + "x" + std::to_string(outcome.height) +
        (outcome.scale != 1 ? " device pixels at scale " + std::to_string(outcome.scale) : std::string()) +
        ", written to " + outcome.path;
    if (outcome.blank) line += " (the view shows a single colour: nothing drawn, or a blank page)";
    return line;
}

}  // namespace zivo::host
