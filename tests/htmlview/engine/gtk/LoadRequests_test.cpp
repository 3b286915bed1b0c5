// The order in which loads are asked of the engine: one at a time, the newest URL waiting, and a
// load the engine dropped asked for again once it has ended.
#include <gtest/gtest.h>

#include "htmlview/engine/gtk/LoadRequests.h"

namespace zivo::engine::gtk {
namespace {

using Asked = std::optional<std::string>;

TEST(LoadRequests, ALoadIsAskedForOnlyOnceTheOneBeforeItStartedOrWasLetGo) {
    LoadRequests loads;
    EXPECT_EQ(loads.request("a"), Asked("a"));
    loads.asking(true, "a");
    loads.asking(false);
    // Waiting for "a" to start; "c" replaces "b", which is never asked for.
    EXPECT_EQ(loads.request("b"), std::nullopt);
    EXPECT_EQ(loads.request("c"), std::nullopt);
    EXPECT_EQ(loads.released(), Asked("c"));
    loads.asking(true);
    // What the engine reports while it is asked for "c" is about the load "c" replaces.
    EXPECT_EQ(loads.released(), std::nullopt);
    EXPECT_EQ(loads.request("d"), std::nullopt);
    loads.asking(false);
    EXPECT_EQ(loads.released(), Asked("d"));
    loads.asking(true);
    loads.asking(false);
    EXPECT_EQ(loads.released(), std::nullopt);
    // Nothing under way: asked for at once.
    EXPECT_EQ(loads.request("e"), Asked("e"));
}

TEST(LoadRequests, ANewWebViewForgetsWhatWaited) {
    LoadRequests loads;
    ASSERT_EQ(loads.request("a"), Asked("a"));
    loads.asking(true);
    loads.asking(false);
    ASSERT_EQ(loads.request("b"), std::nullopt);
    loads.reset();
    EXPECT_EQ(loads.released(), std::nullopt);
    EXPECT_EQ(loads.request("c"), Asked("c"));
}

TEST(LoadRequests, AfterAFailureTheNextLoadWaitsUntilTheEngineHasEndedTheFailedOne) {
    LoadRequests loads;
    ASSERT_EQ(loads.request("a"), Asked("a"));
    loads.asking(true, "a");
    loads.asking(false);
    ASSERT_EQ(loads.released(), std::nullopt);  // "a" started
    loads.failed();
    EXPECT_EQ(loads.request("b"), std::nullopt);
    EXPECT_EQ(loads.released(), Asked("b"));  // "a" finished
}

// Each row: the engine drops the load asked for, then what happens before it has ended it.
TEST(LoadRequests, ADroppedLoadIsAskedForAgainAFewTimesUnlessANewerOneWasAskedFor) {
    {
        SCOPED_TRACE("dropped each time: asked for again kRestarts times, then reported");
        LoadRequests loads;
        ASSERT_EQ(loads.request("a"), Asked("a"));
        bool again = false;
        for (int attempt = 0; attempt <= LoadRequests::kRestarts; ++attempt) {
            loads.asking(true, "a", again);
            loads.asking(false);
            loads.released();  // started
            const bool askedAgain = loads.dropped("a");
            EXPECT_EQ(askedAgain, attempt < LoadRequests::kRestarts) << attempt;
            loads.failed();
            EXPECT_EQ(loads.restart(), std::nullopt) << "before the engine ended the dropped load";
            EXPECT_EQ(loads.released(), std::nullopt);  // finished
            EXPECT_EQ(loads.restart(), askedAgain ? Asked("a") : std::nullopt) << attempt;
            again = true;
        }
        // The host asking for the URL anew gives it a fresh count.
        ASSERT_EQ(loads.request("a"), Asked("a"));
        loads.asking(true, "a");
        loads.asking(false);
        EXPECT_TRUE(loads.dropped("a"));
    }
    {
        SCOPED_TRACE("the host asked for another URL meanwhile");
        LoadRequests loads;
        ASSERT_EQ(loads.request("a"), Asked("a"));
        loads.asking(true, "a");
        loads.asking(false);
        loads.released();
        EXPECT_TRUE(loads.dropped("a"));
        loads.failed();
        EXPECT_EQ(loads.request("b"), std::nullopt);
        EXPECT_EQ(loads.released(), Asked("b"));
        EXPECT_EQ(loads.restart(), std::nullopt);
    }
    {
        SCOPED_TRACE("a navigation the page started, not the one asked for");
        LoadRequests loads;
        ASSERT_EQ(loads.request("a"), Asked("a"));
        loads.asking(true, "a");
        loads.asking(false);
        loads.released();
        EXPECT_FALSE(loads.dropped("http://elsewhere/"));
        loads.failed();
        loads.released();
        EXPECT_EQ(loads.restart(), std::nullopt);
    }
}

}  // namespace
}  // namespace zivo::engine::gtk
