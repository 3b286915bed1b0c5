// Copying, renaming and moving, on real files; the cross-file-system cases move between the work
// folder and a tmpfs under /dev/shm.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>

#include "utils/files/FileOperations.h"
#include "utils/files/FileUtilsTestSupport.h"

namespace FU = NorvUtils::FileUtils;
using FileUtilsTest::ReadText;
using FileUtilsTest::RecordingLogger;
using FileUtilsTest::TempFolder;

namespace {

bool Exists(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0;
}

bool IsLink(const std::string& path) { return std::filesystem::is_symlink(path); }

std::string LinkTarget(const std::string& path) { return std::filesystem::read_symlink(path).string(); }

mode_t ModeOf(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

bool Logged(const RecordingLogger& logger, int level, const std::string& text) {
    return std::any_of(logger.lines.begin(), logger.lines.end(), [&](const FileUtilsTest::LogLine& line) {
        return line.level == level && line.text == text;
    });
}

// A Unix socket: an entry no copy can reproduce.
bool MakeSocket(const std::string& path) {
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0) return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) return false;
    std::strcpy(address.sun_path, path.c_str());
    const bool bound = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return bound;
}

// A small tree: a file, a nested file, a relative link inside, a link out of the tree.
void MakeTree(const TempFolder& temp, const std::string& root, const std::string& outside) {
    temp.file(root + "/top.txt", "top");
    temp.file(root + "/sub/deep.txt", "deep");
    temp.link(root + "/sub/inner", "../top.txt");
    temp.link(root + "/out", outside);
}

void ExpectTreeCopy(const std::string& copy, const std::string& outside) {
    EXPECT_EQ(ReadText(copy + "/top.txt"), "top");
    EXPECT_EQ(ReadText(copy + "/sub/deep.txt"), "deep");
    ASSERT_TRUE(IsLink(copy + "/sub/inner"));
    EXPECT_EQ(LinkTarget(copy + "/sub/inner"), "../top.txt");
    ASSERT_TRUE(IsLink(copy + "/out"));
    EXPECT_EQ(LinkTarget(copy + "/out"), outside);
}

TEST(FileUtilsCopy, FileToNewPlaceAndOntoAnExistingOne) {
    TempFolder temp;
    RecordingLogger logger;
    const std::string source = temp.file("source.txt", "fresh");
    ASSERT_EQ(chmod(source.c_str(), 0640), 0);
    const std::string destination = temp.at("new/parents/copy.txt");
    EXPECT_TRUE(FU::CopyFileFromSourceToDestination(source, destination, false, false, false, &logger));
    EXPECT_EQ(ReadText(destination), "fresh");
    EXPECT_EQ(ModeOf(destination), 0640u);

    const std::string existing = temp.file("existing.txt", "old");
    EXPECT_FALSE(FU::CopyFileFromSourceToDestination(source, existing, false, false, false, &logger));
    EXPECT_EQ(ReadText(existing), "old");
    EXPECT_TRUE(Logged(logger, 50, "Error Failed to copy src file '" + source + "' to dst file '" + existing + "'."));
    EXPECT_TRUE(FU::CopyFileFromSourceToDestination(source, existing, true, false, false, &logger));
    EXPECT_EQ(ReadText(existing), "fresh");

    // Overwriting a link replaces the link, not the file it points to.
    const std::string victim = temp.file("victim.txt", "untouched");
    const std::string link = temp.link("link.txt", victim);
    EXPECT_TRUE(FU::CopyFileFromSourceToDestination(source, link, true));
    EXPECT_FALSE(IsLink(link));
    EXPECT_EQ(ReadText(victim), "untouched");

    // A destination that cannot be deleted stops the overwrite.
    temp.file("busy/entry");
    EXPECT_FALSE(FU::CopyFileFromSourceToDestination(source, temp.at("busy"), true, false, false, &logger));
    EXPECT_TRUE(Logged(logger, 50, "Unable to delete destination file '" + temp.at("busy") + "'."));
}

TEST(FileUtilsCopy, SetIdBitsAreNotCopiedToANewOwner) {
    TempFolder temp;
    const std::string source = temp.file("tool", "#!/bin/sh\n");
    ASSERT_EQ(chmod(source.c_str(), 04755), 0);
    ASSERT_TRUE(FU::CopyFileFromSourceToDestination(source, temp.at("copy")));
    EXPECT_EQ(ModeOf(temp.at("copy")), 0755u);
}

