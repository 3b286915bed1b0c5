// Deleting files and folders. Real system paths appear only to check that they are refused, always with
// the protection on and never recursively, so even a broken refusal could not remove anything.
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

// lstat also finds a dangling link, which a check that follows links would report as absent.
bool Exists(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0;
}

bool Logged(const RecordingLogger& logger, int level, const std::string& text) {
    return std::any_of(logger.lines.begin(), logger.lines.end(), [&](const zivo::test::files::LogLine& line) {
        return line.level == level && line.component == "FileUtils" && line.text == text;
    });
}

// Routes the process-wide diagnostics into a recorder for a scope.
class ProcessLog {
public:
    // The recorder is a member, so it is built before this body runs and destroyed after the
    // destructor's body. The process-wide sink is therefore reset while the recorder still exists.
    ProcessLog() { NorvUtils::SetLogger(nullptr, &logger); }
    ~ProcessLog() { NorvUtils::SetLogger(nullptr, nullptr); }
    RecordingLogger logger;
};

// "../../usr" from the working folder.
std::string RelativeFromWorkingFolder(const std::string& absolute) {
    // One "../" for each folder of the working path leads up to the root, then the absolute path
    // follows without its leading slash. From /home/me, "/usr" becomes "../../usr". The argument
    // must start with a slash.
    std::string relative;
    for (const auto& part : std::filesystem::current_path().relative_path()) {
        if (!part.empty()) relative += "../";
    }
    return relative + absolute.substr(1);
}

TEST(FileUtilsDeleteFile, RemovesEntriesButNotWhatLinksPointTo) {
    TempFolder temp;
    const std::string target = temp.file("target", "kept");
    struct Case {
        std::string path;
        bool result;
        bool gone;
    };
    const std::vector<Case> cases = {
        {temp.file("file"), true, true},
        {temp.folder("emptyFolder"), true, true},
        {temp.link("link", target), true, true},
        {temp.link("dangling", temp.at("absent")), true, true},
        {temp.at("missing"), true, true},
        {temp.file("busy/inside").substr(0, temp.at("busy").size()), false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FU::DeleteFileAtPath(c.path), c.result) << c.path;
        EXPECT_EQ(!Exists(c.path), c.gone) << c.path;
    }
    EXPECT_EQ(zivo::test::files::ReadText(target), "kept");
}

TEST(FileUtilsDeleteDirectory, NonRecursiveRemovesOnlyEmptyFolders) {
    TempFolder temp;
    RecordingLogger logger;
    const std::string full = temp.file("full/one", "x").substr(0, temp.at("full").size());
    // A folder with entries is refused when the call is not recursive, and the refusal leaves no
    // line in the log.
    EXPECT_FALSE(FU::DeleteDirectoryAtPath(full, false, false, &logger, true));
    EXPECT_TRUE(Exists(temp.at("full/one")));
    EXPECT_TRUE(logger.lines.empty());

    const std::string empty = temp.folder("empty");
    EXPECT_TRUE(FU::DeleteDirectoryAtPath(empty, false, false, &logger, true));
    EXPECT_FALSE(Exists(empty));
    // The recursive flag is printed as a number, 0 here and 1 in the recursive test.
    EXPECT_TRUE(Logged(logger, 30, "Successfully deleted directory from path: " + empty + ". Recursive: 0"));
}

TEST(FileUtilsDeleteDirectory, RecursiveNeverFollowsLinks) {
    TempFolder temp;
    temp.file("outside/precious", "kept");
    temp.file("tree/a/b/file", "x");
    temp.link("tree/a/toOutside", temp.at("outside"));
    temp.link("tree/toPrecious", temp.at("outside/precious"));
    temp.link("tree/a/b/relative", "../../../outside");
    RecordingLogger logger;
    EXPECT_TRUE(FU::DeleteDirectoryAtPath(temp.at("tree"), true, false, &logger, true));
    EXPECT_FALSE(Exists(temp.at("tree")));
    EXPECT_EQ(zivo::test::files::ReadText(temp.at("outside/precious")), "kept");
    EXPECT_TRUE(Logged(logger, 30, "Successfully deleted directory from path: " + temp.at("tree") + ". Recursive: 1"));

    // A link given as the folder to delete, even written with a trailing "/", is removed itself.
    const std::string link = temp.link("folderLink", temp.at("outside"));
    EXPECT_TRUE(FU::DeleteDirectoryAtPath(link + "/", true));
    EXPECT_FALSE(Exists(link));
    EXPECT_TRUE(Exists(temp.at("outside/precious")));
}

