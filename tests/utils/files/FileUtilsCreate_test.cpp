// Folder creation, with and without the owner, group and mode of the nearest existing folder, and the
// creation of well-known folders. Giving folders away needs root: those cases skip otherwise.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "utils/files/FileOperations.h"
#include "utils/files/FolderSandbox.h"

namespace FU = NorvUtils::FileUtils;
using zivo::test::files::FolderSandbox;
using zivo::test::files::RecordingLogger;
using zivo::test::files::TempFolder;

namespace {

// Checks which folders get created and which owner, group and mode they end up with. Stat and
// StatOf read those three values back, and each test compares them with the values of the nearest
// existing folder or with fixed modes. The known-folder tests run in a FolderSandbox, so the paths
// they create are below its own roots. Where ownership matters, root creates folders for an
// unprivileged account, and ScopedRealUser switches the real user for just that stretch.
struct Stat {
    mode_t mode = 0;
    uid_t uid = 0;
    gid_t gid = 0;
};

// Reads a link itself and not its target. A failed lookup gives all zeros, which looks like root's
// ownership, so it is the mode check that exposes a missing folder.
Stat StatOf(const std::string& path) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0) return {};
    return {static_cast<mode_t>(info.st_mode & 07777), info.st_uid, info.st_gid};
}

bool Logged(const RecordingLogger& logger, int level, const std::string& text) {
    return std::any_of(logger.lines.begin(), logger.lines.end(), [&](const zivo::test::files::LogLine& line) {
        return line.level == level && line.text == text;
    });
}

mode_t CurrentUmask() {
    // The mask can only be read by setting one, so a temporary value goes in and the next call
    // puts the old one back. It belongs to the whole process, so a file created by another thread
    // in between would get 022.
    const mode_t mask = umask(022);
    umask(mask);
    return mask;
}

// Makes the process's real user another one for a scope, keeping root as effective and saved user, so
// that the environment counts as that user's. Root only.
class ScopedRealUser {
public:
    // An id of -1 leaves that user as it is, so only the real one changes.
    explicit ScopedRealUser(uid_t uid) : mOk(setresuid(uid, static_cast<uid_t>(-1), static_cast<uid_t>(-1)) == 0) {}
    ~ScopedRealUser() {
        // The effective user is still root here, which is what permits setting the real one back.
        // After a failed constructor there is nothing to undo.
        if (mOk) (void)setresuid(0, static_cast<uid_t>(-1), static_cast<uid_t>(-1));
    }
    ScopedRealUser(const ScopedRealUser&) = delete;
    ScopedRealUser& operator=(const ScopedRealUser&) = delete;
    bool ok() const { return mOk; }

private:
    bool mOk;
};

TEST(FileUtilsCreateDirectory, CreatesMissingAncestorsAndAcceptsExistingFolders) {
    TempFolder temp;
    RecordingLogger logger;
    const std::string deep = temp.at("a/b/c");
    EXPECT_TRUE(FU::CreateDirectoryAtPathEx(deep, &logger));
    EXPECT_TRUE(std::filesystem::is_directory(deep));
    // Without the permission flag the umask applies: a mask of 022 gives 0755.
    EXPECT_EQ(StatOf(deep).mode, 0777u & ~CurrentUmask());
    EXPECT_TRUE(FU::CreateDirectoryAtPath(deep, false, &logger));
    EXPECT_TRUE(FU::CreateDirectoryAtPath(temp.at("a/b/c/"), false, &logger));
    // Neither creating the folders nor finding them in place may log anything, including when the
    // path ends in a slash.
    EXPECT_TRUE(logger.lines.empty());

    temp.file("file", "x");
    // An ancestor is a regular file, so no folder can be made below it.
    EXPECT_FALSE(FU::CreateDirectoryAtPathEx(temp.at("file/below"), &logger));
    EXPECT_TRUE(Logged(logger, 50, "Failed to create directory at path ex " + temp.at("file/below") + " "));
    EXPECT_FALSE(FU::CreateDirectoryAtPathEx("", &logger));
}

TEST(FileUtilsCreateDirectory, PermissionsGoToEveryCreatedFolderAndAreLogged) {
    TempFolder temp;
    RecordingLogger logger;
    const std::string parent = temp.folder("parent");
    // This mode differs from the 0775 given to new folders, so a change to the parent would be
    // noticed.
    ASSERT_EQ(chmod(parent.c_str(), 0750), 0);
    ASSERT_TRUE(FU::CreateDirectoryAtPathEx(temp.at("parent/x/y"), &logger, true));
    // Exactly 0775 whatever the umask is: under 022 a plain mkdir would leave 0755, so the mode
    // has to be set after creation.
    EXPECT_EQ(StatOf(temp.at("parent/x")).mode, 0775u);
    EXPECT_EQ(StatOf(temp.at("parent/x/y")).mode, 0775u);
    EXPECT_EQ(StatOf(parent).mode, 0750u);  // existing folders are left alone
    EXPECT_TRUE(Logged(logger, 30, " shouldSetPermission is true, parent folder found  =  " + parent + " "));
    // The expected numbers come from the folder itself, so the test works under any account.
    const Stat owner = StatOf(parent);
    EXPECT_TRUE(Logged(
        logger, 30,
        "shouldSetPermission is true,owner =" + std::to_string(owner.uid) + ",group =" + std::to_string(owner.gid)));
}

