// Applications as desktop entries in a sandbox: lookup by desktop-file id with the sub-folder rule,
// hidden entries and trash folders; the installed version from a bundle or from the dpkg database; the
// desktop entry format itself.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "utils/files/FolderSandbox.h"
#include "utils/files/MachOTestFiles.h"
#include "utils/os/AppUtils.h"
#include "utils/os/OSUtilsInternal.h"

namespace App = NorvUtils::AppUtils;
namespace os = zivo::utils::os;
using zivo::test::files::FolderSandbox;

namespace {

class Applications : public ::testing::Test {
protected:
    // An entry under the user's data folder ("user") or the system's ("system/usr/share").
    std::string entry(const std::string& base, const std::string& relative, const std::string& keys = "Name=App\n") {
        const std::string folder = base == "user" ? "home/me/.local/share" : "system/usr/share";
        return sandbox.temp.file(folder + "/applications/" + relative, "[Desktop Entry]\nType=Application\n" + keys);
    }
    std::string found(const std::string& identifier) {
        std::string path = "none";
        App::getApplicationForBundle(identifier, path);
        return path;
    }
    FolderSandbox sandbox;
};

TEST_F(Applications, DesktopFileIdsAndTheirSubFolders) {
    const std::string plain = entry("system", "org.example.Plain.desktop");
    const std::string nested = entry("system", "kde/org-example-Nested.desktop");
    const std::string deep = entry("system", "a/b/c-d.desktop");
    const std::string mine = entry("user", "org.example.Plain.desktop");
    EXPECT_EQ(found("org.example.Plain"), mine);  // the user's folder comes first
    EXPECT_EQ(found("kde-org-example-Nested"), nested);
    EXPECT_EQ(found("a-b-c-d"), deep);
    std::filesystem::remove(mine);
    EXPECT_EQ(found("org.example.Plain"), plain);

    const char* absent[] = {
        "org.example.Missing", "", "kde/org-example-Nested", "../applications/org.example.Plain", ".desktop",
        "org-example-Nested"};
    for (const char* identifier : absent) {
        std::string path = "none";
        EXPECT_FALSE(App::getApplicationForBundle(identifier, path)) << identifier;
        EXPECT_EQ(path, "none");
    }
}

TEST_F(Applications, HiddenEntriesAndTrashFoldersDoNotCount) {
    entry("system", "org.example.Deleted.desktop");
    entry("user", "org.example.Deleted.desktop", "Hidden=true\n");
    EXPECT_EQ(found("org.example.Deleted"), "none");

    // Data folders inside trash folders: of the user, of a volume, and of the other platform.
    const std::string trashes[] = {"home/me/.local/share/Trash/files/share", "media/usb/.Trash-1000/files/share",
                                   "media/usb/.Trash/1000/share", "Volumes/X/.Trashes/501/share"};
    for (const std::string& trash : trashes) {
        sandbox.temp.file(trash + "/applications/org.example.Trashed.desktop", "[Desktop Entry]\nName=T\n");
        sandbox.environment.set("XDG_DATA_DIRS", "/" + trash);
        zivo::utils::testing::SetSystemRoot(sandbox.temp.path());
        EXPECT_EQ(found("org.example.Trashed"), "none") << trash;
    }
}

TEST(AppUtilsVersions, PrefixesMatchAtComponentBoundaries) {
    const struct {
        const char* version;
        const char* prefix;
        bool matches;
    } cases[] = {
        {"4.2.0.117", "4.2", true}, {"4.20.0.1", "4.2", false}, {"4.10.0.1", "4.2", false}, {"4.2", "4.2", true},
        {"4.2.0", "4.2.", true},    {"4.2-1", "4.2", true},     {"4.2b1", "4.2", false},    {"anything", "", true},
        {"4", "4.2", false},        {"14.2", "4", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(os::VersionHasPrefix(c.version, c.prefix), c.matches) << c.version << " " << c.prefix;
}

TEST_F(Applications, TheVersionOfABundleTheEntryPointsInto) {
    const auto bundle = [&](const std::string& identifier, const std::string& version) {
        sandbox.temp.file("system/opt/Foo.app/Contents/MacOS/foo", "program");
        sandbox.temp.file("system/opt/Foo.app/Contents/Info.plist",
                          zivo::test::macho::XmlPlist("<dict><key>CFBundleIdentifier</key><string>" + identifier +
                                                      "</string><key>CFBundleVersion</key><string>" + version +
                                                      "</string><key>Version</key><integer>3</integer></dict>"));
    };
    entry("system", "com.example.Foo.desktop",
          "Version=1.5\nExec=\"" + sandbox.systemRoot + "/opt/Foo.app/Contents/MacOS/foo\" %U\n");
    bundle("com.example.Foo", "4.2.0.117");
    EXPECT_EQ(App::getVersionofInstalledApp("ignored", "com.example.Foo", "4.2"), "4.2.0.117");
    EXPECT_EQ(App::getVersionofInstalledApp("", "com.example.Foo", ""), "4.2.0.117");
    EXPECT_EQ(App::getVersionofInstalledApp("", "com.example.Foo", "4.20"), "");
    EXPECT_EQ(App::getVersionofInstalledApp("", "com.example.Missing", ""), "");
    bundle("com.example.Foo", "4.20.0.1");
    EXPECT_EQ(App::getVersionofInstalledApp("", "com.example.Foo", "4.2"), "");
    bundle("com.example.Other", "4.2.0.117");  // the bundle must be the application asked for
    EXPECT_EQ(App::getVersionofInstalledApp("", "com.example.Foo", ""), "");
}

TEST_F(Applications, TheVersionOfTheDebianPackageThatInstalledTheEntry) {
    const std::string path = entry("system", "org.example.Tool.desktop", "Version=1.5\nExec=tool %f\n");
    sandbox.temp.file("system/var/lib/dpkg/info/other.list", "/usr/bin/other\n");
    sandbox.temp.file("system/var/lib/dpkg/info/example-tool:amd64.list", "/.\n/usr/bin/tool\n" + path + "\n");
    const auto status = [&](const std::string& state) {
        sandbox.temp.file("system/var/lib/dpkg/status",
                          "Package: example-tool\nStatus: install ok installed\nArchitecture: i386\nVersion: 9.9\n\n"
                          "Package: example-tool\nStatus: " +
                              state +
                              "\nPriority: optional\nArchitecture: amd64\n"
                              "Description: a tool\n with a long\n description\nVersion: 1:4.2.0-3\n\n"
                              "Package: other\nStatus: install ok installed\nVersion: 2.0\n");
    };
    status("install ok installed");
    EXPECT_EQ(App::getVersionofInstalledApp("", "org.example.Tool", "4.2"), "4.2.0");
    EXPECT_EQ(App::getVersionofInstalledApp("", "org.example.Tool", "1"), "");
    status("deinstall ok config-files");
    EXPECT_EQ(App::getVersionofInstalledApp("", "org.example.Tool", ""), "");
    std::filesystem::remove(sandbox.temp.at("system/var/lib/dpkg/status"));
    EXPECT_EQ(App::getVersionofInstalledApp("", "org.example.Tool", ""), "");  // never the entry's own Version key
}

TEST(DesktopEntries, TheDesktopEntryGroupAndExec) {
    std::map<std::string, std::string> keys;
    EXPECT_TRUE(
        os::ParseDesktopEntry("# comment\n[Desktop Entry]\nName = My App \nName=Second\nComment=a\\sb\\nc\\\\d\\;\n"
                              "Exec=\"/opt/My App/run\" --x \"y z\"\n[Desktop Action New]\nExec=other\n",
                              keys));
    EXPECT_EQ(keys["Name"], "My App");  // the first assignment counts
    EXPECT_EQ(keys["Comment"], "a b\nc\\d\\;");
    EXPECT_EQ(os::ExecProgram(keys["Exec"]), "/opt/My App/run");
    EXPECT_EQ(keys.size(), 3U);
    EXPECT_FALSE(os::ParseDesktopEntry("Name=x\n[Other]\nName=y\n", keys));

    const struct {
        const char* exec;
        const char* program;
    } cases[] = {
        {"/usr/bin/app %U", "/usr/bin/app"}, {"  app", "app"}, {"\"/a \\\"b\\\"/c\" d", "/a \"b\"/c"}, {"", ""}};
    for (const auto& c : cases) EXPECT_EQ(os::ExecProgram(c.exec), c.program) << c.exec;
}

}  // namespace