TEST(FileUtilsDeleteDirectory, FilesGoMissingPathsFail) {
    TempFolder temp;
    RecordingLogger logger;
    const std::string file = temp.file("plain", "x");
    // A plain file is accepted here too, although the function is meant for folders and the call
    // is not recursive.
    EXPECT_TRUE(FU::DeleteDirectoryAtPath(file, false, false, &logger));
    EXPECT_FALSE(Exists(file));
    // A missing path is a failure here, unlike in DeleteFileAtPath, which answers true for one.
    EXPECT_FALSE(FU::DeleteDirectoryAtPath(temp.at("missing"), true, false, &logger));
    EXPECT_TRUE(Logged(logger, 40, "Failed to remove file. Error: No such file or directory"));
    EXPECT_FALSE(FU::DeleteDirectoryAtPath("", true));
}

TEST(FileUtilsSpecialPaths, SystemFoldersAreRefusedInEveryWrittenForm) {
    TempFolder temp;
    temp.link("rootLink", "/");
    temp.link("usrLink", "/usr");
    // Covers repeated slashes, "." and ".." steps, a relative path and links in the middle of a
    // path. "/usr/.." and "/./" come down to the root. "usrLink/." counts because the final dot
    // makes the link resolve to /usr, whereas the bare link is an ordinary entry, as the next test
    // shows.
    const std::vector<std::string> forms = {
        "/",
        "/usr",
        "/usr/",
        "//usr//",
        "/usr/.",
        "/usr/./",
        "/home/../usr",
        "/usr/local/../",
        "/etc",
        "/usr/local",
        "/usr/local///",
        "/var/",
        "/bin",
        "/lib64",
        "/proc",
        "/sys/.",
        "/usr/..",
        "/./",
        temp.at("rootLink/usr"),
        temp.at("rootLink/./etc/"),
        temp.at("usrLink/."),
        temp.at("usrLink/local"),
        RelativeFromWorkingFolder("/usr"),
    };
    for (const std::string& form : forms) {
        // A new recorder for each form makes the count below exact: one warning for each special
        // path, not one for each rule it meets.
        RecordingLogger logger;
        EXPECT_TRUE(FU::IsOSSpecialPath(form, &logger)) << form;
        EXPECT_TRUE(FU::IsKestroSpecialPath(form)) << form;
        ASSERT_EQ(logger.lines.size(), 1u) << form;
        EXPECT_EQ(logger.lines[0].level, 40);
    }
    for (const char* form : {"/usr", "/usr/./", "/home/../usr", "/", "/etc/"}) {
        ProcessLog processLog;
        RecordingLogger logger;
        // Recursion stays off and protection on for these real folders. Keep both so when adding
        // forms.
        EXPECT_FALSE(FU::DeleteDirectoryAtPath(form, /*recursive*/ false, false, &logger, true, true)) << form;
        // The message quotes the path as the caller wrote it, not its resolved form.
        EXPECT_TRUE(Logged(logger, 40, std::string("Directory to delete: ") + form + " is a special path, skipping."));
        // The special-path test itself logs to the process-wide sink.
        ASSERT_EQ(processLog.logger.lines.size(), 1u) << form;
        EXPECT_EQ(processLog.logger.lines[0].level, 40);
    }
    EXPECT_TRUE(std::filesystem::exists("/usr/bin"));
}

TEST(FileUtilsSpecialPaths, OrdinaryFoldersAndLinksToSystemFoldersAreNotSpecial) {
    TempFolder temp;
    temp.link("usrLink", "/usr");
    // Deleting usrLink would remove just the link, so it is not special, even with a trailing
    // slash. "/usr/share/doc" shows that folders deep below a special one are ordinary, and
    // "/usrx" that a shared prefix is no match.
    for (const std::string& path : {temp.at("sub"), temp.at("usrLink"), temp.at("usrLink/"),
                                    std::string("/usr/share/doc"), std::string("/usrx")}) {
        EXPECT_FALSE(FU::IsOSSpecialPath(path)) << path;
    }
    EXPECT_FALSE(FU::IsOSSpecialPath(""));
}

TEST(FileUtilsSpecialPaths, VolumeRootIsSpecial) {
    RecordingLogger logger;
    EXPECT_TRUE(FU::IsVolumeRoot("/"));
    EXPECT_TRUE(FU::IsVolumeRoot("//"));
    EXPECT_TRUE(FU::IsOSSpecialPath("/", &logger));
    EXPECT_TRUE(Logged(logger, 40, "Path / is a special path: Volume Root"));
    EXPECT_FALSE(FU::IsVolumeRoot("/usr/share"));
    // /dev/shm is usually a mounted file system of its own, but not on each machine, so it is used
    // only where that holds.
    if (std::filesystem::exists("/dev/shm") && FU::IsVolumeRoot("/dev/shm")) {
        EXPECT_TRUE(FU::IsOSSpecialPath("/dev/shm/"));
    }
}

