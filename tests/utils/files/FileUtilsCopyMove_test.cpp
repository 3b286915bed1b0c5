// Copying, renaming and moving, on real files; the cross-file-system cases move between the work
// folder and a tmpfs under /dev/shm.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>

#include "utils/files/FileOperations.h"
#include "utils/files/FileUtilsTestSupport.h"

namespace FU = NorvUtils::FileUtils;
using zivo::test::files::ReadText;
using zivo::test::files::RecordingLogger;
using zivo::test::files::TempFolder;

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
    return std::any_of(logger.lines.begin(), logger.lines.end(), [&](const zivo::test::files::LogLine& line) {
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

// Everything below a folder, links not followed: path -> kind and content, to see that nothing changed
// and nothing was left behind.
std::map<std::string, std::string> Snapshot(const std::string& folder) {
    std::map<std::string, std::string> entries;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        const std::string relative = std::filesystem::relative(entry.path(), folder).string();
        if (entry.is_symlink()) {
            entries[relative] = "link " + LinkTarget(entry.path().string());
        } else if (entry.is_directory()) {
            entries[relative] = "folder";
        } else {
            entries[relative] = "file " + ReadText(entry.path().string());
        }
    }
    return entries;
}

// While it lives, file modes bind this thread even as root: the capabilities that read past them are
// dropped from its effective set (capabilities are per thread) and restored afterwards.
class FileModesEnforced {
public:
    FileModesEnforced() {
        if (syscall(SYS_capget, &mHeader, mSaved) != 0) return;
        __user_cap_data_struct reduced[2] = {mSaved[0], mSaved[1]};
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        mChanged = syscall(SYS_capset, &mHeader, reduced) == 0;
    }
    ~FileModesEnforced() {
        if (mChanged) syscall(SYS_capset, &mHeader, mSaved);
    }
    FileModesEnforced(const FileModesEnforced&) = delete;
    FileModesEnforced& operator=(const FileModesEnforced&) = delete;

private:
    __user_cap_header_struct mHeader{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct mSaved[2]{};
    bool mChanged = false;
};

// Takes every permission off the file; false when it can still be read (then the test cannot run here).
bool MakeUnreadable(const std::string& path) {
    if (chmod(path.c_str(), 0) != 0) return false;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno == EACCES;
    close(fd);
    return false;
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

    // An empty folder in the way is replaced; one with entries stops the overwrite.
    temp.folder("empty");
    EXPECT_TRUE(FU::CopyFileFromSourceToDestination(source, temp.at("empty"), true, false, false, &logger));
    EXPECT_EQ(ReadText(temp.at("empty")), "fresh");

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

// Every failed copy here leaves the folder exactly as it was: no destination lost, no temporary left.
TEST(FileUtilsCopy, FailedCopiesChangeNothing) {
    enum class Call { File, Folder };
    struct Case {
        const char* what;
        std::function<void(const TempFolder&)> arrange;
        Call call;
        const char* source;
        const char* destination;
        bool unreadableSource = false;
    };
    const auto precious = [](const TempFolder& temp) { temp.file("precious", "precious"); };
    const auto fileA = [](const TempFolder& temp) { temp.file("dir/a", "data"); };
    const Case cases[] = {
        {"an unreadable source over a file",
         [&](const TempFolder& temp) {
             precious(temp);
             temp.file("unreadable", "source");
         },
         Call::File, "unreadable", "precious", true},
        {"a file onto itself", fileA, Call::File, "dir/a", "dir/a"},
        {"a file onto itself spelt another way", fileA, Call::File, "dir/a", "dir/./a"},
        {"a file onto a hard link to it",
         [&](const TempFolder& temp) {
             fileA(temp);
             std::filesystem::create_hard_link(temp.at("dir/a"), temp.at("dir/b"));
         },
         Call::File, "dir/a", "dir/b"},
        {"a file onto a link to it",
         [&](const TempFolder& temp) {
             fileA(temp);
             temp.link("dir/l", "a");
         },
         Call::File, "dir/a", "dir/l"},
        {"a link onto its target",
         [&](const TempFolder& temp) {
             fileA(temp);
             temp.link("dir/l", temp.at("dir/a"));
         },
         Call::File, "dir/l", "dir/a"},
        {"a folder onto a file",
         [&](const TempFolder& temp) {
             precious(temp);
             temp.file("folder/x", "x");
         },
         Call::Folder, "folder", "precious"},
        {"a folder onto a link to a file",
         [&](const TempFolder& temp) {
             precious(temp);
             temp.file("folder/x", "x");
             temp.link("link", "precious");
         },
         Call::Folder, "folder", "link"},
    };
    const FileModesEnforced enforced;
    if (TempFolder probe; !MakeUnreadable(probe.file("probe"))) {
        GTEST_SKIP() << "a file with mode 000 stays readable here";
    }
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        TempFolder temp;
        RecordingLogger logger;
        row.arrange(temp);
        const std::string source = temp.at(row.source);
        const std::string destination = temp.at(row.destination);
        if (row.unreadableSource) {
            ASSERT_TRUE(MakeUnreadable(source));
        }
        const auto before = Snapshot(temp.path());
        if (row.call == Call::File) {
            EXPECT_FALSE(FU::CopyFileFromSourceToDestination(source, destination, true, false, false, &logger));
            EXPECT_TRUE(Logged(logger, 50,
                               "Error Failed to copy src file '" + source + "' to dst file '" + destination + "'."));
        } else {
            EXPECT_FALSE(FU::utilCopySrcFolderToDstFolder(source, destination));
        }
        EXPECT_EQ(Snapshot(temp.path()), before);
    }
}

// Inside a merge an entry of the destination goes only once a complete copy is there to take its place.
TEST(FileUtilsCopy, MergeReplacesEntriesOnlyWithCompleteCopies) {
    TempFolder temp;
    temp.file("src/ok.txt", "new");
    temp.file("src/secret.txt", "secret");
    temp.file("src/sub/secret.txt", "secret");
    temp.file("src/tree/inside.txt", "inside");
    temp.link("src/link", "ok.txt");
    temp.file("dst/ok.txt", "old");
    temp.file("dst/secret.txt", "keep");
    temp.file("dst/sub", "keep sub");
    temp.file("dst/tree", "file in the way");
    temp.file("dst/link", "file in the way");
    const FileModesEnforced enforced;
    if (!MakeUnreadable(temp.at("src/secret.txt")) || !MakeUnreadable(temp.at("src/sub/secret.txt"))) {
        GTEST_SKIP() << "a file with mode 000 stays readable here";
    }

    EXPECT_FALSE(FU::utilCopySrcFolderToDstFolder(temp.at("src"), temp.at("dst")));
    // What could not be copied is as it was: the file, and the file a folder would have replaced.
    EXPECT_EQ(ReadText(temp.at("dst/secret.txt")), "keep");
    EXPECT_EQ(ReadText(temp.at("dst/sub")), "keep sub");
    // What could be copied is in place.
    EXPECT_EQ(ReadText(temp.at("dst/ok.txt")), "new");
    EXPECT_EQ(ReadText(temp.at("dst/tree/inside.txt")), "inside");
    ASSERT_TRUE(IsLink(temp.at("dst/link")));
    EXPECT_EQ(LinkTarget(temp.at("dst/link")), "ok.txt");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temp.at("dst")), {}), 5);
}