TEST(FileUtilsCreateDirectory, OwnerAndGroupAreInherited) {
    if (geteuid() != 0) GTEST_SKIP() << "giving folders to another owner needs root";
    const auto nobody = zivo::test::files::Nobody();
    if (!nobody) GTEST_SKIP() << "no unprivileged account on this system";
    TempFolder temp;
    const std::string parent = temp.folder("owned");
    ASSERT_EQ(chown(parent.c_str(), nobody->uid, nobody->gid), 0);
    ASSERT_TRUE(FU::CreateDirectoryAtPathEx(temp.at("owned/x/y"), nullptr, true));
    // Both new levels are checked, since giving away only the last one would leave x with root.
    for (const std::string& created : {temp.at("owned/x"), temp.at("owned/x/y")}) {
        const Stat info = StatOf(created);
        EXPECT_EQ(info.uid, nobody->uid) << created;
        EXPECT_EQ(info.gid, nobody->gid) << created;
        EXPECT_EQ(info.mode, 0775u) << created;
    }
    // Without permissions the creator owns the folder.
    ASSERT_TRUE(FU::CreateDirectoryAtPathEx(temp.at("owned/plain"), nullptr, false));
    EXPECT_EQ(StatOf(temp.at("owned/plain")).uid, 0u);
    // A link as the nearest existing folder gives no owner.
    temp.link("ownedLink", parent);
    // Creation goes through the link, so the new folder appears in owned and is checked there. It
    // stays with root although owned belongs to the other account, while the mode is still
    // applied.
    ASSERT_TRUE(FU::CreateDirectoryAtPathEx(temp.at("ownedLink/viaLink"), nullptr, true));
    EXPECT_EQ(StatOf(temp.at("owned/viaLink")).uid, 0u);
    EXPECT_EQ(StatOf(temp.at("owned/viaLink")).mode, 0775u);
}

TEST(FileUtilsCreateKnownFolder, CreatesMissingFoldersAndLeavesExistingOnes) {
    FolderSandbox sandbox;
    std::string path;
    ASSERT_TRUE(FU::CreateDirectoryAtPath(FU::PATH_TYPE_NORV, path, true));
    EXPECT_EQ(path, sandbox.systemRoot + "/usr/local/share/Kestro/Norv");
    EXPECT_EQ(StatOf(path).mode, 0775u);

    // A mode that creation would never give shows whether the second call touches a folder that is
    // already there.
    ASSERT_EQ(chmod(path.c_str(), 0700), 0);
    path.clear();
    EXPECT_TRUE(FU::CreateDirectoryAtPath(FU::PATH_TYPE_NORV, path, true));
    EXPECT_EQ(StatOf(path).mode, 0700u);

    path.clear();
    ASSERT_TRUE(FU::CreateDirectoryAtPath(FU::PATH_TYPE_USER_NORV, path, true));
    EXPECT_EQ(path, sandbox.home + "/.local/share/Kestro/Norv");
    // Folders below the user's home get 0755, without the group write permission of the
    // system-wide one above. The next check shows that the level in between gets it too.
    EXPECT_EQ(StatOf(path).mode, 0755u);
    EXPECT_EQ(StatOf(sandbox.home + "/.local/share/Kestro").mode, 0755u);

    path = "kept";
    // A number that names no known folder has to fail and leave the path as it was.
    EXPECT_FALSE(FU::CreateDirectoryAtPath(static_cast<FU::PathType>(12), path, true));
    EXPECT_EQ(path, "kept");
}

TEST(FileUtilsCreateKnownFolder, UsersMakerFoldersBelongToTheConsoleUser) {
    if (geteuid() != 0) GTEST_SKIP() << "giving folders to the console user needs root";
    const auto nobody = zivo::test::files::Nobody();
    if (!nobody) GTEST_SKIP() << "no unprivileged account on this system";
    FolderSandbox sandbox;
    sandbox.setConsoleUser(*nobody);
    // The console user's data folder, reachable and owned by it.
    ASSERT_EQ(chmod(sandbox.temp.path().c_str(), 0755), 0);
    // The other account needs search permission on each folder above its data folder to reach it.
    ASSERT_EQ(chmod(sandbox.temp.at("home").c_str(), 0755), 0);
    const std::string data = sandbox.temp.folder("home/me/data");
    ASSERT_EQ(chown(sandbox.home.c_str(), nobody->uid, nobody->gid), 0);
    ASSERT_EQ(chown(data.c_str(), nobody->uid, nobody->gid), 0);
    // Set before the calls, because the expected paths below start from this folder.
    sandbox.environment.set("XDG_DATA_HOME", data);

    std::string norv, kestro;
    {
        // The effective user remains root in this block, so folders can still be given away while
        // the real user is the console user.
        ScopedRealUser asConsoleUser(nobody->uid);
        ASSERT_TRUE(asConsoleUser.ok());
        EXPECT_TRUE(FU::CreateDirectoryAtPath(FU::PATH_TYPE_USER_NORV, norv, true));
        EXPECT_TRUE(FU::CreateDirectoryAtPath(FU::PATH_TYPE_USER_KESTRO_COMMON, kestro, true));
    }
    // Makes sure that the real user is root again once the block has ended.
    ASSERT_EQ(getuid(), 0u);
    EXPECT_EQ(norv, data + "/Kestro/Norv");
    EXPECT_EQ(kestro, data + "/Kestro");
    // Kestro is made on the way to Norv by the first call, so this also checks that a folder
    // created in passing is given to the user.
    for (const std::string& created : {kestro, norv}) {
        const Stat info = StatOf(created);
        EXPECT_EQ(info.uid, nobody->uid) << created;
        EXPECT_EQ(info.gid, nobody->gid) << created;
        EXPECT_EQ(info.mode, 0755u) << created;
    }
}

}  // namespace
