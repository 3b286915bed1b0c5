// Attaching, detaching and finding disk images through a stand-in tool that records its arguments and
// prints scripted listings; the translocation answer; the trailer reader on crafted image files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "utils/files/DiskImages.h"
#include "utils/files/DiskImagesInternal.h"
#include "utils/files/FileUtilsTestSupport.h"
#include "utils/files/StandInDiskTool.h"

namespace FU = NorvUtils::FileUtils;
using zivo::test::files::DiskToolListing;
using zivo::test::files::RecordingLogger;
using zivo::test::files::StandInDiskTool;
using zivo::test::files::TempFolder;
using Arguments = std::vector<std::string>;

namespace {

// The full argument list in its exact order, because recorded calls are compared as whole vectors.
// A new option for the attach command has to be added here too.
Arguments Attach(const std::string& image, const std::string& mountPoint) {
    return {"attach",      image,       "-noverify", "-noautoopen", "-nobrowse",
            "-noautofsck", "-readonly", "-quiet",    "-mountpoint", mountPoint};
}
// The listing query, used both after a failed attach and when looking up an image.
const Arguments kInfo = {"info", "-plist"};

// Drops the levels so that a test can compare the whole log in order; levels are checked on single
// lines where they matter.
std::vector<std::string> Texts(const RecordingLogger& logger) {
    std::vector<std::string> texts;
    for (const auto& line : logger.lines) texts.push_back(line.text);
    return texts;
}

// Each test gets fresh members. "untouched" is a marker: if it is still there after a call, the
// output was not written.
class DiskImages : public ::testing::Test {
protected:
    StandInDiskTool tool;
    RecordingLogger logger;
    std::string mountPath = "untouched";
    bool mountedHere = false;
};

TEST_F(DiskImages, AttachMountsAtTheGivenPoint) {
    EXPECT_TRUE(FU::MountDmgAtPath("/images/App.dmg", "/media/app", mountPath, false, mountedHere, &logger));
    EXPECT_EQ(mountPath, "/media/app");
    EXPECT_TRUE(mountedHere);
    // A single recorded call shows that a successful attach asks for no listing.
    EXPECT_EQ(tool.calls(), std::vector<Arguments>{Attach("/images/App.dmg", "/media/app")});
    EXPECT_TRUE(logger.lines.empty());
}

TEST_F(DiskImages, AFailedAttachFindsTheImageAttachedAlready) {
    // Each attach from here on exits with 1, which sends the code to the listing to look for the
    // image.
    tool.answer("attach", 1);
    // The matching image has two entities and the first has no mount point, so the search must go
    // on to the second instead of stopping at the first.
    tool.answer("info", 0,
                DiskToolListing({{"/other.dmg", {{"/media/other", "/dev/loop1"}}},
                                 {"/images/App.dmg", {{"", "/dev/loop2"}, {"/media/App 1", "/dev/loop2p1"}}}}));
    // Paths are standardised on both sides.
    for (const std::string image :
         {"/images/App.dmg", "/images/./App.dmg", "//images//App.dmg", "/x/../images/App.dmg"}) {
        // Set to true on purpose, so the check below proves that the call clears it. An image that
        // was attached earlier must not be reported as mounted by this call.
        mountedHere = true;
        EXPECT_TRUE(FU::MountDmgAtPath(image, "/media/app", mountPath, false, mountedHere, &logger)) << image;
        // The result is the place where the image already is, not the requested "/media/app".
        EXPECT_EQ(mountPath, "/media/App 1");
        EXPECT_FALSE(mountedHere);
    }
    // Call 0 is the failed attach of the first image and call 1 the listing that follows it.
    EXPECT_EQ(tool.calls()[1], kInfo);
    EXPECT_EQ(Texts(logger)[0], "NOTE Failed to mount the package dmg. checking if already mounted...");
    EXPECT_EQ(logger.lines[0].level, 50);
}

TEST_F(DiskImages, AFailedAttachOfAnImageNotListedFails) {
    tool.answer("attach", 1);
    // "status" and "listing" script the info command; attach fails in each case. The "info fails"
    // case has a listing that would match, so only its exit status can make it fail. The later
    // cases put wrong types where lists, dictionaries or strings are expected, and these must be
    // passed over without a match.
    const struct {
        const char* name;
        int status;
        std::string listing;
    } cases[] = {
        {"not listed", 0, DiskToolListing({{"/other.dmg", {{"/media/other", "/dev/loop1"}}}})},
        {"listed without a mount point", 0, DiskToolListing({{"/images/App.dmg", {{"", "/dev/loop2"}}}})},
        {"info fails", 1, DiskToolListing({{"/images/App.dmg", {{"/media/App", "/dev/loop2"}}}})},
        {"no listing", 0, ""},
        {"not a property list", 0, "images: /images/App.dmg"},
        {"images is no list", 0, "<plist><dict><key>images</key><string>x</string></dict></plist>"},
        {"entities are no list", 0,
         "<plist><dict><key>images</key><array><dict><key>image-path</key><string>/images/App.dmg</string>"
         "<key>system-entities</key><dict/></dict></array></dict></plist>"},
        {"values of other types", 0,
         "<plist><dict><key>images</key><array><string>x</string><dict><key>image-path</key><integer>1</integer>"
         "</dict><dict><key>image-path</key><string>/images/App.dmg</string><key>system-entities</key><array>"
         "<string>y</string><dict><key>mount-point</key><true/></dict></array></dict></array></dict></plist>"},
    };
    for (const auto& c : cases) {
        tool.answer("info", c.status, c.listing);
        // After a failed search the output is emptied, so an old value cannot be taken for a mount
        // point.
        mountPath = "stale";
        EXPECT_FALSE(FU::MountDmgAtPath("/images/App.dmg", "/media/app", mountPath, false, mountedHere, &logger))
            << c.name;
        EXPECT_EQ(mountPath, "") << c.name;
    }
    const std::vector<std::string> texts = Texts(logger);  // only the "info fails" case reports the listing
    // The recorder gathers the lines of all eight cases, so a count of 1 means that the other
    // seven stayed silent about the listing.
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "Error Failed to find the already mounted location ...."), 1);
}

