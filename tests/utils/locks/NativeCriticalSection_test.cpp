#include "utils/locks/NativeCriticalSection.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

using NorvUtils::AutoAcquireCriticalSection;
using NorvUtils::NativeCriticalSection;

TEST(NativeCriticalSection, NamedLockIsReentrantAndReleasedAfterTheLastLeave) {
    NativeCriticalSection lock("A");
    lock.enter();
    lock.enter();
    lock.leave();
    std::atomic<bool> entered{false};
    std::thread other([&] {
        lock.enter();
        entered = true;
        lock.leave();
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(entered.load());
    lock.leave();
    other.join();
    EXPECT_TRUE(entered.load());
}

TEST(NativeCriticalSection, LocksWithTheSameNameAreIndependent) {
    NativeCriticalSection first("A");
    NativeCriticalSection second("A");
    AutoAcquireCriticalSection hold(first);
    std::thread other([&] { AutoAcquireCriticalSection guard(second); });
    other.join();  // would never return if the two excluded each other
}

TEST(NativeCriticalSection, UnnamedLockExcludesOtherThreads) {
    NativeCriticalSection lock("");
    std::atomic<bool> entered{false};
    std::thread other;
    {
        AutoAcquireCriticalSection hold(lock);
        other = std::thread([&] {
            AutoAcquireCriticalSection guard(lock);
            entered = true;
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_FALSE(entered.load());
    }
    other.join();
    EXPECT_TRUE(entered.load());
}

TEST(NativeCriticalSection, GuardReleasesWhenAnExceptionLeavesItsScope) {
    NativeCriticalSection lock("R");
    try {
        AutoAcquireCriticalSection guard(lock);
        throw std::runtime_error("leave");
    } catch (const std::runtime_error&) {
    }
    std::thread other([&] { AutoAcquireCriticalSection guard(lock); });
    other.join();
}
