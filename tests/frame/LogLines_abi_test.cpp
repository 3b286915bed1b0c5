// A host that cannot take a variadic log callback gives a line function before initialize: every
// line then reaches it finished, as valid UTF-8, and the variadic function gets none.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "support/StandInHost.h"
#include "zivo.h"

namespace zivo::test {
namespace {

struct Line {
    int level;
    std::string module;
    std::string component;
    std::string text;
};

std::mutex gLinesMutex;
std::vector<Line> gLines;

void recordLine(int level, const char* module, const char* component, const char* text) {
    std::lock_guard<std::mutex> lock(gLinesMutex);
    gLines.push_back({level, module, component, text});
}

std::vector<Line> takeLines() {
    std::lock_guard<std::mutex> lock(gLinesMutex);
    return std::exchange(gLines, {});
}

class LogLines : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(host.loaded()) << host.loadError();
        host.finalize("");
        ASSERT_TRUE(setLogLineFunction(&recordLine));
        ASSERT_TRUE(host.initialize());
        takeLines();
        host.reset();
    }
    void TearDown() override {
        host.finalize("");
        EXPECT_TRUE(setLogLineFunction(nullptr));
        takeLines();
    }

    StandInHost host;
};

TEST_F(LogLines, ReachTheLineFunctionFinishedAndValid) {
    // A name quoted in the warning: plain, with a conversion that must stay text, with bytes that
    // are not UTF-8, and longer than any fixed buffer.
    const std::string longName(5000, 'n');
    struct Case {
        std::string name;
        std::string quoted;
    };
    const std::vector<Case> cases = {
        {"NoSuchMessage", "NoSuchMessage"},
        {"100%sure", "100%sure"},
        {"Bad\xff\xfeName", "Bad\xef\xbf\xbd\xef\xbf\xbdName"},
        {longName, longName},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.substr(0, 20));
        host.send(c.name, "<data/>", "Core");
        const std::vector<Line> lines = takeLines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].level, 20);
        EXPECT_EQ(lines[0].module, "ZIVO");
        EXPECT_EQ(lines[0].component, "ProcessMessageManager");
        EXPECT_EQ(lines[0].text, "WARN: " + c.quoted + " message is not defined");
    }
    EXPECT_TRUE(host.logs().empty()) << "the variadic function got lines too";
}

TEST_F(LogLines, AreFixedFromInitializeToFinalize) {
    EXPECT_FALSE(setLogLineFunction(nullptr));
    host.send("StillTheLineFunction", "<data/>", "Core");
    EXPECT_EQ(takeLines().size(), 1u);

    // Cleared after finalize, the next start logs through the variadic function again.
    host.finalize("");
    takeLines();  // finalize's own lines
    ASSERT_TRUE(setLogLineFunction(nullptr));
    ASSERT_TRUE(host.initialize());
    host.reset();
    host.send("BackToVariadic", "<data/>", "Core");
    EXPECT_TRUE(takeLines().empty());
    EXPECT_EQ(host.logsWithText("WARN: BackToVariadic message is not defined").size(), 1u);
}

}  // namespace
}  // namespace zivo::test
