// The controller the shipped library uses for its views: WebKitGTK, once the host has initialised GTK.
#include <gtk/gtk.h>

#include "frame/FrameLog.h"
#include "htmlview/engine/HtmlViewController.h"
#include "htmlview/engine/gtk/WebViewDelegate.h"

namespace NorvUtils::UIUtils {

std::shared_ptr<HtmlViewController> MakePlatformHtmlViewController() {
    if (!gtk_is_initialized()) {
        ZIVO_LOG(NorvUtils::kLogError, "WebViewDelegate",
                 "No web view can be created: GTK is not initialised (or no display could be opened)");
        return nullptr;
    }
    return std::make_shared<WebViewDelegate>();
}

}  // namespace NorvUtils::UIUtils
