#include "live/LiveHost.h"

#include <glib-unix.h>
#include <signal.h>

#include "WebInspectorOption.h"
#include "core/LocalConfigPath.h"
#include "live/PageScript.h"
#include "live/Toolkit.h"

namespace zivo::host {

LiveHost::LiveHost(const HostOptions& options, std::ostream& out)
    : mOptions(options), mTrace(out, options.json), mObservers({&mTrace, &mEvents}), mMessages(options.identity) {}

LiveHost::~LiveHost() {
    finish();
    for (unsigned& source : mSignalSources) {
        if (source != 0) g_source_remove(source);
    }
    mWindow.reset();
    if (mLoop) g_main_loop_unref(mLoop);
}

bool LiveHost::start(const std::string& title, std::string& error) {
    std::string loadError;
    const std::shared_ptr<ZivoLibrary> library = ZivoLibrary::open(mOptions.libraryPath, loadError);
    if (!library) {
        error = loadError;
        return false;
    }
    std::string display;
    if (!mDisplay.ensure(mOptions.windowWidth, mOptions.windowHeight, display, error)) return false;
    if (!toolkit::initialise()) {
        const char* name = g_getenv("WAYLAND_DISPLAY");
        if (!name || !*name) name = g_getenv("DISPLAY");
        error = std::string("cannot open the display ") + (name ? name : "") +
                "; check that it is running and that you may use it, or unset DISPLAY and WAYLAND_DISPLAY "
                "so that " +
                hostProgram() + " starts Xvfb itself";
        return false;
    }
    mTrace.note("info", "library " + library->path());
    mTrace.note("info", display);

    mLoop = g_main_loop_new(nullptr, FALSE);
    mSignalSources[0] = g_unix_signal_add(SIGINT, &LiveHost::onSignal, this);
    mSignalSources[1] = g_unix_signal_add(SIGTERM, &LiveHost::onSignal, this);

    mSession = std::make_unique<HostSession>(library);
    mSession->setKeepRecords(false);
    return beginSession(title, error);
}

bool LiveHost::startAgain(const std::string& title, std::string& error) {
    finish();
    mWindow.reset();  // after finalize, which has deleted the views in it
    mSession->clearReplies();
    mInitialized = false;
    mFinished = false;
    mQuitting = false;
    mStatus = 0;
    return beginSession(title, error);
}

bool LiveHost::beginSession(const std::string& title, std::string& error) {
    mSession->setObserver(&mObservers);
    answerLocalConfigPath(*mSession);
    const std::string commandLine = buildCommandLine(mOptions.identity);
    mTrace.note("info", "initialize " + commandLine);
    if (!mSession->initialize(commandLine)) {
        mSession->setObserver(nullptr);
        error = "the library's initialize returned false";
        return false;
    }
    mInitialized = true;
    mTrace.note("info", "initialize returned true");
    if (mOptions.inspectPort != 0) {
        const std::string url = webInspectorUrl(mOptions.inspectPort);
        mTrace.note("inspector",
                    "open " + url +
                        " in a browser to inspect the views (for development only: anyone on this machine can "
                        "reach the port)",
                    JsonLine().add("url", url));
    }

    mWindow = std::make_unique<HostWindow>(mOptions.windowWidth, mOptions.windowHeight, title, [this] {
        mTrace.note("info", "the window was closed");
        quit(0);
    });
    mWindow->present();
    return true;
}

int LiveHost::onSignal(void* data) {
    auto* self = static_cast<LiveHost*>(data);
    self->mTrace.note("info", "interrupted");
    self->quit(130);
    return G_SOURCE_CONTINUE;
}

int LiveHost::run() {
    if (!mQuitting) g_main_loop_run(mLoop);
    return mStatus;
}

void LiveHost::quit(int status) {
    if (mQuitting) return;
    mQuitting = true;
    mStatus = status;
    if (mLoop) g_main_loop_quit(mLoop);
}

void LiveHost::finish() {
    if (mFinished || !mInitialized) return;
    mFinished = true;
    const bool finalized = mSession->finalize("");
    mTrace.note("info", std::string("finalize returned ") + (finalized ? "true" : "false"));
    mSession->setObserver(nullptr);
}

SendResult LiveHost::send(const MessageFields& message) {
    mTrace.command(message);
    SendResult result = mSession->send(message);
    mTrace.reply(message.message.value_or(""), result);
    return result;
}

SendResult LiveHost::createView(const std::string& viewID, const std::string& url, const std::string& callback,
                                const std::string& enableUIDelegate, bool recreate) {
    CreateViewRequest request;
    request.instanceID = viewID;
    request.parentView = mWindow->slotFor(viewID);
    request.url = url;
    request.callbackMessageName = callback;
    request.enableUIDelegate = enableUIDelegate;
    request.recreate = recreate;
    return send(mMessages.createView(request));
}

SendResult LiveHost::changeURL(const std::string& viewID, const std::string& url) {
    return send(mMessages.changeURL(viewID, url));
}

SendResult LiveHost::showView(const std::string& viewID) { return send(mMessages.showView(viewID)); }

SendResult LiveHost::hideView(const std::string& viewID) { return send(mMessages.hideView(viewID)); }

SendResult LiveHost::deleteView(const std::string& viewID) {
    SendResult result = send(mMessages.deleteView(viewID));
    if (result.delivered && result.reply == "Success") mWindow->removeSlot(viewID);
    return result;
}

SendResult LiveHost::setProxyCredentials(const std::string& user, const std::string& password) {
    mTrace.addSecret(password);
    return send(mMessages.setProxyCredentials(user, password));
}

SendResult LiveHost::sendToPage(const std::string& viewID, const std::string& name, const std::string& payload,
                                const std::string& requestID) {
    return send(mMessages.toPage(viewID, name, payload, requestID));
}

std::string LiveHost::requestScript(const std::string& viewID, const std::string& code, SendResult& result) {
    const std::string requestID = "script-" + std::to_string(++mScriptCounter);
    result = sendToPage(viewID, kEvaluateScriptMessage, evaluateScriptPayload(code), requestID);
    return requestID;
}

std::string LiveHost::viewProblem(const std::string& viewID) const {
    if (!mWindow->existingSlot(viewID)) return "there is no view \"" + viewID + "\"";
    if (!mWindow->viewWidget(viewID)) {
        return "the library placed no view in the container of \"" + viewID + "\" (its log says why)";
    }
    return "";
}

}  // namespace zivo::host
