#include "live/ConsoleSession.h"

#include <glib.h>

#include <sstream>

#include "core/CommandDocument.h"
#include "live/Toolkit.h"

namespace zivo::host {

namespace {
// A screenshot gives up by itself after kScreenshotSeconds by the clock (a slow, loaded machine may
// need that long to draw a page); quit waits a little longer than that, both stretched alike.
constexpr double kScreenshotSeconds = 25;
constexpr unsigned kQuitWaitSeconds = 30 * hostWaitScale();
}  // namespace

ConsoleSession::ConsoleSession(LiveHost& host, std::string viewID, std::string url, std::string callback)
    : mHost(host), mViewID(std::move(viewID)), mURL(std::move(url)), mCallback(std::move(callback)) {}

ConsoleSession::~ConsoleSession() {
    if (mQuitTimer) g_source_remove(mQuitTimer);
}

size_t ConsoleSession::screenshotsPending() const {
    size_t pending = 0;
    for (const PendingScreenshot& screenshot : mScreenshots) pending += screenshot.done ? 0 : 1;
    return pending;
}

void ConsoleSession::takeScreenshot(const std::string& path) {
    // Each screenshot runs to its end: a newer one never cancels an older one.
    PendingScreenshot& pending = mScreenshots.emplace_back();
    pending.path = path;
    pending.shot = std::make_unique<ViewScreenshot>(
        mHost.window(), mViewID, path, kScreenshotSeconds, [this, &pending](const ScreenshotOutcome& outcome) {
            pending.done = true;
            mHost.trace().note("screenshot", describeScreenshot(outcome));
            if (mQuitRequested && screenshotsPending() == 0 && !mHost.quitting()) mHost.quit(0);
        });
}

void ConsoleSession::openInspector() {
    const std::string problem = mHost.viewProblem(mViewID);
    if (!problem.empty()) {
        mHost.trace().note("error", problem);
        return;
    }
    if (!toolkit::activateAction(mHost.window().viewWidget(mViewID), "zivo.inspect")) {
        mHost.trace().note("error", std::string("the web inspector is off: start ") + hostProgram() +
                                        " with --inspect=PORT (or with ZIVO_WEB_INSPECTOR=1 in its environment), "
                                        "or place the webview.debug marker (docs/pages.md)");
        return;
    }
    mHost.trace().note("info", "opening the web inspector of view \"" + mViewID + "\" in its own window");
}

void ConsoleSession::requestQuit() {
    const size_t pending = screenshotsPending();
    if (pending == 0) {
        mHost.quit(0);
        return;
    }
    mQuitRequested = true;
    mHost.trace().note("info", "quitting once " + std::to_string(pending) + " screenshot(s) are written");
    mQuitTimer =
        g_timeout_add_seconds(kQuitWaitSeconds, reinterpret_cast<GSourceFunc>(&ConsoleSession::onQuitWaitOver), this);
}

int ConsoleSession::onQuitWaitOver(void* self) {
    auto& session = *static_cast<ConsoleSession*>(self);
    session.mQuitTimer = 0;
    for (const PendingScreenshot& screenshot : session.mScreenshots) {
        if (!screenshot.done) {
            session.mHost.trace().note("error", "screenshot " + screenshot.path + " abandoned: not ready in time");
        }
    }
    if (!session.mHost.quitting()) session.mHost.quit(1);
    return G_SOURCE_REMOVE;
}

void ConsoleSession::startReading() {
    mHost.trace().note("info", "reading commands from standard input (help lists them)");
    mReader = std::make_unique<StdinLines>([this](const std::string& line) { onLine(line); },
                                           [this] {
                                               if (!mHost.quitting()) {
                                                   mHost.trace().note("info",
                                                                      "standard input ended; close the window "
                                                                      "to end");
                                               }
                                           });
}

void ConsoleSession::onLine(const std::string& line) {
    if (mHost.quitting() || mQuitRequested) return;
    ConsoleParse parsed = parseConsoleLine(line);
    if (!parsed.ok) {
        mHost.trace().note("error", parsed.error);
        return;
    }
    // The typed line is never echoed: it may hold a password.
    execute(parsed.command);
}

void ConsoleSession::execute(const ConsoleCommand& command) {
    using Kind = ConsoleCommand::Kind;
    switch (command.kind) {
        case Kind::Nothing:
            return;
        case Kind::Send:
            mHost.sendToPage(mViewID, command.name, command.text);
            return;
        case Kind::Url:
            mHost.changeURL(mViewID, command.text);
            return;
        case Kind::Show:
            mHost.showView(mViewID);
            return;
        case Kind::Hide:
            mHost.hideView(mViewID);
            return;
        case Kind::Resize:
            mHost.window().resize(command.width, command.height);
            mHost.trace().note("info", "the window's content is now " + std::to_string(command.width) + "x" +
                                           std::to_string(command.height));
            return;
        case Kind::Place:
            if (!mHost.window().place(mViewID, command.width, command.height, command.x, command.y)) {
                mHost.trace().note("error", "there is no view \"" + mViewID + "\" to place");
                return;
            }
            mHost.trace().note("info", "view \"" + mViewID + "\" is now " + std::to_string(command.width) + "x" +
                                           std::to_string(command.height) + " at " + std::to_string(command.x) + "," +
                                           std::to_string(command.y));
            return;
        case Kind::Fill:
            if (mHost.window().fill(mViewID)) mHost.trace().note("info", "view \"" + mViewID + "\" fills the window");
            return;
        case Kind::Proxy:
            mHost.setProxyCredentials(command.name, command.text);
            return;
        case Kind::Raw: {
            const CommandParseResult parsed = parseCommandDocument(command.text);
            if (!parsed.ok) {
                mHost.trace().note("error", "raw: " + parsed.error);
                return;
            }
            mHost.send(parsed.fields);
            return;
        }
        case Kind::Create:
            mHost.createView(mViewID, command.text.empty() ? mURL : command.text, mCallback);
            return;
        case Kind::Delete:
            mHost.deleteView(mViewID);
            return;
        case Kind::Script: {
            SendResult result;
            mHost.requestScript(mViewID, command.text, result);
            return;
        }
        case Kind::Screenshot:
            takeScreenshot(command.text);
            return;
        case Kind::Inspect:
            openInspector();
            return;
        case Kind::Help: {
            std::istringstream help(consoleHelp());
            for (std::string line; std::getline(help, line);) mHost.trace().note("help", line);
            return;
        }
        case Kind::Quit:
            requestQuit();
            return;
    }
}

}  // namespace zivo::host
