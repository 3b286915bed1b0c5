// Takes the screenshot of a view once what it shows has settled: the page is rendered by another
// process, so the frames right after a change may still be empty or show the page as it was. It
// takes a picture every 100 ms and writes one when it is not of one colour and has not changed for
// 300 ms; when the time is up it writes what it has.
#pragma once

#include <functional>
#include <string>

#include "live/HostWindow.h"
#include "live/WidgetSnapshot.h"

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

    // `done` is called once, from the main loop, never from inside start().
    ViewScreenshot(HostWindow& window, std::string viewID, std::string path, double timeoutSeconds, Done done);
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
    int mAttemptsLeft;
    ScreenshotOutcome mOutcomeForDone;
    WidgetPicture mPrevious;
    int mStableFor = 0;
    unsigned mSource = 0;
};

// A line for the trace: "800x600, written to /x/demo.png".
std::string describeScreenshot(const ScreenshotOutcome& outcome);

}  // namespace zivo::host