TEST_F(DiskImages, PathsThatLookLikeOptionsAreNotReadAsOptions) {
    // A leading "-" would make the tool read the path as an option, so "./" is put in front for
    // the tool only. The caller still gets "-mnt" back as given.
    EXPECT_TRUE(FU::MountDmgAtPath("-App.dmg", "-mnt", mountPath, false, mountedHere, &logger));
    EXPECT_EQ(mountPath, "-mnt");
    EXPECT_TRUE(FU::UnmountDmgAtPath("-mnt", &logger));
    // A relative path that does not begin with "-" is passed on unchanged.
    EXPECT_TRUE(FU::MountDmgAtPath("rel/App.dmg", "rel/mnt", mountPath, false, mountedHere, &logger));
    EXPECT_EQ(tool.calls(),
              (std::vector<Arguments>{
                  Attach("./-App.dmg", "./-mnt"), {"detach", "./-mnt", "-quiet"}, Attach("rel/App.dmg", "rel/mnt")}));
}

TEST_F(DiskImages, AnEmptyMountPointIsRefusedBeforeTheToolRuns) {
    EXPECT_FALSE(FU::MountDmgAtPath("/images/App.dmg", "", mountPath, false, mountedHere, &logger));
    // This refusal comes before any output is written, whereas a failed attach and search would
    // leave the path empty.
    EXPECT_EQ(mountPath, "untouched");
    EXPECT_TRUE(tool.calls().empty());
}

TEST_F(DiskImages, WithoutTheToolEverythingFails) {
    // Changes a copy of the current settings, so everything but the tool's path stays as the
    // fixture has it.
    FU::DiskImageSettings settings = FU::GetDiskImageSettings();
    settings.toolPath = "/nonexistent/hdiutil";
    FU::SetDiskImageSettings(settings);
    EXPECT_FALSE(FU::MountDmgAtPath("/images/App.dmg", "/media/app", mountPath, false, mountedHere, &logger));
    // Both steps fail in turn: first the attach, then the listing that should find an existing
    // mount.
    EXPECT_EQ(Texts(logger),
              (std::vector<std::string>{"NOTE Failed to mount the package dmg. checking if already mounted...",
                                        "Error Failed to find the already mounted location ...."}));
    EXPECT_FALSE(FU::UnmountDmgAtPath("/media/app", &logger));
    EXPECT_EQ(Texts(logger).back(), "Error Failed to unmount");
    std::string image = "untouched";
    EXPECT_FALSE(FU::GetDmgPathFromMountPath("/media/app", image));
    EXPECT_EQ(image, "untouched");
}

