/*
 * Edits the process environment so that the engine finds an inspector address only when that
 * address is allowed and page debugging is on. GuardRemoteInspector passes each entry of
 * kVariables to guard, which removes the variable or leaves it with the checked address. The
 * engine reads the variables itself, so the order matters: this has to run before the first web
 * context, and while no other thread uses the environment.
 */
#include "htmlview/engine/gtk/RemoteInspector.h"

#include <cstdlib>
#include <string>

#include "htmlview/engine/InspectorAddress.h"
#include "htmlview/engine/gtk/DebugMarker.h"
#include "htmlview/engine/gtk/DebugMode.h"
#include "utils/log/ZivoLog.h"

namespace zivo::engine::gtk {

namespace {

constexpr const char* kComponent = "WebInspector";

struct EngineVariable {
    const char* name;
    const char* whatListens;
    bool servesBrowsers;  // a page to open in any browser
};

constexpr EngineVariable kVariables[] = {
    {"WEBKIT_INSPECTOR_HTTP_SERVER", "the web inspector for any browser", true},
    {"WEBKIT_INSPECTOR_SERVER", "the remote inspector for another WebKitGTK browser (inspector://)", false},
};

void guard(const EngineVariable& variable, bool debugging) {
    const char* value = std::getenv(variable.name);
    // Empty, the engine ignores it as well.
    if (!value || !*value) return;
    // Copied because setenv and unsetenv may invalidate the pointer from getenv, and the old text
    // is still needed for the log lines.
    const std::string text = value;
    const NorvUtils::UIUtils::InspectorAddress address = NorvUtils::UIUtils::CheckInspectorAddress(text);
    // Tested before `debugging`, so a refused address is logged as an error with its reason even
    // when debugging is off.
    if (!address.allowed) {
        unsetenv(variable.name);
        ZIVO_LOG(NorvUtils::kLogError, kComponent,
                 "%s=\"%s\" was removed from the environment, so the engine does not listen there: %s; only a "
                 "loopback address with a port is allowed (127.0.0.1:PORT, [::1]:PORT or localhost:PORT)",
                 variable.name, text.c_str(), address.refusal.c_str());
        return;
    }
    if (!debugging) {
        unsetenv(variable.name);
        ZIVO_LOG(NorvUtils::kLogWarning, kComponent,
                 "%s=\"%s\" was removed from the environment: the engine's remote inspector stays off while page "
                 "debugging is off (set %s=1, or place the marker %s)",
                 variable.name, text.c_str(), kWebInspectorSetting, DebugMarkerPath().c_str());
        return;
    }
    // Written back only when the check changed the spelling, so the engine gets the same address
    // that was examined and logged.
    if (address.engineAddress != text) setenv(variable.name, address.engineAddress.c_str(), 1);
    const std::string page = variable.servesBrowsers ? ", at " + address.browserUrl : "";
    ZIVO_LOG(NorvUtils::kLogInfo, kComponent,
             "%s: %s listens on %s once the first view is made%s; anyone on this machine who can reach the port "
             "can read and drive the pages: for development only",
             variable.name, variable.whatListens, address.engineAddress.c_str(), page.c_str());
}

}  // namespace

void GuardRemoteInspector(bool debugging) {
    for (const EngineVariable& variable : kVariables) guard(variable, debugging);
}

}  // namespace zivo::engine::gtk
