// The controller the shipped library uses for its views: WebKitGTK, once the host has initialised GTK.
#include "htmlview/engine/HtmlViewController.h"
#include "htmlview/engine/gtk/Toolkit.h"
#include "htmlview/engine/gtk/WebViewDelegate.h"
#include "utils/log/ZivoLog.h"

namespace NorvUtils::UIUtils {

namespace toolkit = zivo::engine::gtk::toolkit;
using zivo::engine::gtk::WebViewDelegate;

std::shared_ptr<HtmlViewController> MakePlatformHtmlViewController() {
    if (!toolkit::Initialized()) {
        ZIVO_LOG(NorvUtils::kLogError, "PlatformControllerFactory",
                 "No web view can be created: GTK is not initialised (or no display could be opened)");
        return nullptr;
    }
    return std::make_shared<WebViewDelegate>();
}

std::string PlatformToolkitMismatch() {
    if (!toolkit::OtherToolkitLoaded()) return {};
    return std::string("this process runs GTK ") + (ZIVO_GTK_MAJOR == 3 ? "4" : "3") + ", and " +
           toolkit::LibraryName() + " is built for GTK " + std::to_string(ZIVO_GTK_MAJOR) + ": load " +
           toolkit::OtherLibraryName() + " instead";
}

}  // namespace NorvUtils::UIUtils