// A small tmpfs filled up: copies onto it fail and leave it as it was.
TEST(FileUtilsCopy, FullVolumeKeepsTheDestination) {
    if (geteuid() != 0) GTEST_SKIP() << "mounting a small tmpfs needs root";
    TempFolder temp;
    const std::string volume = temp.folder("volume");
    if (mount("tmpfs", volume.c_str(), "tmpfs", 0, "size=64k") != 0) {
        GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
    }
    const auto detach = [](const char* path) { umount2(path, MNT_DETACH); };
    const std::unique_ptr<const char, decltype(detach)> unmount(volume.c_str(), detach);
    temp.file("volume/precious", "precious");
    temp.file("volume/folder/precious", "precious");
    {
        std::ofstream filler(temp.at("volume/filler"), std::ios::binary);
        const std::string block(4096, 'f');
        for (int i = 0; i < 64 && filler; ++i) filler << block << std::flush;
    }
    const std::string big(256 * 1024, 'b');
    const std::string source = temp.file("big", big);
    temp.file("tree/precious", big);
    temp.file("tree/new", big);
    const auto before = Snapshot(volume);
    RecordingLogger logger;

    const std::string destination = temp.at("volume/precious");
    EXPECT_FALSE(FU::CopyFileFromSourceToDestination(source, destination, true, false, false, &logger));
    EXPECT_TRUE(
        Logged(logger, 50, "Error Failed to copy src file '" + source + "' to dst file '" + destination + "'."));
    EXPECT_FALSE(FU::utilCopySrcFolderToDstFolder(temp.at("tree"), temp.at("volume/folder")));
    EXPECT_FALSE(FU::MovePathToPath(source, destination, false, true, &logger));
    EXPECT_EQ(ReadText(source), big);

    EXPECT_EQ(Snapshot(volume), before);
    EXPECT_EQ(ReadText(destination), "precious");
}

TEST(FileUtilsRename, RenamesAndLogsFailures) {
    TempFolder temp;
    RecordingLogger logger;
    const std::string source = temp.file("a", "x");
    EXPECT_TRUE(FU::RenamePathToPath(source, temp.at("b"), false, &logger));
    EXPECT_EQ(ReadText(temp.at("b")), "x");
    EXPECT_FALSE(FU::RenamePathToPath(temp.at("missing"), temp.at("c"), {{"x", "y"}}, false, &logger));
    EXPECT_TRUE(Logged(logger, 50,
                       "Failed to rename Error code (2:No such file or directory) the directory from " +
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
        struct stat here {
        }, there{};
        if (stat(local.path().c_str(), &here) != 0 || stat(mOther.c_str(), &there) != 0 ||
            here.st_dev == there.st_dev) {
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