TEST_F(DiskImages, DetachReportsTheToolsAnswer) {
    EXPECT_TRUE(FU::UnmountDmgAtPath("/media/app", &logger));
    // Any exit status other than 0 should count as failure; 16 serves as one that is not 1.
    tool.answer("detach", 16);
    EXPECT_FALSE(FU::UnmountDmgAtPath("/media/app", &logger));
    EXPECT_EQ(tool.calls()[1], (Arguments{"detach", "/media/app", "-quiet"}));
    // One line for two calls: the successful detach logged nothing.
    EXPECT_EQ(Texts(logger), std::vector<std::string>{"Error Failed to unmount"});
}

TEST_F(DiskImages, TheImageOfAMountPointOrDevice) {
    tool.answer("info", 0,
                DiskToolListing({{"/a.dmg", {{"/media/A", "/dev/loop3"}}},
                                 {"/b.dmg", {{"", "/dev/loop4"}, {"/media/B", "/dev/loop4p1"}}}}));
    // A null image means that no match is expected. Unlike image paths, mount points are compared
    // as written, so "/media/B/" does not match "/media/B", and neither does the bare prefix
    // "/media". Both a mount point and a device can identify an image, even a device without a
    // mount point.
    const struct {
        const char* given;
        const char* image;
    } cases[] = {{"/media/A", "/a.dmg"}, {"/dev/loop3", "/a.dmg"}, {"/media/B", "/b.dmg"}, {"/dev/loop4", "/b.dmg"},
                 {"/media/B/", nullptr}, {"/media", nullptr},      {"", nullptr}};
    for (const auto& c : cases) {
        std::string image = "untouched";
        EXPECT_EQ(FU::GetDmgPathFromMountPath(c.given, image), c.image != nullptr) << c.given;
        EXPECT_EQ(image, c.image ? c.image : "untouched") << c.given;
    }
    // Seven cases but six calls.
    EXPECT_EQ(tool.calls().size(), 6U);  // the empty mount path ran nothing
    EXPECT_EQ(tool.calls()[0], kInfo);
}

TEST_F(DiskImages, OnlyASuccessfulListingOnStandardOutputCounts) {
    const std::string listing = DiskToolListing({{"/a.dmg", {{"/media/A", "/dev/loop3"}}}});
    std::string image;
    // The listing holds the wanted mount point, so the exit status alone must cause the failure.
    tool.answer("info", 1, listing);
    EXPECT_FALSE(FU::GetDmgPathFromMountPath("/media/A", image));
    tool.answer("info", 0, "");
    // The same listing now arrives on the error output while standard output is empty and the
    // status is 0, so it must not be used.
    tool.answerOnErrorOutput("info", listing);
    EXPECT_FALSE(FU::GetDmgPathFromMountPath("/media/A", image));
    tool.answer("info", 0, listing);
    EXPECT_TRUE(FU::GetDmgPathFromMountPath("/media/A", image));  // the error output is not mixed in
    EXPECT_EQ(image, "/a.dmg");
}

TEST_F(DiskImages, AListingOf300KilobytesIsReadWhole) {
    std::vector<zivo::test::files::ListedImageText> images;
    for (int i = 0; images.size() < 2500; ++i) {
        images.push_back({"/images/" + std::to_string(i) + ".dmg",
                          {{"/media/v" + std::to_string(i), "/dev/loop" + std::to_string(i)}}});
    }
    const std::string listing = DiskToolListing(images);
    ASSERT_GT(listing.size(), 300000U);
    tool.answer("info", 0, listing);
    std::string image;
    EXPECT_TRUE(FU::GetDmgPathFromMountPath("/media/v2499", image));
    EXPECT_EQ(image, "/images/2499.dmg");
}

TEST_F(DiskImages, AToolThatHangsIsEndedAndFails) {
    FU::DiskImageSettings settings = FU::GetDiskImageSettings();
    // A short limit keeps the test quick; without one the call would wait for a tool that does not
    // finish.
    settings.toolTimeout = std::chrono::milliseconds(300);
    FU::SetDiskImageSettings(settings);
    tool.hang("info");
    std::string image = "untouched";
    EXPECT_FALSE(FU::GetDmgPathFromMountPath("/media/A", image));
    EXPECT_EQ(image, "untouched");
    // A hanging attach must end as a failure too, and not as a mount that is merely slow.
    tool.hang("attach");
    EXPECT_FALSE(FU::MountDmgAtPath("/images/App.dmg", "/media/app", mountPath, false, mountedHere, &logger));
}

