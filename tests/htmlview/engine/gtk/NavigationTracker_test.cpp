// A navigation the library replaced with a newer load: however the engine ends it, it is at most a
// cancelled load's warning, never an error, never loaded, and the waiting messages stay.
#include <gtest/gtest.h>

#include "htmlview/engine/gtk/NavigationTracker.h"
#include "htmlview/engine/gtk/UrlErrorCodes.h"

namespace zivo::engine::gtk {
namespace {

TEST(NavigationTracker, AnOvertakenNavigationEndsAsCancelledWhateverTheEngineReports) {
    for (const int32_t code : {kURLErrorCancelled, kURLErrorUnknown, kURLErrorTimedOut}) {
        NavigationTracker tracker;
        tracker.started("http://a/");
        tracker.overtaken();
        const NavigationTracker::Outcome failed = tracker.failed("http://a/", code);
        EXPECT_EQ(failed.report.kind, LoadReport::Kind::Warning) << code;
        EXPECT_EQ(failed.report.code, kURLErrorCancelled) << code;
        EXPECT_FALSE(failed.loadFailed) << code;
        EXPECT_TRUE(tracker.finished("http://b/").loadCompleteUrl.empty()) << code;
        // The newer load is a navigation of its own.
        tracker.started("http://b/");
        EXPECT_EQ(tracker.failed("http://b/", code).report.code, code) << code;
    }
}

TEST(NavigationTracker, AnOvertakenNavigationThatFinishesAnywayIsNotLoaded) {
    NavigationTracker tracker;
    tracker.started("http://a/");
    tracker.committed("http://a/");
    tracker.overtaken();
    const NavigationTracker::Outcome finished = tracker.finished("http://a/");
    EXPECT_TRUE(finished.loadCompleteUrl.empty());
    EXPECT_FALSE(finished.pageReady);
    // Nothing under way: the mark is not kept for the next navigation.
    tracker.overtaken();
    tracker.started("http://b/");
    EXPECT_EQ(tracker.finished("http://b/").loadCompleteUrl, "http://b/");
}

TEST(NavigationTracker, ADroppedNavigationAskedForAgainEndsUnreportedAndItsMessagesWait) {
    NavigationTracker tracker;
    tracker.started("http://a/");
    tracker.redirected("http://a/next");
    EXPECT_EQ(tracker.startUrl(), "http://a/");
    tracker.dropped();
    const NavigationTracker::Outcome failed = tracker.failed("http://a/next", kURLErrorCancelled);
    EXPECT_EQ(failed.report.kind, LoadReport::Kind::None);
    EXPECT_FALSE(failed.loadFailed);
    EXPECT_TRUE(tracker.finished("http://a/").loadCompleteUrl.empty());
    // The load asked for again is reported as any other.
    tracker.started("http://a/");
    EXPECT_EQ(tracker.failed("http://a/", kURLErrorSecureConnectionFailed).report.code,
              kURLErrorSecureConnectionFailed);
}

}  // namespace
}  // namespace zivo::engine::gtk
