// The order in which loads are asked of the engine: one at a time, the newest URL waiting.
#include <gtest/gtest.h>

#include "htmlview/engine/gtk/LoadRequests.h"

namespace NorvUtils::UIUtils {
namespace {

using Asked = std::optional<std::string>;

TEST(LoadRequests, ALoadIsAskedForOnlyOnceTheOneBeforeItStartedOrWasLetGo) {
    LoadRequests loads;
    EXPECT_EQ(loads.request("a"), Asked("a"));
    loads.asking(true);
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

}  // namespace
}  // namespace NorvUtils::UIUtils
