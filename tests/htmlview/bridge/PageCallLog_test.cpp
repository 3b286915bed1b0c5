// What a view remembers of its page's calls: unknown names once per page, console lines per second.
#include <gtest/gtest.h>

#include <chrono>

#include "htmlview/bridge/PageCallLog.h"

namespace zivo::bridge {
namespace {

using std::chrono::milliseconds;

TEST(PageCallLog, UnknownNamesCountOncePerPage) {
    PageCallLog log;
    EXPECT_TRUE(log.firstUnknownCall("nope"));
    EXPECT_FALSE(log.firstUnknownCall("nope"));
    EXPECT_TRUE(log.firstUnknownCall("other"));
    log.pageChanged();
    EXPECT_TRUE(log.firstUnknownCall("nope"));
}

TEST(PageCallLog, ConsoleLinesAreBoundedPerSecondAndTheBoundStartsAgain) {
    std::chrono::steady_clock::time_point now{};
    PageCallLog log([&] { return now; });
    const struct {
        milliseconds at;  // since the first line
        unsigned lines;
        unsigned admitted;
    } steps[] = {
        {milliseconds(0), 150, 100},     // the first second takes 100
        {milliseconds(999), 10, 0},      // still the first second
        {milliseconds(1000), 120, 100},  // a new second
        {milliseconds(5000), 1, 1},
    };
    const auto start = now;
    for (const auto& step : steps) {
        now = start + step.at;
        unsigned admitted = 0;
        for (unsigned i = 0; i < step.lines; ++i) admitted += log.admitConsoleLine() ? 1 : 0;
        EXPECT_EQ(admitted, step.admitted) << step.at.count();
    }
}

}  // namespace
}  // namespace zivo::bridge
