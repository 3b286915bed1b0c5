// Takes the screenshot of a view once what it shows has settled: the page is rendered by another
// process, so the frames right after a change may still be empty or show the page as it was. It
// takes a picture every 100 ms and writes one when it is not of one colour and the same three
// times in a row; when the time is up (by the clock, however slow the pictures are to take) it
// writes what it has, so a page that is drawn but never still (an animation) gets its last frame.
#pragma once

#include <glib.h>

#include <functional>
#include <string>

#include "live/HostWindow.h"
#include "live/WidgetSnapshot.h"

#ifndef ZIVO_HOST_WAIT_SCALE
#define ZIVO_HOST_WAIT_SCALE 1
#endif

namespace zivo::host {

struct ScreenshotOutcome {
    bool written = false;
    std::string path;  // absolute
    int width = 0;
    int height = 0;
    int scale = 1;
    bool blank = false;  // written, but of one colour
    std::string error;
};

class ViewScreenshot {
public:
    using Done = std::function<void(const ScreenshotOutcome&)>;
    // The settled picture itself, not written anywhere; without pixels, its error says why.
    using Settled = std::function<void(WidgetPicture&&)>;

    // `done` is called once, from the main loop, never from inside start(). The time-out is
    // stretched in sanitizer builds (hostWaitScale()).
    ViewScreenshot(HostWindow& window, std::string viewID, std::string path, double timeoutSeconds, Done done);
    // The same wait, for a caller that does more with the picture than write it.
    ViewScreenshot(HostWindow& window, std::string viewID, double timeoutSeconds, Settled settled);
    ~ViewScreenshot();
    ViewScreenshot(const ViewScreenshot&) = delete;
    ViewScreenshot& operator=(const ViewScreenshot&) = delete;

private:
    static int onTick(void* self);
    bool attempt(bool last);

    HostWindow& mWindow;
    const std::string mViewID;
    const std::string mPath;
    Done mDone;
    Settled mSettled;
    gint64 mDeadline;  // monotonic, in microseconds
    ScreenshotOutcome mOutcomeForDone;
    WidgetPicture mPictureForSettled;
    WidgetPicture mPrevious;
    int mStableFor = 0;
    unsigned mSource = 0;
};

// How much longer the host's own waits are in a build whose code runs slower: 2 under
// AddressSanitizer, 4 under ThreadSanitizer, else 1.
constexpr int hostWaitScale() { return ZIVO_HOST_WAIT_SCALE; }

// A line for the trace: "800x600, written to /x/demo.png".
std::string describeScreenshot(const ScreenshotOutcome& outcome);

}  // namespace zivo::host