TEST(FileUtilsSpecialPaths, ListEndsWithTheHomeAndHoldsTheKnownFolders) {
    FolderSandbox sandbox;
    // The caller's entry must survive at the front, since the function appends to the list and
    // does not replace it.
    std::vector<std::string> paths = {"caller's"};
    EXPECT_TRUE(FU::GetKestroSpecialPaths(paths));
    EXPECT_EQ(paths.front(), "caller's");
    EXPECT_EQ(paths.back(), sandbox.home);
    // The plain system folders appear under their real names, while the known folders follow the
    // sandbox's system root and home.
    for (const std::string& expected :
         {std::string("/usr"), std::string("/usr/local"), std::string("/etc"), sandbox.systemRoot + "/opt",
          sandbox.systemRoot + "/usr/local/share", sandbox.systemRoot + "/home", sandbox.home + "/Documents",
          sandbox.home + "/.config"}) {
        EXPECT_NE(std::find(paths.begin(), paths.end(), expected), paths.end()) << expected;
    }
    // Listing the known folders creates none of them.
    EXPECT_FALSE(std::filesystem::exists(sandbox.systemRoot + "/opt"));
}

TEST(FileUtilsSpecialPaths, KnownFoldersAndHomeAreProtectedUnlessProtectionIsOff) {
    FolderSandbox sandbox;
    // "/opt" has four characters, so the cut leaves the system root plus "/opt", with app/file
    // created below it.
    const std::string opt = sandbox.temp.file("system/opt/app/file").substr(0, sandbox.systemRoot.size() + 4);
    sandbox.temp.file("home/me/Documents/letter");
    // The last form steps through "x", which this test does not create, so the path must come down
    // to the home without "x" being on disk.
    for (const std::string& path :
         {opt, opt + "/", sandbox.home, sandbox.home + "/Documents/.", sandbox.home + "/x/.."}) {
        RecordingLogger logger;
        // The protection argument is left out, which shows that it is on by default, even for a
        // recursive delete.
        EXPECT_FALSE(FU::DeleteDirectoryAtPath(path, true, false, &logger)) << path;
        EXPECT_TRUE(Logged(logger, 40, "Directory to delete: " + path + " is a special path, skipping.")) << path;
    }
    EXPECT_TRUE(Exists(opt + "/app/file"));
    EXPECT_TRUE(Exists(sandbox.home + "/Documents/letter"));

    // The same folders go once protection is off, so the refusals above came from the protection
    // and not from a failing delete.
    EXPECT_TRUE(FU::DeleteDirectoryAtPath(opt, true, false, nullptr, false, /*protect*/ false));
    EXPECT_FALSE(Exists(opt));
    EXPECT_TRUE(FU::DeleteDirectoryAtPath(sandbox.home, true, false, nullptr, false, false));
    EXPECT_FALSE(Exists(sandbox.home));
}

TEST(FileUtilsDeleteFilesWithExtension, DeletesMatchesExceptTheExcluded) {
    TempFolder temp;
    const std::string keep = temp.file("a/keep.log");
    const std::string drop1 = temp.file("drop.log");
    const std::string drop2 = temp.file("a/b/drop.log");
    const std::string other = temp.file("a/other.txt");
    // This folder's name ends in ".log" like the files to delete, and the file inside keeps it
    // from being empty.
    const std::string matchingFolder = temp.file("full.log/inside.txt").substr(0, temp.at("full.log").size());
    RecordingLogger logger;
    // The extension is given without its dot. The exclusions are one text, and the kept path is
    // found in it although it starts after a line break and is followed by a semicolon.
    FU::DeleteFilesWithExtension(temp.path(), "log", "first line\n" + keep + ";another path", &logger);
    EXPECT_TRUE(Exists(keep));
    EXPECT_FALSE(Exists(drop1));
    EXPECT_FALSE(Exists(drop2));
    EXPECT_TRUE(Exists(other));
    EXPECT_TRUE(Exists(matchingFolder));  // a folder with entries is not a file to delete
    EXPECT_TRUE(Logged(logger, 30, "Excluding File from delete : " + keep));
    EXPECT_TRUE(Logged(logger, 30, "Deleted File : " + drop1));
    EXPECT_TRUE(Logged(logger, 30, "Deleted File : " + drop2));
    // The failed attempt is logged at level 30, the same as a successful deletion.
    EXPECT_TRUE(Logged(logger, 30, "Failed to delete File : " + matchingFolder));
}

}  // namespace
