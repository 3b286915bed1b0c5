// The platform parts of the view layer for fuzz targets: no web views and no main loop in these
// programs, so no platform controller and work for the main thread runs at once.
#include <functional>
#include <memory>

#include "htmlview/engine/HtmlViewController.h"
#include "htmlview/engine/MainThread.h"

namespace NorvUtils::UIUtils {

std::shared_ptr<HtmlViewController> MakePlatformHtmlViewController() { return nullptr; }

namespace {

class InlineExecutor final : public MainThreadExecutor {
public:
    void runAndWait(const std::function<void()>& work) override { work(); }
    void post(std::function<void()> work) override { work(); }
};

}  // namespace

std::shared_ptr<MainThreadExecutor> MakePlatformMainThreadExecutor() { return std::make_shared<InlineExecutor>(); }

}  // namespace NorvUtils::UIUtils