TEST(FileUtilsCopy, FoldersWithLinksAsLinks) {
    TempFolder temp;
    temp.file("outside/secret", "s");
    MakeTree(temp, "tree", temp.at("outside"));
    EXPECT_TRUE(FU::CopyFileFromSourceToDestination(temp.at("tree"), temp.at("copy")));
    ExpectTreeCopy(temp.at("copy"), temp.at("outside"));

    // A link as the source is copied as a link.
    EXPECT_TRUE(FU::CopyFileFromSourceToDestination(temp.at("tree/out"), temp.at("linkCopy")));
    EXPECT_TRUE(IsLink(temp.at("linkCopy")));

    // Into itself it cannot go.
    EXPECT_FALSE(FU::CopyFileFromSourceToDestination(temp.at("tree"), temp.at("tree/sub/again")));
    EXPECT_FALSE(Exists(temp.at("tree/sub/again")));
}

TEST(FileUtilsCopy, CopyFileToDirectoryUsesTheSourceName) {
    TempFolder temp;
    const std::string source = temp.file("report.txt", "r");
    EXPECT_TRUE(FU::CopyFileToDirectory(source, temp.at("into")));
    EXPECT_EQ(ReadText(temp.at("into/report.txt")), "r");
    EXPECT_FALSE(FU::CopyFileToDirectory(source, ""));
    EXPECT_FALSE(FU::CopyFileToDirectory(temp.at("trailing/"), temp.at("into")));
}

TEST(FileUtilsCopy, FolderContentsMergeIntoTheDestination) {
    TempFolder temp;
    MakeTree(temp, "tree", temp.at("outside"));
    temp.file("merged/top.txt", "old");
    temp.file("merged/mine.txt", "mine");
    temp.file("merged/sub/other.txt", "other");
    EXPECT_TRUE(FU::utilCopySrcFolderToDstFolder(temp.at("tree"), temp.at("merged")));
    ExpectTreeCopy(temp.at("merged"), temp.at("outside"));
    EXPECT_EQ(ReadText(temp.at("merged/mine.txt")), "mine");
    EXPECT_EQ(ReadText(temp.at("merged/sub/other.txt")), "other");

    EXPECT_TRUE(FU::utilCopySrcFolderToDstFolder(temp.at("tree"), temp.at("created/below")));
    ExpectTreeCopy(temp.at("created/below"), temp.at("outside"));

    EXPECT_FALSE(FU::utilCopySrcFolderToDstFolder(temp.at("tree/top.txt"), temp.at("x")));
    EXPECT_FALSE(FU::utilCopySrcFolderToDstFolder(temp.at("missing"), temp.at("x")));
    EXPECT_FALSE(FU::utilCopySrcFolderToDstFolder(temp.at("tree"), temp.at("tree")));
    EXPECT_FALSE(FU::utilCopySrcFolderToDstFolder(temp.at("tree"), temp.at("tree/sub/inside")));
    EXPECT_EQ(ReadText(temp.at("tree/top.txt")), "top");
}

TEST(FileUtilsRename, RenamesAndLogsFailures) {
    TempFolder temp;
    RecordingLogger logger;
    const std::string source = temp.file("a", "x");
    EXPECT_TRUE(FU::RenamePathToPath(source, temp.at("b"), false, &logger));
    EXPECT_EQ(ReadText(temp.at("b")), "x");
    EXPECT_FALSE(FU::RenamePathToPath(temp.at("missing"), temp.at("c"), {{"x", "y"}}, false, &logger));
    EXPECT_TRUE(Logged(logger, 50, "Failed to rename Error code (2:No such file or directory) the directory from " +
                                       temp.at("missing") + " to " + temp.at("c") + "."));
}

TEST(FileUtilsMove, ReplacesWhatIsAtTheDestination) {
    TempFolder temp;
    RecordingLogger logger;
    temp.file("source/new.txt", "new");
    temp.file("target/old.txt", "old");
    EXPECT_TRUE(FU::MovePathToPath(temp.at("source"), temp.at("target"), false, false, &logger));
    EXPECT_FALSE(Exists(temp.at("source")));
    EXPECT_EQ(ReadText(temp.at("target/new.txt")), "new");
    EXPECT_FALSE(Exists(temp.at("target/old.txt")));

    const std::string file = temp.file("file.txt", "f");
    temp.file("folderInTheWay/x");
    EXPECT_TRUE(FU::MovePathToPath(file, temp.at("folderInTheWay"), false, false, &logger));
    EXPECT_EQ(ReadText(temp.at("folderInTheWay")), "f");

    EXPECT_TRUE(FU::MovePathToPath(temp.at("folderInTheWay"), temp.at("new/parent/moved"), false, false, &logger));
    EXPECT_EQ(ReadText(temp.at("new/parent/moved")), "f");

    EXPECT_FALSE(FU::MovePathToPath(temp.at("missing"), temp.at("x"), false, true, &logger));
    EXPECT_TRUE(Logged(logger, 50, "MovePathToPath: inSrcPath doesn't exist"));
}

