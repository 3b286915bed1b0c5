// Runs work on the main (UI) thread. Work requested from the main thread itself runs at once.
#pragma once

#include <functional>
#include <memory>

#include "ZivoExport.h"

namespace NorvUtils::UIUtils {

// Where work for the main thread goes: run and wait, or queue.
class ZIVO_EXPORT MainThreadExecutor {
public:
    virtual ~MainThreadExecutor();
    // Runs the work on the main thread and returns when it has run (or could not be run).
    virtual void runAndWait(const std::function<void()>& work) = 0;
    // Queues the work for the main thread and returns at once.
    virtual void post(std::function<void()> work) = 0;
};

// The executor in use; the library installs the GLib one, tests may install their own (null restores it).
ZIVO_EXPORT std::shared_ptr<MainThreadExecutor> GetMainThreadExecutor();
ZIVO_EXPORT void SetMainThreadExecutor(std::shared_ptr<MainThreadExecutor> executor);

// The platform's executor: GLib's default main context.
std::shared_ptr<MainThreadExecutor> MakePlatformMainThreadExecutor();

}  // namespace NorvUtils::UIUtils
