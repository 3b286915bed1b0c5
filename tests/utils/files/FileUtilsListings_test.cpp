// Folder listings over a small real tree.
#include <gtest/gtest.h>

#include <algorithm>

#include "utils/files/FileUtils.h"
#include "utils/files/FileUtilsTestSupport.h"

namespace FU = NorvUtils::FileUtils;
using zivo::test::files::TempFolder;

namespace {

class FileUtilsListings : public ::testing::Test {
protected:
    void SetUp() override {
        mTemp.file("a.txt");
        mTemp.file("b.md");
        mTemp.file(".txt");
        mTemp.file("sub/c.txt");
        mTemp.file("sub/.txt");
        mTemp.file("sub/deeper/d.txt");
        mTemp.file("folder.txt/e.txt");
        mTemp.link("linkToSub", mTemp.at("sub"));
    }

    // Paths relative to the temporary folder, sorted; the listings themselves are in directory order.
    std::vector<std::string> relative(const std::vector<std::string>& paths) const {
        std::vector<std::string> out;
        for (const std::string& p : paths) {
            EXPECT_EQ(p.rfind(mTemp.path() + "/", 0), 0u) << p;
            out.push_back(p.substr(mTemp.path().size() + 1));
        }
        std::sort(out.begin(), out.end());
        return out;
    }

    TempFolder mTemp;
};

using Names = std::vector<std::string>;

TEST_F(FileUtilsListings, FilePathsNonRecursiveListsOnlyFilesDirectlyInside) {
    std::vector<std::string> paths;
    EXPECT_TRUE(FU::GetFilePathsAtPath(mTemp.path(), paths, false));
    EXPECT_EQ(relative(paths), (Names{".txt", "a.txt", "b.md"}));
}

TEST_F(FileUtilsListings, FilePathsRecursiveListsEverythingWithoutEnteringLinks) {
    std::vector<std::string> paths;
    EXPECT_TRUE(FU::GetFilePathsAtPath(mTemp.path() + "/", paths, true));
    EXPECT_EQ(relative(paths), (Names{".txt", "a.txt", "b.md", "folder.txt", "folder.txt/e.txt", "linkToSub", "sub",
                                      "sub/.txt", "sub/c.txt", "sub/deeper", "sub/deeper/d.txt"}));
    // Each folder comes before what it holds.
    const auto position = [&](const std::string& rel) {
        return std::find(paths.begin(), paths.end(), mTemp.at(rel)) - paths.begin();
    };
    EXPECT_LT(position("sub"), position("sub/c.txt"));
    EXPECT_LT(position("sub/deeper"), position("sub/deeper/d.txt"));
}

TEST_F(FileUtilsListings, DirectoryPathsListsFoldersDirectlyInside) {
    std::vector<std::string> paths;
    EXPECT_TRUE(FU::GetDirectoryPathsAtPath(mTemp.path(), paths));
    EXPECT_EQ(relative(paths), (Names{"folder.txt", "linkToSub", "sub"}));
}

TEST_F(FileUtilsListings, ExtensionMatchesWithOrWithoutDot) {
    for (const std::string extension : {"txt", ".txt"}) {
        std::vector<std::string> flat;
        EXPECT_TRUE(FU::GetFilePathsWithExtensionAtPath(mTemp.path(), extension, flat, false));
        EXPECT_EQ(relative(flat), (Names{"a.txt"})) << extension;

        std::vector<std::string> deep;
        EXPECT_TRUE(FU::GetFilePathsWithExtensionAtPath(mTemp.path(), extension, deep, true));
        // Matching folders are listed when recursive; a file named just ".txt" never is, at any depth.
        EXPECT_EQ(relative(deep), (Names{"a.txt", "folder.txt", "folder.txt/e.txt", "sub/c.txt", "sub/deeper/d.txt"}))
            << extension;
    }
    std::vector<std::string> none;
    EXPECT_TRUE(FU::GetFilePathsWithExtensionAtPath(mTemp.path(), "TXT", none, true));
    EXPECT_TRUE(none.empty());
}

TEST_F(FileUtilsListings, EmptyExtensionMeansNamesEndingWithDot) {
    mTemp.file("trailing.");
    std::vector<std::string> paths;
    EXPECT_TRUE(FU::GetFilePathsWithExtensionAtPath(mTemp.path(), "", paths, false));
    EXPECT_EQ(relative(paths), (Names{"trailing."}));
}

TEST_F(FileUtilsListings, ListingsAppendAndAcceptMissingFolders) {
    const std::string missing = mTemp.at("missing");
    std::vector<std::string> paths = {"kept"};
    EXPECT_TRUE(FU::GetFilePathsAtPath(missing, paths, true));
    EXPECT_TRUE(FU::GetFilePathsAtPath(missing, paths, false));
    EXPECT_TRUE(FU::GetDirectoryPathsAtPath(missing, paths));
    EXPECT_TRUE(FU::GetFilePathsWithExtensionAtPath(missing, "txt", paths, true));
    EXPECT_TRUE(FU::GetFilePathsAtPath("", paths, true));
    EXPECT_EQ(paths, (Names{"kept"}));

    EXPECT_TRUE(FU::GetFilePathsAtPath(mTemp.at("sub/deeper"), paths, false));
    EXPECT_EQ(paths, (Names{"kept", mTemp.at("sub/deeper/d.txt")}));
}

}  // namespace
