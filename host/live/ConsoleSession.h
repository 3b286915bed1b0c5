// Drives a live host from standard input with the commands of ConsoleCommand.h, one view at a time.
#pragma once

#include <list>
#include <memory>
#include <string>

#include "live/ConsoleCommand.h"
#include "live/LiveHost.h"
#include "live/StdinLines.h"
#include "live/ViewScreenshot.h"

namespace zivo::host {

class ConsoleSession {
public:
    // `url` is what "create" loads when it is given none; `callback` names the view's notifications.
    ConsoleSession(LiveHost& host, std::string viewID, std::string url, std::string callback);

    ~ConsoleSession();
    ConsoleSession(const ConsoleSession&) = delete;
    ConsoleSession& operator=(const ConsoleSession&) = delete;

    void startReading();
    void execute(const ConsoleCommand& command);

private:
    struct PendingScreenshot {
        std::string path;
        bool done = false;
        std::unique_ptr<ViewScreenshot> shot;
    };

    void onLine(const std::string& line);
    void takeScreenshot(const std::string& path);
    // Through the action the library puts on a view with developer extras ("zivo.inspect").
    void openInspector();
    // Quits at once, or once the screenshots still being taken are written (bounded by kQuitWait).
    void requestQuit();
    size_t screenshotsPending() const;
    static int onQuitWaitOver(void* self);

    LiveHost& mHost;
    const std::string mViewID;
    const std::string mURL;
    const std::string mCallback;
    std::unique_ptr<StdinLines> mReader;
    std::list<PendingScreenshot> mScreenshots;
    bool mQuitRequested = false;
    unsigned mQuitTimer = 0;
};

}  // namespace zivo::host
