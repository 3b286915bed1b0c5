// GetDirectoryPath on Linux, in a sandbox: the system root and HOME inside a temporary folder.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "utils/files/FolderSandbox.h"
#include "utils/files/KnownFolders.h"
#include "utils/files/KnownFoldersLinux.h"

namespace FU = NorvUtils::FileUtils;
using zivo::test::files::FolderSandbox;

namespace {

bool IsFolder(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

mode_t ModeOf(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

class KnownFolders : public ::testing::Test {
protected:
    std::string system(const std::string& path) const { return sandbox.systemRoot + path; }
    std::string home(const std::string& path = "") const { return sandbox.home + path; }

    FolderSandbox sandbox;
};

TEST_F(KnownFolders, EveryRowComposesOnItsBaseFolder) {
    struct Case {
        FU::PathType type;
        std::string expected;
        std::string createdBase;  // the folder the lookup creates ("" when it creates none)
    };
    const std::string share = system("/usr/local/share");
    const std::string opt = system("/opt");
    const std::string data = home("/.local/share");
    const std::vector<Case> cases = {
        {FU::PATH_TYPE_PROGRAM_FILES, opt, opt},
        {FU::PATH_TYPE_COMMON, share, share},
        {FU::PATH_TYPE_COMMON_ALT, share, share},
        {FU::PATH_TYPE_USER_HOME, home(), ""},
        {FU::PATH_TYPE_CONSOLE_USER_HOME, home(), ""},
        {FU::PATH_TYPE_USER_DOCUMENTS, home("/Documents"), home("/Documents")},
        {FU::PATH_TYPE_USER_COMMON, data, data},
        {FU::PATH_TYPE_SHARED_DOCUMENTS, system("/home/Shared"), system("/home")},
        {FU::PATH_TYPE_UTILITIES, opt + "/Utilities", opt},
        {FU::PATH_TYPE_LAUNCH_AGENTS, system("/etc/xdg/autostart/"), ""},
        {FU::PATH_TYPE_TEMP, "/tmp", ""},
        {FU::PATH_TYPE_KESTRO_COMMON, share + "/Kestro", share},
        {FU::PATH_TYPE_KESTRO_COMMON_ALT, share + "/Kestro", share},
        {FU::PATH_TYPE_KESTRO_COMMON_ALT2, share + "/Kestro", share},
        {FU::PATH_TYPE_USER_KESTRO_COMMON, data + "/Kestro", data},
        {FU::PATH_TYPE_SHARED_KESTRO, system("/home/Shared/Kestro"), system("/home")},
        {FU::PATH_TYPE_NORV, share + "/Kestro/Norv", share},
        {FU::PATH_TYPE_USER_NORV, data + "/Kestro/Norv", data},
        {FU::PATH_TYPE_SHARED_NORV, system("/home/Shared/Kestro/Norv"), system("/home")},
        {FU::PATH_TYPE_KESTRO_TALLOW, opt + "/Utilities/Kestro Tallow/", opt},
        {FU::PATH_TYPE_PELT, share + "/Kestro/Norv/Pelt", share},
        {FU::PATH_TYPE_USER_PELT, data + "/Kestro/Norv/Pelt", data},
        {FU::PATH_TYPE_KTW_REFS, share + "/Kestro/KestroTallow/KTWRefs", share},
        {FU::PATH_TYPE_KFR_REFS, share + "/Kestro/KFRRefs", share},
        {FU::PATH_TYPE_KFR_REFS_ALT, share + "/Kestro/KFRRefs", share},
        {FU::PATH_TYPE_KESTRO_FERROW, share + "/Kestro/Kestro Ferrow", share},
        {FU::PATH_TYPE_KESTRO_FERROW_ALT, share + "/Kestro/Kestro Ferrow", share},
        {FU::PATH_TYPE_KESTRO_ORVANE, opt + "/Utilities/Kestro Orvane/", opt},
        {FU::PATH_TYPE_KESTRO_ORVANE_ALT, opt + "/Utilities/Kestro Orvane/", opt},
        {FU::PATH_TYPE_LIBRARY_PREFERENCES, system("/etc/xdg"), system("/etc/xdg")},
        {FU::PATH_TYPE_USER_PREFERENCES, home("/.config"), home("/.config")},
        {FU::PATH_TYPE_USER_LOGS, home("/.local/state"), home("/.local/state")},
        {FU::PATH_TYPE_LIBRARY, share, share},
        {FU::PATH_TYPE_USER_LIBRARY, data, data},
        {FU::PATH_TYPE_USER_DESKTOP, home("/Desktop"), home("/Desktop")},
        {FU::PATH_TYPE_USER_DOWNLOADS, home("/Downloads"), home("/Downloads")},
        {FU::PATH_TYPE_TARSK, share + "/Kestro/Tarsk", share},
        {FU::PATH_TYPE_TARSK_ALT, share + "/Kestro/Tarsk", share},
    };
    for (const Case& c : cases) {
        std::string path;
        EXPECT_TRUE(FU::GetDirectoryPath(c.type, path)) << c.type;
        EXPECT_EQ(path, c.expected) << c.type;
        if (!c.createdBase.empty()) {
            EXPECT_TRUE(IsFolder(c.createdBase)) << c.type;
        }
    }
    // Only base folders are created, never the maker's folders below them.
    EXPECT_FALSE(std::filesystem::exists(share + "/Kestro"));
    EXPECT_FALSE(std::filesystem::exists(data + "/Kestro"));
    EXPECT_FALSE(std::filesystem::exists(system("/etc/xdg/autostart")));
    EXPECT_EQ(ModeOf(home("/.local/state")), 0700u);
}

TEST_F(KnownFolders, UnsupportedValuesLeaveTheOutputAlone) {
    for (int value : {1, 4, 5, 6, 7, 8, 12, 15, 48, 1000, -1}) {
        std::string path = "kept";
        EXPECT_FALSE(FU::GetDirectoryPath(static_cast<FU::PathType>(value), path)) << value;
        EXPECT_EQ(path, "kept") << value;
    }
}

TEST_F(KnownFolders, RunningApplicationIsTheExecutable) {
    const std::string executable = std::filesystem::read_symlink("/proc/self/exe").string();
    std::string path;
    ASSERT_TRUE(FU::GetDirectoryPath(FU::PATH_TYPE_APPLICATION, path));
    EXPECT_EQ(path, executable);
    path.clear();
    ASSERT_TRUE(FU::GetDirectoryPath(FU::PATH_TYPE_APPLICATION_FOLDER, path));
    EXPECT_EQ(path, std::filesystem::path(executable).parent_path().string());
}

TEST_F(KnownFolders, EnvironmentAndUserDirsChooseTheFolders) {
    // Each of these is a base folder, created by its lookup.
    sandbox.environment.set("XDG_DATA_DIRS", "relative/ignored::/data/first/:/data/second");
    sandbox.environment.set("XDG_CONFIG_DIRS", "/conf/first:/conf/second");
    sandbox.environment.set("XDG_DATA_HOME", home("/data"));
    sandbox.environment.set("XDG_CONFIG_HOME", home("/conf"));
    sandbox.environment.set("XDG_STATE_HOME", home("/state"));
    sandbox.temp.file("home/me/conf/user-dirs.dirs",
                      "# written by xdg-user-dirs-update\n"
                      "XDG_DOCUMENTS_DIR=\"$HOME/My Docs\"\n"
                      "XDG_DESKTOP_DIR=\"" +
                          home("/Elsewhere") +
                          "\"\n"
                          "XDG_DOWNLOAD_DIR=relative-is-ignored\n");
    struct Case {
        FU::PathType type;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {FU::PATH_TYPE_COMMON, system("/data/first")},
        {FU::PATH_TYPE_LIBRARY, system("/usr/local/share")},
        {FU::PATH_TYPE_LIBRARY_PREFERENCES, system("/conf/first")},
        {FU::PATH_TYPE_USER_COMMON, home("/data")},
        {FU::PATH_TYPE_USER_PREFERENCES, home("/conf")},
        {FU::PATH_TYPE_USER_LOGS, home("/state")},
        {FU::PATH_TYPE_USER_DOCUMENTS, home("/My Docs")},
        {FU::PATH_TYPE_USER_DESKTOP, home("/Elsewhere")},
        {FU::PATH_TYPE_USER_DOWNLOADS, home("/Downloads")},
    };
    for (const Case& c : cases) {
        std::string path;
        EXPECT_TRUE(FU::GetDirectoryPath(c.type, path)) << c.type;
        EXPECT_EQ(path, c.expected) << c.type;
        EXPECT_TRUE(IsFolder(path)) << c.type;
    }
}

TEST_F(KnownFolders, FailedLookupFailsAndLeavesTheOutputAlone) {
    // HOME below a file: no user folder can be created there.
    sandbox.temp.file("blocker", "x");
    sandbox.environment.set("HOME", sandbox.temp.at("blocker/home"));
    for (FU::PathType type : {FU::PATH_TYPE_USER_DOCUMENTS, FU::PATH_TYPE_USER_KESTRO_COMMON, FU::PATH_TYPE_USER_NORV,
                              FU::PATH_TYPE_USER_PREFERENCES, FU::PATH_TYPE_USER_LOGS}) {
        std::string path = "kept";
        EXPECT_FALSE(FU::GetDirectoryPath(type, path)) << type;
        EXPECT_EQ(path, "kept") << type;
    }
    // The home folder itself is only named.
    std::string path;
    EXPECT_TRUE(FU::GetDirectoryPath(FU::PATH_TYPE_USER_HOME, path));
    EXPECT_EQ(path, sandbox.temp.at("blocker/home"));
}

TEST_F(KnownFolders, UserLogsSucceedWhenPresentAndFailWhenBlocked) {
    sandbox.temp.folder("home/me/.local/state");
    std::string path;
    EXPECT_TRUE(FU::GetDirectoryPath(FU::PATH_TYPE_USER_LOGS, path));
    EXPECT_EQ(path, home("/.local/state"));

    std::filesystem::remove_all(home("/.local"));
    sandbox.temp.file("home/me/.local", "a file where the folder belongs");
    path = "kept";
    EXPECT_FALSE(FU::GetDirectoryPath(FU::PATH_TYPE_USER_LOGS, path));
    EXPECT_EQ(path, "kept");
}

TEST_F(KnownFolders, ConsoleUserHomeComesFromThePasswordDatabase) {
    const struct passwd* self = getpwuid(geteuid());
    ASSERT_NE(self, nullptr);
    sandbox.setConsoleUser(NorvUtils::ConsoleUser{self->pw_name, self->pw_uid, self->pw_gid});
    std::string path;
    ASSERT_TRUE(FU::GetDirectoryPath(FU::PATH_TYPE_CONSOLE_USER_HOME, path));
    EXPECT_EQ(path, zivo::utils::files::PasswordHomeOfUser(self->pw_name));
    // The console user is the effective user here, so its environment counts for the home folder.
    path.clear();
    ASSERT_TRUE(FU::GetDirectoryPath(FU::PATH_TYPE_USER_HOME, path));
    EXPECT_EQ(path, home());

    sandbox.setConsoleUser(NorvUtils::ConsoleUser{"no-such-user-zivo", self->pw_uid, self->pw_gid});
    path.clear();
    ASSERT_TRUE(FU::GetDirectoryPath(FU::PATH_TYPE_CONSOLE_USER_HOME, path));
    EXPECT_EQ(path, home());
}

TEST_F(KnownFolders, AnotherUsersEnvironmentDoesNotCount) {
    const auto nobody = zivo::test::files::Nobody();
    if (!nobody) GTEST_SKIP() << "no unprivileged account on this system";
    sandbox.setConsoleUser(*nobody);
    std::string path;
    ASSERT_TRUE(FU::GetDirectoryPath(FU::PATH_TYPE_USER_HOME, path));
    if (geteuid() == 0) {
        // Switched to the console user: HOME belongs to root, so the password database answers.
        EXPECT_EQ(path, zivo::utils::files::PasswordHomeOfUser(nobody->name));
    } else {
        // No right to switch: the folders stay the effective user's.
        EXPECT_EQ(path, home());
    }
    EXPECT_EQ(geteuid(), getuid());
}

}  // namespace
