// Volume queries: the mount-table parsing and classification on sample tables, and the queries on the
// machine's own folders.
#include <gtest/gtest.h>
#include <unistd.h>

#include "utils/files/FileUtils.h"
#include "utils/files/FileUtilsLinuxMounts.h"
#include "utils/files/FileUtilsTestSupport.h"

namespace FU = NorvUtils::FileUtils;
namespace files = zivo::utils::files;
using zivo::test::files::TempFolder;

namespace {

TEST(FileUtilsLinuxVolumes, ParseMountInfoReadsFieldsAndEscapes) {
    const std::string text =
        "28 1 254:0 / / rw,relatime - ext4 /dev/vda rw,discard\n"
        "36 35 98:0 /mnt1 /mnt/my\\040disk rw,noatime master:1 shared:7 - ext3 /dev/root rw,errors=continue\n"
        "this line is not a mount\n"
        "40 28 0:52 / /net rw - nfs4 server:/export rw,vers=4.2\n";
    const std::vector<files::MountEntry> table = files::ParseMountInfo(text);
    ASSERT_EQ(table.size(), 3u);
    EXPECT_EQ(table[0].mountPoint, "/");
    EXPECT_EQ(table[0].major, 254u);
    EXPECT_EQ(table[0].fsType, "ext4");
    EXPECT_EQ(table[0].source, "/dev/vda");
    EXPECT_EQ(table[1].mountPoint, "/mnt/my disk");
    EXPECT_EQ(table[1].root, "/mnt1");
    EXPECT_EQ(table[1].fsType, "ext3");  // after the optional fields
    EXPECT_EQ(table[1].superOptions, "rw,errors=continue");
    EXPECT_EQ(table[2].source, "server:/export");
    EXPECT_EQ(table[2].minor, 52u);
}

TEST(FileUtilsLinuxVolumes, FindMountOfTakesLongestWholeComponentPrefix) {
    std::vector<files::MountEntry> table(4);
    table[0].mountPoint = "/";
    table[1].mountPoint = "/mnt";
    table[1].source = "first";
    table[2].mountPoint = "/mnt/data";
    table[3].mountPoint = "/mnt";
    table[3].source = "second";  // mounted over the first
    struct Case {
        std::string path;
        std::string mountPoint;
        std::string source;
    };
    const std::vector<Case> cases = {{"/mnt/data/x", "/mnt/data", ""},
                                     {"/mnt/database", "/mnt", "second"},
                                     {"/mnt", "/mnt", "second"},
                                     {"/other", "/", ""},
                                     {"/", "/", ""}};
    for (const Case& c : cases) {
        const files::MountEntry* found = files::FindMountOf(table, c.path);
        ASSERT_NE(found, nullptr) << c.path;
        EXPECT_EQ(found->mountPoint, c.mountPoint) << c.path;
        EXPECT_EQ(found->source, c.source) << c.path;
    }
    EXPECT_EQ(files::FindMountOf({}, "/x"), nullptr);
}

TEST(FileUtilsLinuxVolumes, NetworkMountsAreKnownByTypeOrRemoteSource) {
    struct Case {
        std::string type, source;
        bool network;
    };
    const std::vector<Case> cases = {
        {"nfs4", "server:/export", true}, {"cifs", "//srv/share", true},  {"fuse.sshfs", "me@host:/", true},
        {"smbfs", "share", true},         {"unknownfs", "host:/x", true}, {"ext4", "/dev/sda1", false},
        {"tmpfs", "tmpfs", false},        {"overlay", "overlay", false},  {"fuse.gvfsd-fuse", "gvfsd-fuse", false},
        {"zfs", "rpool/data", false},     {"proc", "proc", false},        {"btrfs", "/dev/mapper/root", false},
    };
    for (const Case& c : cases) {
        files::MountEntry entry;
        entry.fsType = c.type;
        entry.source = c.source;
        EXPECT_EQ(files::IsNetworkMount(entry), c.network) << c.type << " " << c.source;
    }
}

TEST(FileUtilsLinuxVolumes, MountPointOfPathWalksUpMissingComponents) {
    TempFolder temp;
    std::string ofTemp;
    ASSERT_TRUE(files::GetMountPointOfPath(temp.path(), ofTemp));
    std::string ofMissing;
    EXPECT_TRUE(files::GetMountPointOfPath(temp.at("missing/deeper"), ofMissing));
    EXPECT_EQ(ofMissing, ofTemp);

    std::string mountPoint;
    EXPECT_TRUE(files::GetMountPointOfPath("/", mountPoint));
    EXPECT_EQ(mountPoint, "/");
    EXPECT_TRUE(files::GetMountPointOfPath("/proc/self/status", mountPoint));
    EXPECT_EQ(mountPoint, "/proc");

    mountPoint = "unchanged";
    EXPECT_FALSE(files::GetMountPointOfPath("", mountPoint));
    EXPECT_FALSE(files::GetMountPointOfPath("relative/path", mountPoint));
    EXPECT_FALSE(files::GetMountPointOfPath(temp.file("plain") + "/below", mountPoint));  // not a folder
    EXPECT_EQ(mountPoint, "unchanged");
}

TEST(FileUtilsLinuxVolumes, VolumeNamePrefersTheLabel) {
    TempFolder temp;
    const std::string device = temp.file("dev/sdz1");
    temp.folder("by-label");
    temp.link("by-label/My\\x20Disk", device);
    temp.link("by-label/Other", temp.file("dev/sdz2"));
    files::MountEntry labelled;
    labelled.mountPoint = "/media/whatever";
    labelled.source = device;
    EXPECT_EQ(files::VolumeDisplayName(labelled, temp.at("by-label")), "My Disk");

    files::MountEntry unlabelled;
    unlabelled.mountPoint = "/media/usb";
    unlabelled.source = "tmpfs";
    EXPECT_EQ(files::VolumeDisplayName(unlabelled, temp.at("by-label")), "usb");
    unlabelled.mountPoint = "/";
    EXPECT_EQ(files::VolumeDisplayName(unlabelled, temp.at("by-label")), "Filesystem root");
}

TEST(FileUtilsLinuxVolumes, VolumeNameOfPathUsesNearestExistingAncestor) {
    std::string name = "unchanged";
    EXPECT_TRUE(FU::GetVolumeNameOfPath("/proc/no-such-entry/below", name));
    EXPECT_EQ(name, "proc");
    name = "unchanged";
    EXPECT_FALSE(FU::GetVolumeNameOfPath("", name));
    EXPECT_FALSE(FU::GetVolumeNameOfPath("relative", name));
    EXPECT_EQ(name, "unchanged");
}

TEST(FileUtilsLinuxVolumes, LocalFoldersAreNotNetworkDrives) {
    TempFolder temp;
    EXPECT_FALSE(FU::isPathANetworkDrive(""));
    EXPECT_FALSE(FU::isPathANetworkDrive(temp.path()));
    EXPECT_FALSE(FU::isPathANetworkDrive("/proc"));
    EXPECT_FALSE(FU::isPathANetworkDrive(temp.at("missing")));
}

TEST(FileUtilsLinuxVolumes, CaseSensitivityNeedsAnExistingPath) {
    TempFolder temp;
    bool sensitive = false;
    EXPECT_TRUE(FU::isDriveCaseSensitive(temp.path(), sensitive));
    // Linux's own file systems, temporary folders included, keep case apart.
    EXPECT_TRUE(sensitive);
    EXPECT_FALSE(FU::isDriveCaseSensitive(temp.at("missing"), sensitive));
    EXPECT_FALSE(FU::isDriveCaseSensitive("", sensitive));
}

TEST(FileUtilsLinuxVolumes, RotationalFlagFallsBackToTheWholeDisk) {
    TempFolder temp;
    temp.file("devices/ssd/queue/rotational", "0\n");
    temp.folder("devices/ssd/ssd1");
    temp.file("devices/hdd/queue/rotational", "1\n");
    temp.folder("block");
    temp.link("block/8:0", temp.at("devices/ssd"));
    temp.link("block/8:1", temp.at("devices/ssd/ssd1"));
    temp.link("block/8:16", temp.at("devices/hdd"));
    struct Case {
        unsigned major, minor;
        bool found, rotational;
    };
    const std::vector<Case> cases = {
        {8, 0, true, false}, {8, 1, true, false}, {8, 16, true, true}, {9, 9, false, true}};
    for (const Case& c : cases) {
        bool rotational = true;
        EXPECT_EQ(files::ReadRotationalFlag(temp.at("block"), c.major, c.minor, rotational), c.found) << c.minor;
        EXPECT_EQ(rotational, c.rotational) << c.minor;
    }
}

TEST(FileUtilsLinuxVolumes, DriveSsdAnswersForAnyArgumentWhenBlockInfoIsReadable) {
    if (access("/sys/dev/block", R_OK | X_OK) != 0) GTEST_SKIP() << "no /sys/dev/block here";
    TempFolder temp;
    bool isSSD = true;
    EXPECT_TRUE(FU::IsDriveSSD(temp.path(), isSSD));
    for (const std::string& unknown : {std::string("no-such-device-zz"), temp.at("missing"), std::string()}) {
        isSSD = true;
        EXPECT_TRUE(FU::IsDriveSSD(unknown, isSSD)) << unknown;
        EXPECT_FALSE(isSSD) << unknown;
    }
}

}  // namespace
