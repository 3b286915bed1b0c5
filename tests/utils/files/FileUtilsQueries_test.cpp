// Existence and attribute queries and the metadata actions, on real files in a temporary folder.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>

#include "utils/files/FileUtils.h"
#include "utils/files/FileUtilsTestSupport.h"

namespace FU = NorvUtils::FileUtils;
using zivo::test::files::TempFolder;

namespace {

TEST(FileUtilsQueries, PathExistsFollowsLinksAndReportsFolders) {
    TempFolder temp;
    temp.file("file.txt", "x");
    temp.folder("dir");
    temp.link("dirLink", temp.at("dir"));
    temp.link("fileLink", temp.at("file.txt"));
    temp.link("dangling", temp.at("missing"));
    struct Case {
        std::string path;
        bool exists, isFolder;
    };
    const std::vector<Case> cases = {{temp.at("file.txt"), true, false}, {temp.at("dir"), true, true},
                                     {temp.at("dir/"), true, true},      {temp.at("dirLink"), true, true},
                                     {temp.at("fileLink"), true, false}, {temp.at("dangling"), false, false},
                                     {temp.at("missing"), false, false}, {"", false, false}};
    for (const Case& c : cases) {
        bool isFolder = !c.isFolder;
        EXPECT_EQ(FU::PathExists(c.path, isFolder), c.exists) << c.path;
        EXPECT_EQ(isFolder, c.isFolder) << c.path;
        EXPECT_EQ(FU::PathExists(c.path), c.exists) << c.path;
    }
}

TEST(FileUtilsQueries, IsDirectoryEmptyIgnoresOnlyDsStore) {
    TempFolder temp;
    temp.folder("empty");
    temp.file("onlyDsStore/.DS_Store");
    temp.file("dsStoreAndMore/.DS_Store");
    temp.file("dsStoreAndMore/a");
    temp.file("hiddenEntry/.hidden");
    temp.folder("subfolder/inner");
    struct Case {
        std::string path;
        bool empty;
    };
    const std::vector<Case> cases = {{temp.at("empty"), true},           {temp.at("onlyDsStore"), true},
                                     {temp.at("dsStoreAndMore"), false}, {temp.at("hiddenEntry"), false},
                                     {temp.at("subfolder"), false},      {temp.at("dsStoreAndMore/a"), false},
                                     {temp.at("missing"), false},        {"", false}};
    for (const Case& c : cases) EXPECT_EQ(FU::isDirectoryEmpty(c.path), c.empty) << c.path;
}

TEST(FileUtilsQueries, PermissionsAreDecimalModeBits) {
    TempFolder temp;
    const std::string file = temp.file("f");
    struct Case {
        mode_t mode;
        std::string expected;
    };
    for (const Case& c : std::vector<Case>{{0644, "420"}, {0755, "493"}, {0600, "384"}}) {
        ASSERT_TRUE(FU::SetMode(file, c.mode));
        std::string output;
        EXPECT_TRUE(FU::GetPermissionsOfFileAtPath(file, output));
        EXPECT_EQ(output, c.expected);
    }
    std::string output = "kept";
    EXPECT_FALSE(FU::GetPermissionsOfFileAtPath(temp.at("missing"), output));
    EXPECT_FALSE(FU::GetPermissionsOfFileAtPath("", output));
    EXPECT_EQ(output, "kept");
    EXPECT_FALSE(FU::SetMode(temp.at("missing"), 0644));
}

TEST(FileUtilsQueries, GetFileSizeResetsSizeOnFailure) {
    TempFolder temp;
    std::uint64_t size = 99;
    EXPECT_TRUE(FU::GetFileSize(temp.file("ten", "0123456789"), size));
    EXPECT_EQ(size, 10u);
    EXPECT_TRUE(FU::GetFileSize(temp.file("zero"), size));
    EXPECT_EQ(size, 0u);
    size = 99;
    EXPECT_FALSE(FU::GetFileSize(temp.at("missing"), size));
    EXPECT_EQ(size, 0u);
}

TEST(FileUtilsQueries, SetWorkingDirectoryChangesProcessFolder) {
    TempFolder temp;
    char previous[PATH_MAX];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    EXPECT_TRUE(FU::SetWorkingDirectory(temp.path()));
    char now[PATH_MAX];
    ASSERT_NE(getcwd(now, sizeof now), nullptr);
    EXPECT_EQ(std::string(now), temp.path());
    EXPECT_FALSE(FU::SetWorkingDirectory(temp.at("missing")));
    EXPECT_FALSE(FU::SetWorkingDirectory(""));
    ASSERT_EQ(chdir(previous), 0);
}

TEST(FileUtilsQueries, FlushFileBuffersSyncsExistingItems) {
    TempFolder temp;
    EXPECT_TRUE(FU::FlushFileBuffers(temp.file("f", "data")));
    EXPECT_TRUE(FU::FlushFileBuffers(temp.path()));
    EXPECT_FALSE(FU::FlushFileBuffers(temp.at("missing")));
}

}  // namespace
