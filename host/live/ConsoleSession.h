// Drives a live host from standard input with the commands of ConsoleCommand.h, one view at a time.
#pragma once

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

    void startReading();
    void execute(const ConsoleCommand& command);

private:
    void onLine(const std::string& line);

    LiveHost& mHost;
    const std::string mViewID;
    const std::string mURL;
    const std::string mCallback;
    std::unique_ptr<StdinLines> mReader;
    std::unique_ptr<ViewScreenshot> mScreenshot;
};

}  // namespace zivo::host
