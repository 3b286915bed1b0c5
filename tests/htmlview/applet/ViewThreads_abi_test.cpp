// Handlers called off the main thread: no deadlock with the callbacks, and no view freed while in use.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <future>
#include <mutex>
#include <thread>

#include "htmlview/applet/ViewFixture.h"
#include "htmlview/engine/MainThread.h"

namespace zivo::test {
namespace {

// A main thread of the test's own: one worker that runs queued work in order.
class WorkerMainThread : public NorvUtils::UIUtils::MainThreadExecutor {
public:
    WorkerMainThread() : mThread([this] { loop(); }) {}
    ~WorkerMainThread() override {
        post({});
        mThread.join();
    }
    void runAndWait(const std::function<void()>& work) override {
        if (std::this_thread::get_id() == mThread.get_id()) return work();
        std::promise<void> done;
        post([&] {
            work();
            done.set_value();
        });
        done.get_future().wait();
    }
    void post(std::function<void()> work) override {
        {
            std::lock_guard<std::mutex> lock(mMutex);
            mQueue.push_back(std::move(work));
        }
        mChanged.notify_one();
    }

private:
    void loop() {
        while (true) {
            std::function<void()> work;
            {
                std::unique_lock<std::mutex> lock(mMutex);
                mChanged.wait(lock, [&] { return !mQueue.empty(); });
                work = std::move(mQueue.front());
                mQueue.pop_front();
            }
            if (!work) return;
            work();
        }
    }

    std::mutex mMutex;
    std::condition_variable mChanged;
    std::deque<std::function<void()>> mQueue;
    std::thread mThread;
};

class ViewThreads : public ViewFixture {
protected:
    void SetUp() override {
        ViewFixture::SetUp();
        NorvUtils::UIUtils::SetMainThreadExecutor(mainThread);
    }
    void TearDown() override {
        ViewFixture::TearDown();
        NorvUtils::UIUtils::SetMainThreadExecutor(nullptr);
    }

    // Fails the test, rather than hanging the suite, when the call never returns.
    template <typename Call>
    void finishesInTime(Call call) {
        auto result = std::async(std::launch::async, call);
        if (result.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
            ADD_FAILURE() << "the call deadlocked";
            std::_Exit(1);
        }
        result.get();
    }

    std::shared_ptr<WorkerMainThread> mainThread = std::make_shared<WorkerMainThread>();
};

TEST_F(ViewThreads, WaitingForTheMainThreadDoesNotHoldTheRegistryLock) {
    ASSERT_EQ(createView("v1"), "Success");
    auto view = views.last();
    // While the handler waits for it, the main thread delivers a load notification, which needs the lock.
    view->onCall = [view](const std::string& operation) {
        if (operation == "setVisible" || operation == "loadUrl") view->loadCompletes("http://start.test/");
    };
    host.reset();
    finishesInTime([&] {
        EXPECT_EQ(command("ShowView", "<data><instanceID>v1</instanceID></data>"), "Success");
        EXPECT_EQ(command("HideView", "<data><instanceID>v1</instanceID></data>"), "Success");
        EXPECT_EQ(command("ChangeURL", "<data><instanceID>v1</instanceID><initURL>u</initURL></data>"), "Success");
    });
    EXPECT_EQ(host.messages().size(), 3u);
    view->onCall = nullptr;
}

TEST_F(ViewThreads, DeleteAndFinalizeNeverFreeAViewInUse) {
    std::atomic<bool> stop{false};
    std::thread forwarder([&] {
        MessageFields message = fromOwner("Unhandled", "<p>x</p>");
        message.targetInstanceID = "v1";
        while (!stop) {
            const std::string reply = host.send(message).reply;
            // "Failure" when the forwarder outruns a view still being made and its outbox is full.
            EXPECT_TRUE(reply == "Success" || reply == "View_Does_Not_Exist" || reply == "Failure") << reply;
            command("ShowView", "<data><instanceID>v1</instanceID></data>");
        }
    });
    for (int round = 0; round < 300; ++round) {
        createView("v1");
        if (round % 2) {
            command("DeleteView", "<data><instanceID>v1</instanceID></data>");
        } else {
            host.finalize("");
        }
    }
    stop = true;
    forwarder.join();
    for (const auto& controller : views.created()) EXPECT_TRUE(controller->deleted());
}

}  // namespace
}  // namespace zivo::test
