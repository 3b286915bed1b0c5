// Hiding folders through the parent's ".hidden" list, and the file-manager actions observed through a
// recording desktop opener.
#include <gtest/gtest.h>

#include <stdexcept>

#include "utils/files/FileUtils.h"
#include "utils/files/FileUtilsTestSupport.h"
#include "utils/os/DesktopOpener.h"
#include "utils/os/RecordingOpener.h"

namespace FU = NorvUtils::FileUtils;
using zivo::test::files::ReadText;
using zivo::test::files::RecordingLogger;
using zivo::test::files::TempFolder;

namespace {

class FileUtilsHidden : public ::testing::Test {
protected:
    std::string list() const { return ReadText(mTemp.at("parent/.hidden")); }
    bool listExists() const { return FU::PathExists(mTemp.at("parent/.hidden")); }
    TempFolder mTemp;
};

TEST_F(FileUtilsHidden, HideAddsTheNameOnceAndKeepsOthers) {
    const std::string child = mTemp.folder("parent/child");
    mTemp.file("parent/.hidden", "other");  // no final line break
    EXPECT_TRUE(FU::HideDirectoryAtPath(child + "/"));
    EXPECT_EQ(list(), "other\nchild\n");
    EXPECT_TRUE(FU::HideDirectoryAtPath(child));
    EXPECT_EQ(list(), "other\nchild\n");

    EXPECT_TRUE(FU::UnHideDirectoryAtPath(child));
    EXPECT_EQ(list(), "other\n");
    EXPECT_TRUE(FU::UnHideDirectoryAtPath(child));
    EXPECT_EQ(list(), "other\n");
}

TEST_F(FileUtilsHidden, UnhidingTheLastNameRemovesTheList) {
    const std::string child = mTemp.folder("parent/child");
    EXPECT_TRUE(FU::HideDirectoryAtPath(child));
    EXPECT_EQ(list(), "child\n");
    EXPECT_TRUE(FU::UnHideDirectoryAtPath(child));
    EXPECT_FALSE(listExists());
}

TEST_F(FileUtilsHidden, ALinkHidesTheFolderItPointsTo) {
    mTemp.folder("parent/target");
    const std::string link = mTemp.link("alias", mTemp.at("parent/target"));
    EXPECT_TRUE(FU::HideDirectoryAtPath(link));
    EXPECT_EQ(list(), "target\n");
}

TEST_F(FileUtilsHidden, NonFoldersAreRefusedWithAWarning) {
    const std::vector<std::string> paths = {mTemp.file("parent/file"), mTemp.at("parent/missing"), ""};
    for (const std::string& path : paths) {
        for (bool hide : {true, false}) {
            RecordingLogger logger;
            EXPECT_FALSE(hide ? FU::HideDirectoryAtPath(path, &logger) : FU::UnHideDirectoryAtPath(path, &logger));
            ASSERT_EQ(logger.lines.size(), 1u) << path;
            EXPECT_EQ(logger.lines[0].level, NorvUtils::kLogWarning);
            EXPECT_EQ(logger.lines[0].component, "FileUtils");
            EXPECT_EQ(logger.lines[0].text, "Directory to open not present at location '" + path + "'");
        }
    }
    EXPECT_FALSE(listExists());
}

TEST_F(FileUtilsHidden, AListThatCannotBeRewrittenIsAFailure) {
    const std::string child = mTemp.folder("parent/child");
    mTemp.folder("parent/.hidden");  // not a file: the name cannot be recorded
    EXPECT_FALSE(FU::HideDirectoryAtPath(child));
    EXPECT_FALSE(FU::UnHideDirectoryAtPath(child));
    EXPECT_FALSE(FU::HideDirectoryAtPath("/"));
}

using zivo::test::opener::RecordingOpener;

class FileUtilsDesktop : public ::testing::Test {
protected:
    RecordingOpener mOpener;
    NorvUtils::ScopedDesktopOpener mInstalled{mOpener};
    TempFolder mTemp;
    RecordingLogger mLogger;
};

TEST_F(FileUtilsDesktop, OpenDirectoryShowsExistingFolders) {
    mTemp.folder("dir");
    EXPECT_TRUE(FU::OpenDirectoryAtPath(mTemp.at("dir/../dir/"), &mLogger));
    ASSERT_EQ(mOpener.calls.size(), 1u);
    EXPECT_EQ(mOpener.calls[0].method, "showFolder");
    EXPECT_EQ(mOpener.calls[0].path, mTemp.at("dir"));

    // The opener's own failure is the result.
    mOpener.answer = false;
    EXPECT_FALSE(FU::OpenDirectoryAtPath(mTemp.at("dir"), &mLogger));
    mOpener.fail = true;
    EXPECT_FALSE(FU::OpenDirectoryAtPath(mTemp.at("dir"), &mLogger));
    EXPECT_TRUE(mLogger.lines.empty());
}

TEST_F(FileUtilsDesktop, OpenDirectoryRefusesWhatIsNotAFolder) {
    for (const std::string& path : {mTemp.file("file"), mTemp.at("missing")}) {
        mLogger.lines.clear();
        EXPECT_FALSE(FU::OpenDirectoryAtPath(path, &mLogger));
        ASSERT_EQ(mLogger.lines.size(), 1u);
        EXPECT_EQ(mLogger.lines[0].level, NorvUtils::kLogWarning);
        EXPECT_EQ(mLogger.lines[0].text, "Directory to open not present at location '" + path + "'");
    }
    EXPECT_TRUE(mOpener.calls.empty());
}

TEST_F(FileUtilsDesktop, LocateFileRevealsTheItemItself) {
    const std::string file = mTemp.file("dir/file.txt");
    const std::string link = mTemp.link("link.txt", file);
    EXPECT_TRUE(FU::LocateFile(file, &mLogger));
    EXPECT_TRUE(FU::LocateFile(link, &mLogger));
    EXPECT_TRUE(FU::LocateFile(mTemp.at("dir/"), &mLogger));
    ASSERT_EQ(mOpener.calls.size(), 3u);
    EXPECT_EQ(mOpener.calls[0].method, "revealItem");
    EXPECT_EQ(mOpener.calls[0].path, file);
    EXPECT_EQ(mOpener.calls[1].path, link);
    EXPECT_EQ(mOpener.calls[2].path, mTemp.at("dir"));
    EXPECT_TRUE(mLogger.lines.empty());

    const std::string missing = mTemp.at("missing");
    EXPECT_FALSE(FU::LocateFile(missing, &mLogger));
    ASSERT_EQ(mLogger.lines.size(), 1u);
    EXPECT_EQ(mLogger.lines[0].level, NorvUtils::kLogWarning);
    EXPECT_EQ(mLogger.lines[0].text, "LocateFile : File to locate not present at location '" + missing + "'");
    EXPECT_EQ(mOpener.calls.size(), 3u);
}

TEST(FileUtilsDesktopOpener, InstallingReturnsAndRestoresThePrevious) {
    RecordingOpener first;
    RecordingOpener second;
    NorvUtils::DesktopOpener& platform = NorvUtils::GetDesktopOpener();
    {
        NorvUtils::ScopedDesktopOpener outer(first);
        EXPECT_EQ(&NorvUtils::GetDesktopOpener(), &first);
        EXPECT_EQ(NorvUtils::SetDesktopOpener(&second), &first);
        EXPECT_EQ(&NorvUtils::GetDesktopOpener(), &second);
        EXPECT_EQ(NorvUtils::SetDesktopOpener(&first), &second);
    }
    EXPECT_EQ(&NorvUtils::GetDesktopOpener(), &platform);
}

}  // namespace
