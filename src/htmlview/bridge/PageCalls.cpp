/*
 * Turns one call from the page into host work: a console line, an owner callback, a log line or a
 * warning. Console calls are split off first and filtered by kind; every other name is resolved to
 * an action, which the switch then carries out. The tables pair the names a page may use with host
 * log levels, so a name missing from them gets no level of its own. The caller's PageCallLog
 * carries the state between calls: the console allowance and the unknown names already warned
 * about.
 */
#include "htmlview/bridge/PageCalls.h"

#include <algorithm>
#include <array>

#include "htmlview/bridge/BridgeProtocol.h"
#include "htmlview/bridge/CallInFlight.h"
#include "htmlview/bridge/PageCallChecks.h"
#include "htmlview/engine/ViewOwnerLookups.h"
#include "utils/log/ZivoLog.h"

namespace zivo::bridge {

namespace {

struct LogMethod {
    std::string_view name;
    int level;
};

constexpr std::array<LogMethod, 5> kLogMethods = {{
    {"logError", NorvUtils::kLogError},
    {"logWarn", NorvUtils::kLogWarning},
    {"logInfo", NorvUtils::kLogInfo},
    {"logDebug", NorvUtils::kLogDebug},
    {"logTrace", NorvUtils::kLogTrace},
}};

// Serves both tables below: label is the whole prefix of a line for a plain kind, but only the
// level word for an engine message.
struct ConsoleKind {
    std::string_view name;
    int level;
    const char* label;
};

constexpr std::array<ConsoleKind, 8> kConsoleKinds = {{
    {"error", NorvUtils::kLogError, "console.error"},
    {"warn", NorvUtils::kLogWarning, "console.warn"},
    {"info", NorvUtils::kLogInfo, "console.info"},
    {"log", NorvUtils::kLogDebug, "console.log"},
    {"debug", NorvUtils::kLogTrace, "console.debug"},
    {"exception", NorvUtils::kLogError, "uncaught exception"},
    {"rejection", NorvUtils::kLogError, "unhandled rejection"},
    {zivo::bridge::kExtensionWarningKind, NorvUtils::kLogWarning, "bridge"},
}};

// The engine's own messages, and what stands in for them: "<origin>-<level>", logged as
// "<origin> <level word>" ("security error", "network warning").
constexpr std::array<std::string_view, 4> kEngineOrigins = {"security", "network", "resource", "engine"};

// The level part: its name, the log level and the word the line shows.
constexpr std::array<ConsoleKind, 5> kEngineLevels = {{
    {"error", NorvUtils::kLogError, "error"},
    {"warn", NorvUtils::kLogWarning, "warning"},
    {"info", NorvUtils::kLogInfo, "info"},
    {"log", NorvUtils::kLogDebug, "log"},
    {"debug", NorvUtils::kLogTrace, "debug"},
}};

// first: the kind; second: "source:line: text", as the bridge script writes them.
void logConsoleLine(const HtmlViewInitData& data, const BridgeFrame& call, PageCallLog& log) {
    // Plain kinds are compared whole, so "error" ends here while "security-error" falls through to
    // the split below.
    for (const ConsoleKind& kind : kConsoleKinds) {
        if (call.first != kind.name) continue;
        // Asked only once the kind is recognised, so an unknown kind uses up none of the second's
        // allowance.
        if (!log.admitConsoleLine()) return;
        // The bridge's own warnings say which view they are about, when its owner has named it.
        const std::string view =
            kind.name == kExtensionWarningKind ? zivo::engine::ViewName(data.callbackContext) : std::string();
        if (!view.empty()) {
            ZIVO_LOG(kind.level, "JS", "%s (view \"%s\") %s", kind.label, view.c_str(),
                     std::string(call.second).c_str());
        } else {
            ZIVO_LOG(kind.level, "JS", "%s %s", kind.label, std::string(call.second).c_str());
        }
        return;
    }
    // For "network-warn" the dash is at 7: origin "network", level "warn", logged as "network
    // warning" and the text. A kind without a dash, or with an unlisted origin or level, is
    // dropped silently.
    const std::string_view kind = call.first;
    const std::size_t dash = kind.find('-');
    if (dash == std::string_view::npos) return;
    const std::string_view origin = kind.substr(0, dash);
    if (std::find(kEngineOrigins.begin(), kEngineOrigins.end(), origin) == kEngineOrigins.end()) return;
    for (const ConsoleKind& level : kEngineLevels) {
        if (kind.substr(dash + 1) != level.name) continue;
        if (log.admitConsoleLine()) {
            // origin is a slice of the kind with no NUL at its end, so its length must go along as
            // the precision.
            ZIVO_LOG(level.level, "JS", "%.*s %s %s", static_cast<int>(origin.size()), origin.data(), level.label,
                     std::string(call.second).c_str());
        }
        return;
    }
}

}  // namespace

// Because the message name is tested first, a view that names its message method "logInfo" gets
// messages from it, not log lines. A name that matches nothing yields the default, Ignore.
BridgeMethod ResolveBridgeMethod(std::string_view method, std::string_view messageFromHtmlFnName) {
    if (method == messageFromHtmlFnName) return {BridgeMethod::Action::SendMessage, 0};
    for (const LogMethod& log : kLogMethods) {
        if (method == log.name) return {BridgeMethod::Action::Log, log.level};
    }
    return {};
}

void DispatchPageCall(const HtmlViewInitData& data, const BridgeFrame& call, PageCallLog& log) {
    if (call.method == zivo::bridge::kConsoleMethod) {
        logConsoleLine(data, call, log);
        return;
    }
    const BridgeMethod resolved = ResolveBridgeMethod(call.method, data.messageFromHtmlFnName);
    switch (resolved.action) {
        case BridgeMethod::Action::SendMessage: {
            // Built before the callback and asked after it, so it must outlive the call. The
            // reason it is given does not stop the callback: a malformed call is still handed
            // over.
            const HandOver handOver(
                {call.method, call.origin,
                 WhyNotACommandCall(call.argumentCount, call.firstWasText, call.secondWasText, call.second)});
            if (data.messageCallbackFnPtr) data.messageCallbackFnPtr(call.first, call.second, data.callbackContext);
            handOver.logFaultIfNotTaken();
            break;
        }
        case BridgeMethod::Action::Log:
            ZIVO_LOG(resolved.logLevel, "JS", "%s", call.first.c_str());
            break;
        case BridgeMethod::Action::Ignore:
            // Once the log holds 64 names, further unknown ones are ignored without a warning
            // until the page changes.
            if (log.firstUnknownCall(call.method)) {
                ZIVO_LOG(NorvUtils::kLogWarning, "JS",
                         "The page called %s.%s, a method the bridge does not know: it did nothing",
                         data.jsObjectName.c_str(), call.method.c_str());
            }
            break;
    }
}

}  // namespace zivo::bridge
