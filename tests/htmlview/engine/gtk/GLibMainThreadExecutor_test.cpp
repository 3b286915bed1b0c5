// The GLib executor runs view work on the main thread only, even while the main context is free
// between two iterations of a loop that does not hold it.
#include <glib.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "htmlview/engine/MainThread.h"

namespace {

using NorvUtils::UIUtils::MakePlatformMainThreadExecutor;

// Iterates the default context one pass at a time, as a host loop that never holds the context
// does, until `done` holds or five seconds have passed.
template <typename Done>
bool iterateUntil(Done done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
        g_main_context_iteration(nullptr, FALSE);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
}

enum class Call { RunAndWait, Post };

class MainThreadWork : public ::testing::TestWithParam<Call> {};

TEST_P(MainThreadWork, FromAnotherThreadRunsOnTheMainThreadOnly) {
    auto executor = MakePlatformMainThreadExecutor();
    GThread* const mainThread = g_thread_self();
    std::atomic<GThread*> ranOn{nullptr};
    std::atomic<bool> returned{false};
    std::thread worker([&] {
        auto work = [&] { ranOn = g_thread_self(); };
        if (GetParam() == Call::RunAndWait) {
            executor->runAndWait(work);
        } else {
            executor->post(work);
        }
        returned = true;
    });
    // The context is free here: the worker must queue its work rather than run it itself.
    ASSERT_TRUE(iterateUntil([&] { return ranOn.load() != nullptr && returned.load(); }));
    worker.join();
    EXPECT_EQ(ranOn.load(), mainThread);
}

TEST_P(MainThreadWork, OnTheMainThreadRunsAtOnce) {
    auto executor = MakePlatformMainThreadExecutor();
    bool ran = false;
    if (GetParam() == Call::RunAndWait) {
        executor->runAndWait([&] { ran = true; });
    } else {
        executor->post([&] { ran = true; });
    }
    EXPECT_TRUE(ran);
}

INSTANTIATE_TEST_SUITE_P(Calls, MainThreadWork, ::testing::Values(Call::RunAndWait, Call::Post),
                         [](const auto& info) { return info.param == Call::RunAndWait ? "RunAndWait" : "Post"; });

}  // namespace
