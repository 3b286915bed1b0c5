// Which files a folder given to `zivo-host run` stands for.
#include "ScenarioPaths.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

namespace zivo::host {
namespace {

// Gives each test a fresh folder of its own, so the listings see only what that test put there.
class ScenarioPaths : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X in place, so the pattern has to be a writable string, and
        // it holds the real folder name only after the call.
        std::string pattern = (std::filesystem::temp_directory_path() / "zivo-scenario-paths-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    // Creates no parent folders: a name such as sub/c.scenario.xml needs its folder first.
    void touch(const std::string& name) { std::ofstream(folder / name) << "<scenario/>"; }

    std::filesystem::path folder;
};

// Only regular files directly in the folder count, or links to them, with a name before the
// suffix. That leaves out notes.xml, the bare .scenario.xml, the file in sub and the folder named
// like a scenario. Sorting is by byte value, so B-upper comes before a.
TEST_F(ScenarioPaths, AFolderStandsForItsScenarioFilesByName) {
    touch("b.scenario.xml");
    touch("a.scenario.xml");
    touch("B-upper.scenario.xml");
    touch("notes.xml");
    touch(".scenario.xml");
    std::filesystem::create_directories(folder / "sub");
    touch("sub/c.scenario.xml");
    std::filesystem::create_directories(folder / "folder.scenario.xml");
    std::filesystem::create_symlink(folder / "a.scenario.xml", folder / "link.scenario.xml");
    std::filesystem::create_directories(folder / "empty");

    const std::string f = folder.string();
    // Arguments keep their order, and the trailing slash is not doubled. The dash and a missing
    // file pass through without a problem; an empty folder yields one entry that carries its
    // problem.
    const std::vector<ScenarioInput> inputs = scenarioInputs({f + "/", "-", f + "/missing.scenario.xml", f + "/empty"});
    const std::vector<std::pair<std::string, std::string>> expected{
        {f + "/B-upper.scenario.xml", ""},
        {f + "/a.scenario.xml", ""},
        {f + "/b.scenario.xml", ""},
        {f + "/link.scenario.xml", ""},
        {"-", ""},
        {f + "/missing.scenario.xml", ""},
        {f + "/empty", "the folder '" + f + "/empty' holds no *.scenario.xml file"},
    };
    ASSERT_EQ(inputs.size(), expected.size());
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        EXPECT_EQ(inputs[i].path, expected[i].first) << i;
        EXPECT_EQ(inputs[i].problem, expected[i].second) << i;
    }
}

}  // namespace
}  // namespace zivo::host