TEST(FileUtilsMove, NeverDeletesTheSourceWithTheDestination) {
    TempFolder temp;
    temp.file("outer/inner/keep.txt", "k");
    // The destination holds the source: replacing it would delete the source.
    EXPECT_FALSE(FU::MovePathToPath(temp.at("outer/inner"), temp.at("outer")));
    EXPECT_EQ(ReadText(temp.at("outer/inner/keep.txt")), "k");
    // Into itself: the rename fails and nothing is deleted.
    temp.file("outer/inner/sub/x", "x");
    EXPECT_FALSE(FU::MovePathToPath(temp.at("outer/inner"), temp.at("outer/inner/sub")));
    EXPECT_EQ(ReadText(temp.at("outer/inner/sub/x")), "x");
}

class CrossFileSystemMove : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = "/dev/shm/zivo-move-XXXXXX";
        if (!std::filesystem::is_directory("/dev/shm") || mkdtemp(pattern.data()) == nullptr) {
            GTEST_SKIP() << "no tmpfs at /dev/shm";
        }
        mOther = pattern;
        struct stat here {}, there {};
        if (stat(local.path().c_str(), &here) != 0 || stat(mOther.c_str(), &there) != 0 || here.st_dev == there.st_dev) {
            GTEST_SKIP() << "/dev/shm is on the same file system as " << local.path();
        }
    }
    void TearDown() override {
        std::error_code ignored;
        if (!mOther.empty()) std::filesystem::remove_all(mOther, ignored);
    }
    std::string other(const std::string& relative) const { return mOther + "/" + relative; }

    TempFolder local;
    RecordingLogger logger;
    std::string mOther;
};

TEST_F(CrossFileSystemMove, CopiesFilesAndFoldersWhenAllowed) {
    const std::string file = local.file("file.txt", "across");
    ASSERT_TRUE(FU::MovePathToPath(file, other("moved.txt"), false, true, &logger));
    EXPECT_FALSE(Exists(file));
    EXPECT_EQ(ReadText(other("moved.txt")), "across");

    MakeTree(local, "tree", local.at("outside"));
    std::filesystem::create_directories(other("existing/stale"));
    ASSERT_TRUE(FU::MovePathToPath(local.at("tree"), other("existing"), false, true, &logger));
    EXPECT_FALSE(Exists(local.at("tree")));
    ExpectTreeCopy(other("existing"), local.at("outside"));
    EXPECT_FALSE(Exists(other("existing/stale")));

    local.folder("outside");
    const std::string link = local.link("link", local.at("outside"));
    ASSERT_TRUE(FU::MovePathToPath(link, other("link"), false, true, &logger));
    ASSERT_TRUE(IsLink(other("link")));
    EXPECT_EQ(LinkTarget(other("link")), local.at("outside"));
    EXPECT_FALSE(Exists(link));
    // Nothing of the staging copies is left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(mOther), {}), 3);
}

TEST_F(CrossFileSystemMove, WithoutCopyFailsLeavingEverythingAsItWas) {
    const std::string file = local.file("file.txt", "stays");
    std::filesystem::create_directories(other("dst"));
    std::ofstream(other("dst/keep.txt")) << "keep";
    EXPECT_FALSE(FU::MovePathToPath(file, other("dst"), false, false, &logger));
    EXPECT_EQ(ReadText(file), "stays");
    EXPECT_EQ(ReadText(other("dst/keep.txt")), "keep");

    // A parent folder made for the move goes again.
    EXPECT_FALSE(FU::MovePathToPath(file, other("made/for/it"), false, false, &logger));
    EXPECT_FALSE(Exists(other("made/for")));
    EXPECT_EQ(ReadText(file), "stays");
}

TEST_F(CrossFileSystemMove, FailedCopyKeepsSourceAndDestination) {
    local.file("tree/a.txt", "a");
    ASSERT_TRUE(MakeSocket(local.at("tree/socket")));
    std::filesystem::create_directories(other("dst"));
    std::ofstream(other("dst/keep.txt")) << "keep";
    EXPECT_FALSE(FU::MovePathToPath(local.at("tree"), other("dst"), false, true, &logger));
    EXPECT_EQ(ReadText(local.at("tree/a.txt")), "a");
    EXPECT_TRUE(Exists(local.at("tree/socket")));
    EXPECT_EQ(ReadText(other("dst/keep.txt")), "keep");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(mOther), {}), 1);
}

}  // namespace