TEST(DiskImageTranslocation, NothingIsTranslocated) {
    RecordingLogger logger;
    // The function takes no logger, so its message is caught through the process-wide sink. The
    // sink is reset before the local recorder goes out of scope; an ASSERT in between could return
    // early and skip that reset.
    NorvUtils::SetLogger(nullptr, &logger);
    std::string original = "untouched";
    EXPECT_FALSE(FU::GetMountPathForTranslocatedApp("/opt/App", original));
    NorvUtils::SetLogger(nullptr, nullptr);
    EXPECT_EQ(original, "untouched");
    EXPECT_EQ(Texts(logger), std::vector<std::string>{"Specified path /opt/App is not translocated"});
    EXPECT_EQ(logger.lines[0].level, 30);
}

// An image file: data, then the trailer whose fields at 216 and 224 (big-endian) locate the XML.
std::string ImageFile(const std::string& payload, std::uint64_t offset, std::uint64_t length,
                      const char* magic = "koly") {
    // The trailer is 512 bytes, zero except for the magic and the two fields.
    std::string trailer(512, '\0');
    trailer.replace(0, 4, magic);
    for (int i = 0; i < 8; ++i) {
        // Writes the highest byte first. For an offset of 18, the shifts from 56 down to 8 give 0
        // and the last shift of 0 puts 18 into byte 223. The length fills bytes 224 to 231 in the
        // same way.
        trailer[216 + i] = static_cast<char>(offset >> (56 - 8 * i));
        trailer[224 + i] = static_cast<char>(length >> (56 - 8 * i));
    }
    return payload + trailer;
}

TEST(DiskImageTrailer, EmbeddedDataIsReadOnlyInsideTheFile) {
    TempFolder folder;
    const std::string xml = "<plist><dict/></plist>";
    // The text before the XML has 18 characters, hence the offset of 18 in the cases below.
    const std::string body = "partition bytes..." + xml + "more";
    // Offsets count from the start of the file, and the trailer belongs to the readable range, as
    // the "koly" case shows. In the wrapping case 18 + (UINT64_MAX - 10) overflows to 7, which
    // would pass a plain check of the sum against the file size. The bounds must therefore be
    // tested without relying on that sum.
    const struct {
        const char* name;
        std::string file;
        bool ok;
        std::string data;
    } cases[] = {
        {"valid", ImageFile(body, 18, xml.size()), true, xml},
        {"up to the first zero byte", ImageFile("ab" + std::string(1, '\0') + "cd", 0, 5), true, "ab"},
        {"the trailer itself", ImageFile("", 0, 4), true, "koly"},
        {"empty", ImageFile(body, 0, 0), true, ""},
        {"no koly", ImageFile(body, 18, xml.size(), "koxy"), false, ""},
        {"shorter than a trailer", std::string(300, 'k'), false, ""},
        {"offset past the end", ImageFile(body, 1 << 20, 4), false, ""},
        {"length past the end", ImageFile(body, 18, 1 << 20), false, ""},
        {"offset and length wrapping around", ImageFile(body, 18, UINT64_MAX - 10), false, ""},
        {"beyond 64 MiB", ImageFile(body, 0, (64ULL << 20) + 1), false, ""},
    };
    for (const auto& c : cases) {
        std::string data = "untouched";
        EXPECT_EQ(FU::GetEmbeddedDataFromDMG(folder.file("image.dmg", c.file), data), c.ok) << c.name;
        // A refused file leaves the output as it was, while a valid length of 0 succeeds and
        // empties it.
        EXPECT_EQ(data, c.ok ? c.data : "untouched") << c.name;
    }
}

TEST(DiskImageTrailer, AFileThatCannotBeReadIsReported) {
    RecordingLogger logger;
    NorvUtils::SetLogger(nullptr, &logger);
    std::string data = "untouched";
    EXPECT_FALSE(FU::GetEmbeddedDataFromDMG("/nonexistent/App.dmg", data));
    NorvUtils::SetLogger(nullptr, nullptr);
    EXPECT_EQ(data, "untouched");
    // The path is logged before the file is opened, so it appears even when reading fails. The
    // error follows as the second line, at level 50.
    EXPECT_EQ(Texts(logger), (std::vector<std::string>{"Mounted DMG path : /nonexistent/App.dmg",
                                                       "Unable to read DMG file from path: /nonexistent/App.dmg"}));
    EXPECT_EQ(logger.lines[1].level, 50);
}

}  // namespace
