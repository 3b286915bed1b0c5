// A live host: a display, GTK, the library loaded and initialised, a window for the views and the
// main loop, with the trace of everything that crosses the boundary. show, run and demo are built
// on it. Everything here runs on the main thread, the one that owns GLib's default main context:
// the library creates and drives its views on that thread.
#pragma once

#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "HostOptions.h"
#include "core/HostSession.h"
#include "live/EventLog.h"
#include "live/HeadlessDisplay.h"
#include "live/HostWindow.h"
#include "live/TraceWriter.h"
#include "live/ViewMessages.h"

typedef struct _GMainLoop GMainLoop;

namespace zivo::host {

class LiveHost {
public:
    LiveHost(const HostOptions& options, std::ostream& out);
    ~LiveHost();
    LiveHost(const LiveHost&) = delete;
    LiveHost& operator=(const LiveHost&) = delete;

    // Loads the library, finds a display, initialises GTK and the library and shows the window.
    // False with `error` set (nothing is left running).
    bool start(const std::string& title, std::string& error);

    // After finish(): the window goes, the host's replies are forgotten, and the library is
    // initialised again with a new window, for the next of several scenarios. False with `error`
    // set when initialize fails.
    bool startAgain(const std::string& title, std::string& error);

    // Runs the main loop until quit(); returns the status given to quit().
    int run();
    void quit(int status);
    bool quitting() const { return mQuitting; }
    // Calls finalize once; later calls do nothing.
    void finish();

    // The display is an Xvfb zivo-host started: nobody sees the window.
    bool headless() const { return mDisplay.startedXvfb(); }

    TraceWriter& trace() { return mTrace; }
    EventLog& events() { return mEvents; }
    HostSession& session() { return *mSession; }
    HostWindow& window() { return *mWindow; }
    const ViewMessages& messages() const { return mMessages; }
    const HostOptions& options() const { return mOptions; }

    // Sends a message with processMessage and traces it and its reply.
    SendResult send(const MessageFields& message);

    SendResult createView(const std::string& viewID, const std::string& url, const std::string& callback,
                          const std::string& enableUIDelegate = "", bool recreate = false);
    SendResult changeURL(const std::string& viewID, const std::string& url);
    SendResult showView(const std::string& viewID);
    SendResult hideView(const std::string& viewID);
    // The view's slot goes when the library has deleted the view.
    SendResult deleteView(const std::string& viewID);
    // The password is masked in the trace from now on.
    SendResult setProxyCredentials(const std::string& user, const std::string& password);
    SendResult sendToPage(const std::string& viewID, const std::string& name, const std::string& payload,
                          const std::string& requestID = "");
    // Sends "EvaluateScript" to the page and returns the requestID its answer will carry.
    std::string requestScript(const std::string& viewID, const std::string& code, SendResult& result);

    // Why a view shows nothing, or "" when the library placed a widget in its slot.
    std::string viewProblem(const std::string& viewID) const;

private:
    static int onSignal(void* self);
    // initialize, then the window.
    bool beginSession(const std::string& title, std::string& error);

    const HostOptions mOptions;
    TraceWriter mTrace;
    EventLog mEvents;
    ObserverFanOut mObservers;
    HeadlessDisplay mDisplay;
    std::unique_ptr<HostSession> mSession;
    std::unique_ptr<HostWindow> mWindow;
    ViewMessages mMessages;
    GMainLoop* mLoop = nullptr;
    unsigned mSignalSources[2] = {0, 0};
    int mStatus = 0;
    bool mQuitting = false;
    bool mInitialized = false;
    bool mFinished = false;
    unsigned mScriptCounter = 0;
};

}  // namespace zivo::host
