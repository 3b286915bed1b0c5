// The web processes' memory limit: which command line values are taken, and the default.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "htmlview/engine/WebProcessMemory.h"

namespace NorvUtils::UIUtils {
namespace {

// The 64-bit type matters for rows such as 3001 * kMiB, about 3.1 billion, which would overflow a
// 32-bit int.
constexpr uint64_t kMiB = 1024 * 1024;

// Blanks around the number and leading zeros are accepted; signs, units, fractions, exponents and
// hex are not. The range is 256 to 4294967295, the largest 32-bit unsigned value, and a longer
// number must be refused as too large, not wrapped into range.
TEST(WebProcessMemory, CommandLineValues) {
    const struct {
        const char* text;
        unsigned limit;  // 0: refused
        const char* refusal;
    } cases[] = {
        {"256", 256, ""},
        {"300", 300, ""},
        {" 1024\n", 1024, ""},
        {"0008192", 8192, ""},
        {"4294967295", 4294967295u, ""},
        {"255", 0, "it is below 256 MiB"},
        {"0", 0, "it is below 256 MiB"},
        {"4294967296", 0, "it is larger than the engine takes"},
        {"99999999999999999999999", 0, "it is larger than the engine takes"},
        {"", 0, "it is empty"},
        {"  ", 0, "it is empty"},
        {"-512", 0, "it is not a whole number of MiB"},
        {"+512", 0, "it is not a whole number of MiB"},
        {"512MiB", 0, "it is not a whole number of MiB"},
        {"512 MiB", 0, "it is not a whole number of MiB"},
        {"5e3", 0, "it is not a whole number of MiB"},
        {"512.5", 0, "it is not a whole number of MiB"},
        {"0x400", 0, "it is not a whole number of MiB"},
        {"lots", 0, "it is not a whole number of MiB"},
    };
    for (const auto& c : cases) {
        const MemoryLimitValue value = ParseWebProcessMemoryLimit(c.text);
        EXPECT_EQ(value.limitMiB, c.limit) << '"' << c.text << '"';
        EXPECT_EQ(value.refusal, c.refusal) << '"' << c.text << '"';
    }
}

// Half is rounded down and then held between 256 and 4096 MiB: 6 GiB gives 3072, 3001 MiB gives
// 1500, 300 MiB would give 150 and is raised to 256. Zero bytes also give 256.
TEST(WebProcessMemory, TheDefaultIsHalfTheMachineUpTo4GiB) {
    const struct {
        uint64_t physical;
        unsigned limit;
    } cases[] = {
        {23ull * 1024 * kMiB, 4096}, {8ull * 1024 * kMiB, 4096}, {6ull * 1024 * kMiB, 3072},
        {3001 * kMiB, 1500},         {300 * kMiB, 256},          {0, 256},
    };
    for (const auto& c : cases) EXPECT_EQ(DefaultWebProcessMemoryLimitMiB(c.physical), c.limit) << c.physical;
}

TEST(WebProcessMemory, ARefusedValueKeepsTheDefault) {
    // Read before anything is applied, since the limit is kept between calls.
    const unsigned defaultLimit = WebProcessMemoryLimitMiB();
    ApplyWebProcessMemoryLimitElement("300");
    EXPECT_EQ(WebProcessMemoryLimitMiB(), 300u);
    ApplyWebProcessMemoryLimitElement("100");
    EXPECT_EQ(WebProcessMemoryLimitMiB(), defaultLimit);
    // A valid limit is set again so that the empty value is seen to bring the default back, not
    // merely to leave it. Ending on a refusal also leaves the default in place for later tests.
    ApplyWebProcessMemoryLimitElement("300");
    ApplyWebProcessMemoryLimitElement("");
    EXPECT_EQ(WebProcessMemoryLimitMiB(), defaultLimit);
}

}  // namespace
}  // namespace NorvUtils::UIUtils
