// Path text helpers: tables of texts, plus the helpers that look at real files.
#include <gtest/gtest.h>

#include <cstdlib>

#include "utils/files/FileUtils.h"
#include "utils/files/FileUtilsTestSupport.h"

namespace FU = NorvUtils::FileUtils;
using zivo::test::files::TempFolder;

namespace {

struct InPlaceCase {
    std::string input;
    std::string expected;
    bool result;
};

TEST(FileUtilsPaths, AppendPathJoinsWithExactlyOneSeparator) {
    struct Case {
        std::string base, component, expected;
        bool result;
    };
    const std::vector<Case> cases = {
        {"/a", "b", "/a/b", true}, {"/a/", "b", "/a/b", true}, {"/a", "//b", "/a/b", true},
        {"/a", "/", "/a/", true},  {"/a/", "//", "/a/", true}, {"/a", "b/c/", "/a/b/c/", true},
        {"", "b", "", false},      {"/a", "", "/a", false},
    };
    for (const Case& c : cases) {
        std::string base = c.base;
        EXPECT_EQ(FU::AppendPath(base, c.component), c.result) << c.base << " + " << c.component;
        EXPECT_EQ(base, c.expected) << c.base << " + " << c.component;
    }
}

TEST(FileUtilsPaths, RemoveSeparatorAtEndStripsEveryTrailingSlash) {
    const std::vector<InPlaceCase> cases = {
        {"/a//", "/a", true}, {"/", "", true}, {"a", "a", true}, {"a/b/", "a/b", true}, {"", "", false}};
    for (const InPlaceCase& c : cases) {
        std::string path = c.input;
        EXPECT_EQ(FU::RemoveSeparatorAtEnd(path), c.result) << c.input;
        EXPECT_EQ(path, c.expected) << c.input;
    }
}

class FileUtilsPathsHome : public ::testing::Test {
protected:
    void SetUp() override {
        const char* home = std::getenv("HOME");
        mHadHome = home != nullptr;
        if (mHadHome) mHome = home;
        setenv("HOME", "/home/tester", 1);
    }
    void TearDown() override {
        if (mHadHome) {
            setenv("HOME", mHome.c_str(), 1);
        } else {
            unsetenv("HOME");
        }
    }

private:
    bool mHadHome = false;
    std::string mHome;
};

TEST_F(FileUtilsPathsHome, ConvertPathToOSPathStandardises) {
    const std::vector<InPlaceCase> cases = {
        {"C:\\dir\\file.txt", "C:/dir/file.txt", true},
        {"\\a\\.\\b\\", "/a/b", true},
        {"/a/./b//c/", "/a/b/c", true},
        {"/a/b/../c", "/a/c", true},
        {"/../..", "/", true},
        {"a/../b", "a/../b", true},  // ".." stays in relative paths
        {"./a", "a", true},
        {"./", ".", true},
        {"~", "/home/tester", true},
        {"~/docs/", "/home/tester/docs", true},
        {"a/~", "a/~", true},
        {"~root/x", "/root/x", true},
        {"~no-such-user-here/x", "~no-such-user-here/x", true},
        {"", "", true},
    };
    for (const InPlaceCase& c : cases) {
        std::string path = c.input;
        EXPECT_EQ(FU::ConvertPathToOSPath(path), c.result) << c.input;
        EXPECT_EQ(path, c.expected) << c.input;
    }
}

TEST(FileUtilsPaths, GetParentDirectoryFollowsDirname) {
    const std::vector<InPlaceCase> cases = {{"/a/b", "/a", true}, {"/a/", "/", true},   {"a", ".", true},
                                            {"/", "/", true},     {"a//b/", "a", true}, {"//", "/", true},
                                            {"", "", false}};
    for (const InPlaceCase& c : cases) {
        std::string path = c.input;
        EXPECT_EQ(FU::GetParentDirectory(path), c.result) << c.input;
        EXPECT_EQ(path, c.expected) << c.input;
    }
}

TEST(FileUtilsPaths, GetFileNameFromPathTakesTextAfterLastSlash) {
    const std::vector<InPlaceCase> cases = {
        {"/a/b.txt", "b.txt", true}, {"b.txt", "unchanged", true}, {"/a/", "", true}, {"", "unchanged", true}};
    for (const InPlaceCase& c : cases) {
        std::string output = "unchanged";
        EXPECT_EQ(FU::GetFileNameFromPath(c.input, output), c.result) << c.input;
        EXPECT_EQ(output, c.expected) << c.input;
    }
}

TEST(FileUtilsPaths, RenameExtensionReplacesFromLastDot) {
    struct Case {
        std::string path, extension, expected;
    };
    const std::vector<Case> cases = {{"file.txt", ".bak", "file.bak"},
                                     {"file", ".bak", "file.bak"},
                                     {"dir.d/file", ".bak", "dir.bak"},
                                     {"a.b.c", ".d", "a.b.d"},
                                     {"a.txt", "", "a"}};
    for (const Case& c : cases) EXPECT_EQ(FU::RenameExtension(c.path, c.extension), c.expected) << c.path;
}

TEST(FileUtilsPaths, GetRelativePathMatchesWholeComponentsIgnoringCase) {
    struct Case {
        std::string base, path, expected;
    };
    const std::vector<Case> cases = {
        {"/Users/a", "/users/A/b/c", "b/c"},
        {"/a", "/a", ""},
        {"/a", "/b/c", ""},
        {"", "/x/y", "x/y"},
        {"/a//", "/a/b", "b"},
        {"C:\\Base", "c:/base/sub\\file", "sub\\file"},
        {"/a", "/a/b/", "b/"},
        // Only whole components count: neither of these lies below the base.
        {"/a", "/ab/c", ""},
        {"/ab", "/a/b/c", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(FU::GetRelativePath(c.base, c.path), c.expected) << c.base << " | " << c.path;
}

TEST(FileUtilsPaths, GetAbsoluteFilePathResolvesLinksAndDots) {
    TempFolder temp;
    temp.folder("real/sub");
    temp.link("alias", temp.at("real"));
    std::string output;
    EXPECT_TRUE(FU::getAbsoluteFilePath(temp.at("alias/sub/../sub/."), output));
    EXPECT_EQ(output, temp.at("real/sub"));

    const std::string missing = temp.at("missing/x");
    EXPECT_FALSE(FU::getAbsoluteFilePath(missing, output));
    EXPECT_EQ(output, missing);
}

TEST(FileUtilsPaths, GetExistentParentDirectoryWalksUpToAnExistingFolder) {
    TempFolder temp;
    const std::string file = temp.file("f.txt");
    EXPECT_EQ(FU::GetExistentParentDirectory(file), file);
    EXPECT_EQ(FU::GetExistentParentDirectory(temp.at("x/y/z")), temp.path());
    EXPECT_EQ(FU::GetExistentParentDirectory(temp.at("x/y/")), temp.path());
    EXPECT_EQ(FU::GetExistentParentDirectory(""), "");
}

TEST(FileUtilsPaths, GetUniquifiedFileInDirectoryCountsPastTakenNames) {
    TempFolder temp;
    const std::string& dir = temp.path();
    EXPECT_EQ(FU::GetUniquifiedFileInDirectory(dir, "new.txt"), dir + "/new.txt");

    temp.file("report.txt");
    temp.file("report(1).txt");
    EXPECT_EQ(FU::GetUniquifiedFileInDirectory(dir, "report.txt"), dir + "/report(2).txt");
    EXPECT_EQ(FU::GetUniquifiedFileInDirectory(dir + "/", "report.txt"), dir + "/report(2).txt");

    temp.file(".profile");
    EXPECT_EQ(FU::GetUniquifiedFileInDirectory(dir, ".profile"), dir + "/(1).profile");
    temp.folder("plain");
    EXPECT_EQ(FU::GetUniquifiedFileInDirectory(dir, "plain"), dir + "/plain(1)");

    // A dangling link occupies its name: creating a file there would write through the link.
    temp.link("ghost.txt", temp.at("nowhere/target"));
    EXPECT_EQ(FU::GetUniquifiedFileInDirectory(dir, "ghost.txt"), dir + "/ghost(1).txt");

    EXPECT_EQ(FU::GetUniquifiedFileInDirectory("", "a.txt"), "");
    EXPECT_EQ(FU::GetUniquifiedFileInDirectory(dir, ""), "");
}

}  // namespace
