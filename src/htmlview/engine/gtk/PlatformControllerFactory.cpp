// The controller the shipped library uses for its views.
#include "htmlview/engine/HtmlViewController.h"

namespace NorvUtils::UIUtils {

std::shared_ptr<HtmlViewController> MakePlatformHtmlViewController() { return nullptr; }

}  // namespace NorvUtils::UIUtils
