// A host of one GTK major version that loads the library built for the other: the two cannot share
// a process, so initialize refuses and says which library this host loads instead. Built once per
// toolkit; the stand-in host loads the other toolkit's library.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/StandInHost.h"
#include "support/TestToolkit.h"

namespace zivo::test {
namespace {

TEST(ToolkitRefusal, TheOtherToolkitsLibraryRefusesToInitialiseAndNamesTheOneToLoad) {
    // A host initialises its GTK before it loads the library; without a display its GTK is still
    // loaded, which is what the library looks for.
    toolkit::init();
    StandInHost host;
    ASSERT_TRUE(host.loaded());
    EXPECT_FALSE(host.initialize());

    const std::string expected = "ZIVO cannot run here: this process runs GTK " + std::to_string(ZIVO_GTK_MAJOR) +
                                 ", and " + ZIVO_TEST_LOADED_LIBRARY + " is built for GTK " +
                                 std::to_string(ZIVO_TEST_LOADED_GTK_MAJOR) + ": load " + ZIVO_TEST_OWN_LIBRARY +
                                 " instead";
    const std::vector<RecordedLog> refusals = host.logsWithText(expected);
    ASSERT_EQ(refusals.size(), 1u);
    EXPECT_EQ(refusals[0].level, 50);
    for (const RecordedLog& line : host.logs()) {
        EXPECT_TRUE(line.level < 50 || line.text == expected) << "another error: " << line.text;
    }
}

}  // namespace
}  // namespace zivo::test
