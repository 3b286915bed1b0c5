// The platform parts of the view layer for fuzz targets: no web views and no main loop in these
// programs, so no platform controller and work for the main thread runs at once.
#include <functional>
#include <memory>
#include <string>

#include "htmlview/engine/HtmlViewController.h"
#include "htmlview/engine/MainThread.h"

namespace NorvUtils::UIUtils {

std::shared_ptr<HtmlViewController> MakePlatformHtmlViewController() { return nullptr; }

// No toolkit is loaded in these programs, so none can clash.
std::string PlatformToolkitMismatch() { return {}; }

namespace {

class InlineExecutor final : public MainThreadExecutor {
public:
    void runAndWait(const std::function<void()>& work) override { work(); }
    void post(std::function<void()> work) override { work(); }
};

}  // namespace

std::shared_ptr<MainThreadExecutor> MakePlatformMainThreadExecutor() { return std::make_shared<InlineExecutor>(); }

}  // namespace NorvUtils::UIUtils
