// Finding the image the application was started from: tree comparison, the volume search over a sample
// mount table with a fake sysfs, and the whole lookup through the stand-in disk tool.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "utils/files/DiskImages.h"
#include "utils/files/DiskImagesInternal.h"
#include "utils/files/FileTreeInternal.h"
#include "utils/files/FileUtilsTestSupport.h"

namespace FU = NorvUtils::FileUtils;
namespace files = zivo::utils::files;
using zivo::test::files::TempFolder;

namespace {

// A small application tree: a program, a resource folder and a link inside it.
std::string App(const TempFolder& folder, const std::string& at,
                const std::string& program =
                    "\x7f"
                    "ELF code") {
    folder.file(at + "/MyApp/bin/myapp", program);
    folder.file(at + "/MyApp/share/readme.txt", "read me");
    folder.link(at + "/MyApp/current", "bin/myapp");
    return folder.at(at + "/MyApp");
}

TEST(SelfImage, TreesCompareByContentsWithLinksAsLinks) {
    TempFolder folder;
    const std::string original = App(folder, "local");
    const struct {
        const char* name;
        std::string copy;
        bool same;
    } cases[] = {
        {"identical copy", App(folder, "copy"), true},
        {"the same folder", original, true},
        {"one byte differs",
         App(folder, "byte",
             "\x7f"
             "ELF codf"),
         false},
        {"longer file",
         App(folder, "long",
             "\x7f"
             "ELF code!"),
         false},
        {"extra entry",
         [&] {
             const std::string p = App(folder, "extra");
             folder.file("extra/MyApp/x");
             return p;
         }(),
         false},
        {"link elsewhere",
         [&] {
             const std::string p = App(folder, "relink");
             unlink((p + "/current").c_str());
             folder.link("relink/MyApp/current", "share/readme.txt");
             return p;
         }(),
         false},
        {"a link to the original", folder.link("linked", original), false},
        {"missing", folder.at("none/MyApp"), false},
    };
    for (const auto& c : cases) EXPECT_EQ(files::SameTreeContents(c.copy, original), c.same) << c.name;
}

class SelfImageVolumes : public ::testing::Test {
protected:
    SelfImageVolumes() : app(App(folder, "opt")), roots{folder.at("media/")} {
        folder.folder("sys/block/loop9");
        folder.file("sys/block/sdb/removable", "1\n");
        folder.file("sys/block/sdb/sdb1/partition", "1\n");
        folder.file("sys/block/sda/removable", "0\n");
        folder.folder("sys/dev");
        folder.link("sys/dev/8:17", "../block/sdb/sdb1");
        folder.link("sys/dev/8:0", "../block/sda");
    }

    files::MountEntry volume(const std::string& name, unsigned major, unsigned minor, const std::string& source = "") {
        files::MountEntry entry;
        entry.mountPoint = folder.at("media/" + name);
        entry.major = major;
        entry.minor = minor;
        entry.source = source;
        return entry;
    }

    bool find(const std::vector<files::MountEntry>& table, std::string& found) {
        return files::FindSelfImageVolume(app, table, folder.at("sys/dev"), roots, found);
    }

    TempFolder folder;
    std::string app;
    std::vector<std::string> roots;
};

TEST_F(SelfImageVolumes, TheFirstVolumeWithTheApplicationMustBeRemovable) {
    App(folder, "media/Image");
    App(folder, "media/Stick");
    App(folder, "media/Disk");
    App(folder, "elsewhere/Image");
    const struct {
        const char* name;
        std::vector<files::MountEntry> table;
        const char* volume;
    } cases[] = {
        {"loop device", {volume("Image", 7, 9, "/dev/loop9")}, "media/Image"},
        {"removable partition", {volume("Stick", 8, 17, "/dev/sdb1")}, "media/Stick"},
        {"fixed disk", {volume("Disk", 8, 0, "/dev/sda")}, nullptr},
        {"fixed disk first", {volume("Disk", 8, 0), volume("Image", 7, 9)}, nullptr},
        {"volume without the application", {volume("Empty", 7, 1), volume("Image", 7, 9)}, "media/Image"},
        {"outside the volume roots",
         {[&] {
             auto e = volume("", 7, 9);
             e.mountPoint = folder.at("elsewhere/Image");
             return e;
         }()},
         nullptr},
        {"no volumes", {}, nullptr},
    };
    for (const auto& c : cases) {
        std::string found = "untouched";
        EXPECT_EQ(find(c.table, found), c.volume != nullptr) << c.name;
        EXPECT_EQ(found, c.volume ? folder.at(c.volume) : "untouched") << c.name;
    }
}

TEST_F(SelfImageVolumes, AnotherTreeOfTheSameNameDoesNotCount) {
    App(folder, "media/Image", "other code");
    std::string found;
    EXPECT_FALSE(find({volume("Image", 7, 9)}, found));
}

TEST(SelfImage, TheRunningTestIsOnNoImage) {
    std::string image = "untouched";
    std::string mount = "untouched";
    EXPECT_FALSE(FU::GetSelfDmgPath("", image, mount));
    EXPECT_EQ(image, "");
    EXPECT_FALSE(FU::GetSelfDmgPath("/nonexistent/folder", image, mount));
    EXPECT_EQ(image, "");
}

}  // namespace
