// Main-thread dispatch over GLib's default main context. The main thread runs work at once; other
// threads queue it and, when asked to, wait. The main thread is the one that owns the context, else
// the one last seen running the context's queue, else the process's first thread (where hosts
// initialise GTK). A context that is free for a moment, between two iterations of a loop that does
// not hold it, is never taken by another thread: GTK and WebKit live on the main thread only. The
// main thread waiting for its own queued work runs the queue itself when the context is free, and a
// caller whose work never started within the wait limit withdraws it, so it never waits for ever.
#include <glib.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "htmlview/engine/MainThread.h"
#include "htmlview/engine/MainThreadLater.h"
#include "htmlview/engine/MainThreadRequest.h"
#include "utils/log/UtilsLog.h"

#if defined(__SANITIZE_THREAD__)
#define ZIVO_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define ZIVO_TSAN 1
#endif
#endif
#ifdef ZIVO_TSAN
#include <sanitizer/tsan_interface.h>
#endif

namespace NorvUtils::UIUtils {

namespace {

// GLib's context lock orders the queueing thread's writes before the main thread's run, but GLib is
// not instrumented, so ThreadSanitizer is told of that hand-over here.
void handOver([[maybe_unused]] void* data) {
#ifdef ZIVO_TSAN
    __tsan_release(data);
#endif
}

void takeOver([[maybe_unused]] void* data) {
#ifdef ZIVO_TSAN
    __tsan_acquire(data);
#endif
}

// The thread that last ran queued work from the context; null until one has.
std::atomic<GThread*> gLoopThread{nullptr};

void noteLoopThread() { gLoopThread.store(g_thread_self(), std::memory_order_relaxed); }

bool isProcessFirstThread() { return syscall(SYS_gettid) == getpid(); }

bool isMainThread(GMainContext* context) {
    if (g_main_context_is_owner(context)) return true;
    GThread* loop = gLoopThread.load(std::memory_order_relaxed);
    return loop ? loop == g_thread_self() : isProcessFirstThread();
}

// Acquires the context for this thread when it is the main thread and the context is free.
bool acquireAsMainThread(GMainContext* context) { return isMainThread(context) && g_main_context_acquire(context); }

// Queues `run` on the context. Never g_main_context_invoke: it runs the function at once on whatever
// thread finds the context free.
void queueOn(GMainContext* context, GSourceFunc run, gpointer data, GDestroyNotify release) {
    GSource* source = g_idle_source_new();
    g_source_set_priority(source, G_PRIORITY_DEFAULT);
    g_source_set_callback(source, run, data, release);
    g_source_attach(source, context);
    g_source_unref(source);
}

constexpr auto kPollInterval = std::chrono::milliseconds(20);
constexpr auto kWaitLimit = std::chrono::seconds(30);
// Long enough for any busy main loop; a host that blocks it while waiting for this thread learns why.
constexpr auto kSlowWarning = std::chrono::seconds(5);

struct WaitedWork {
    enum class State { Pending, Running, Done, Withdrawn };
    const std::function<void()>* work = nullptr;
    std::mutex mutex;
    std::condition_variable changed;
    State state = State::Pending;
};

void runGuarded(const std::function<void()>& work) noexcept {
    try {
        work();
    } catch (...) {
        NORV_UTILS_LOG(nullptr, kLogError, "MainThread", "Work on the main thread failed with an exception");
    }
}

gboolean runWaited(gpointer data) {
    takeOver(data);
    noteLoopThread();
    auto& job = **static_cast<std::shared_ptr<WaitedWork>*>(data);
    {
        std::lock_guard<std::mutex> lock(job.mutex);
        if (job.state != WaitedWork::State::Pending) return G_SOURCE_REMOVE;
        job.state = WaitedWork::State::Running;
    }
    runGuarded(*job.work);
    {
        std::lock_guard<std::mutex> lock(job.mutex);
        job.state = WaitedWork::State::Done;
    }
    job.changed.notify_all();
    return G_SOURCE_REMOVE;
}

void releaseWaited(gpointer data) {
    takeOver(data);
    delete static_cast<std::shared_ptr<WaitedWork>*>(data);
}

gboolean runPosted(gpointer data) {
    takeOver(data);
    noteLoopThread();
    runGuarded(*static_cast<std::function<void()>*>(data));
    return G_SOURCE_REMOVE;
}

void releasePosted(gpointer data) {
    takeOver(data);
    delete static_cast<std::function<void()>*>(data);
}

class GLibMainThreadExecutor final : public MainThreadExecutor, public zivo::engine::LaterQueue {
public:
    void runAndWait(const std::function<void()>& work) override {
        GMainContext* context = g_main_context_default();
        if (acquireAsMainThread(context)) {
            runGuarded(work);
            g_main_context_release(context);
            return;
        }
        auto job = std::make_shared<WaitedWork>();
        job->work = &work;
        auto* held = new std::shared_ptr<WaitedWork>(job);
        handOver(held);
        queueOn(context, runWaited, held, releaseWaited);
        const auto start = std::chrono::steady_clock::now();
        const auto deadline = start + kWaitLimit;
        bool warned = false;
        std::unique_lock<std::mutex> lock(job->mutex);
        while (true) {
            if (job->changed.wait_for(lock, kPollInterval, [&] { return job->state == WaitedWork::State::Done; })) {
                return;
            }
            if (job->state == WaitedWork::State::Running) continue;
            lock.unlock();
            // The main thread waiting on a context nobody iterates runs the queue itself.
            if (acquireAsMainThread(context)) {
                while (g_main_context_iteration(context, FALSE)) {
                }
                g_main_context_release(context);
            }
            lock.lock();
            if (!warned && job->state == WaitedWork::State::Pending &&
                std::chrono::steady_clock::now() - start >= kSlowWarning) {
                warned = true;
                const char* request = zivo::engine::MainThreadRequestName::current();
                NORV_UTILS_LOG(
                    nullptr, kLogWarning, "MainThread",
                    "The request \"%s\" has waited %d seconds for the main loop, which has not run; "
                    "it keeps waiting (a host must never block the main loop while waiting for a view request)",
                    request ? request : "(unnamed)", static_cast<int>(kSlowWarning.count()));
            }
            if (job->state == WaitedWork::State::Pending && std::chrono::steady_clock::now() >= deadline) {
                job->state = WaitedWork::State::Withdrawn;
                NORV_UTILS_LOG(nullptr, kLogError, "MainThread",
                               "The main thread did not run queued work within %d seconds; the work was withdrawn",
                               static_cast<int>(kWaitLimit.count()));
                return;
            }
        }
    }

    void post(std::function<void()> work) override {
        GMainContext* context = g_main_context_default();
        if (acquireAsMainThread(context)) {
            runGuarded(work);
            g_main_context_release(context);
            return;
        }
        auto* held = new std::function<void()>(std::move(work));
        handOver(held);
        queueOn(context, runPosted, held, releasePosted);
    }

    void postLater(std::function<void()> work) override {
        auto* held = new std::function<void()>(std::move(work));
        handOver(held);
        queueOn(g_main_context_default(), runPosted, held, releasePosted);
    }
};

}  // namespace

std::shared_ptr<MainThreadExecutor> MakePlatformMainThreadExecutor() {
    return std::make_shared<GLibMainThreadExecutor>();
}

}  // namespace NorvUtils::UIUtils
