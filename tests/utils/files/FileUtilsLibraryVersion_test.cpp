// The library version reader: real libraries made by the LLVM tools, and byte-built headers for every
// malformed case (nothing may be read outside the file, no walk may loop, no read may block).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "utils/files/FileUtils.h"
#include "utils/files/FileUtilsTestSupport.h"
#include "utils/files/MachOTestFiles.h"

namespace {

using StringUtils::PackageVersion;
using zivo::test::files::RecordingLogger;
using zivo::test::files::TempFolder;
using zivo::test::macho::Bytes;
using zivo::test::macho::Image;

std::vector<int64_t> Parts(const PackageVersion& version) {
    return std::vector<int64_t>(std::begin(version.parts), std::end(version.parts));
}

// A line of the reader's component that is, or with prefixOnly begins with, the text.
bool HasLine(const RecordingLogger& logger, int level, const std::string& text, bool prefixOnly = false) {
    for (const auto& line : logger.lines) {
        const bool matches = prefixOnly ? line.text.rfind(text, 0) == 0 : line.text == text;
        if (line.level == level && matches && line.component == "FileUtils") return true;
    }
    return false;
}

class LibraryVersionTest : public ::testing::Test {
protected:
    // Reads the file with a record whose fifth part is a marker that must survive.
    bool read(const std::string& path, std::vector<int64_t>& parts) {
        PackageVersion version;
        version.parts[4] = 77;
        logger.lines.clear();
        const bool found = NorvUtils::FileUtils::GetDynamicLibraryVersion(path, version, &logger);
        parts = Parts(version);
        return found;
    }
    std::string write(const std::string& name, const Bytes& bytes) {
        return zivo::test::macho::Write(folder.at(name), bytes);
    }

    TempFolder folder;
    RecordingLogger logger;
};

TEST_F(LibraryVersionTest, RealLibrariesFromTheLlvmTools) {
    const auto libs = zivo::test::macho::LlvmLibraries::Make(
        folder.path(), zivo::test::macho::VersionPlist("4.2.0.117"), zivo::test::macho::BinaryVersionPlist("5.0.1"));
    std::vector<int64_t> parts;
    EXPECT_TRUE(read(libs.x86_64, parts));
    EXPECT_EQ(parts, (std::vector<int64_t>{4, 2, 0, 117, 77}));
    EXPECT_TRUE(HasLine(logger, 30, "Version for the dylib " + libs.x86_64 + " successfully obtained"));

    EXPECT_TRUE(read(libs.arm64, parts));  // a binary property list
    EXPECT_EQ(parts, (std::vector<int64_t>{5, 0, 1, 0, 77}));

    EXPECT_FALSE(read(libs.plainX86_64, parts));  // no embedded property list
    EXPECT_EQ(parts, (std::vector<int64_t>{0, 0, 0, 0, 77}));
    EXPECT_TRUE(HasLine(logger, 50, "Error Failed to get the dylib " + libs.plainX86_64 + "  version"));

    // The universal file is handed over, announced first, and only its first slice (x86_64) is read.
    EXPECT_TRUE(read(libs.universal, parts));
    EXPECT_EQ(parts, (std::vector<int64_t>{4, 2, 0, 117, 77}));
    ASSERT_FALSE(logger.lines.empty());
    EXPECT_EQ(logger.lines.front().text,
              "Dynamic library is universal so calling the GetUniversalDynamicLibraryVersion method");
    EXPECT_TRUE(HasLine(logger, 30, "Type of load command 0x19"));
    EXPECT_TRUE(HasLine(logger, 30, "Segment loaded: __TEXT and it contains sections: ", true));
    EXPECT_EQ(logger.lines.back().text, "Version for the dylib " + libs.universal + " successfully obtained");

    // The real slices the other way round: now the arm64 slice is the first.
    const std::string armFirst =
        write("arm-first.dylib",
              zivo::test::macho::Universal({{zivo::test::macho::kCpuArm64, zivo::test::macho::Read(libs.arm64)},
                                            {zivo::test::macho::kCpuX86_64, zivo::test::macho::Read(libs.x86_64)}}));
    EXPECT_TRUE(read(armFirst, parts));
    EXPECT_EQ(parts, (std::vector<int64_t>{5, 0, 1, 0, 77}));

    // The universal reader called directly on a thin file reads garbage as its slice table.
    PackageVersion version;
    EXPECT_FALSE(NorvUtils::FileUtils::GetUniversalDynamicLibraryVersion(libs.x86_64, version, &logger));
}

TEST_F(LibraryVersionTest, ElfLibrariesAndOtherFilesHaveNoVersion) {
    std::vector<int64_t> parts;
    EXPECT_FALSE(read("/proc/self/exe", parts));
    EXPECT_TRUE(HasLine(logger, 50, "Error Failed to get the dylib /proc/self/exe  version"));
    EXPECT_FALSE(read(folder.file("text.txt", "just some text, long enough to hold a header"), parts));
    EXPECT_FALSE(read(folder.file("short.bin", "\xcf\xfa"), parts));
}

TEST_F(LibraryVersionTest, ByteBuiltImages) {
    const std::string plist = zivo::test::macho::VersionPlist("4.2.0.117");
    const auto with = [&](auto change) {
        Image image;
        image.contents = plist;
        change(image);
        return image.build();
    };
    const struct {
        const char* name;
        Bytes bytes;
        bool found;
    } cases[] = {
        {"sound", with([](Image&) {}), true},
        {"after other commands", with([](Image& i) { i.leadingCommands = 3; }), true},
        {"binary property list",
         with([](Image& i) { i.contents = zivo::test::macho::BinaryVersionPlist("4.2.0.117"); }), true},
        {"huge command count, the section first", with([](Image& i) { i.ncmds = 0xFFFFFFFF; }), true},
        {"huge command count, no section", with([](Image& i) {
             i.ncmds = 0xFFFFFFFF;
             i.sizeofcmds = 0xFFFFFFFF;
             i.section = "__text";
         }),
         false},
        {"no commands", with([](Image& i) { i.ncmds = 0; }), false},
        {"32-bit image", with([](Image& i) { i.magic = 0xFEEDFACE; }), false},
        {"big-endian image", with([](Image& i) { i.magic = 0xCFFAEDFE; }), false},
        {"other segment", with([](Image& i) { i.segment = "__DATA"; }), false},
        {"other section", with([](Image& i) { i.section = "__info_plist2"; }), false},
        {"zero-size command", with([](Image& i) { i.segmentCmdsize = 0; }), false},
        {"command of 4 bytes", with([](Image& i) { i.segmentCmdsize = 4; }), false},
        {"command size not a multiple of 8", with([](Image& i) { i.segmentCmdsize = 156; }), false},
        {"command past the file", with([](Image& i) { i.segmentCmdsize = 0x10000; }), false},
        {"command past the size of commands", with([](Image& i) { i.sizeofcmds = 100; }), false},
        {"command smaller than its sections", with([](Image& i) { i.nsects = 2; }), false},
        {"huge section count", with([](Image& i) { i.nsects = 0xFFFFFFFF; }), false},
        {"section offset past the end", with([](Image& i) { i.sectionOffset = 0xFFFFFF00; }), false},
        {"section size past the end", with([](Image& i) { i.sectionSize = 1000000; }), false},
        {"section size wrapping around", with([](Image& i) { i.sectionSize = 0xFFFFFFFFFFFFFF00ULL; }), false},
        {"section size beyond the property-list cap", with([](Image& i) { i.sectionSize = 17ULL << 20; }), false},
        {"empty section", with([](Image& i) { i.contents.clear(); }), false},
        {"not a property list", with([](Image& i) { i.contents = "CFBundleVersion=4.2"; }), false},
        {"array property list",
         with([](Image& i) { i.contents = zivo::test::macho::XmlPlist("<array><string>4.2</string></array>"); }),
         false},
        {"dictionary without the version", with([](Image& i) {
             i.contents = zivo::test::macho::XmlPlist("<dict><key>CFBundleName</key><string>x</string></dict>");
         }),
         false},
        {"version that is no text", with([](Image& i) {
             i.contents = zivo::test::macho::XmlPlist("<dict><key>CFBundleVersion</key><integer>4</integer></dict>");
         }),
         false},
        {"version text holding a zero byte",
         with([](Image& i) { i.contents = zivo::test::macho::VersionPlist(std::string("4.2.0.117\0x", 11)); }), true},
        {"header cut short", Bytes{0xCF, 0xFA, 0xED, 0xFE, 7, 0, 0, 1, 3, 0}, false},
    };
    for (const auto& c : cases) {
        std::vector<int64_t> parts;
        EXPECT_EQ(read(write("image.dylib", c.bytes), parts), c.found) << c.name;
        EXPECT_EQ(parts, c.found ? (std::vector<int64_t>{4, 2, 0, 117, 77}) : (std::vector<int64_t>{0, 0, 0, 0, 77}))
            << c.name;
    }
}

TEST_F(LibraryVersionTest, ByteBuiltUniversalFiles) {
    Image thin;
    thin.contents = zivo::test::macho::VersionPlist("4.2.0.117");
    Image thin32 = thin;
    thin32.magic = 0xFEEDFACE;
    const Bytes sound = zivo::test::macho::Universal({{zivo::test::macho::kCpuX86_64, thin.build()}});
    Bytes offsetPastEnd = sound;
    zivo::test::macho::PutBE32(offsetPastEnd, 16, 0xFFFFFF00);
    Bytes sizePastEnd = sound;
    zivo::test::macho::PutBE32(sizePastEnd, 20, 0xFFFFFFF0);
    // A Java class file: the same magic, then its version numbers and the constant pool.
    const Bytes javaClass = {0xCA, 0xFE, 0xBA, 0xBE, 0x00, 0x00, 0x00, 0x41, 0x00, 0x1D, 0x0A, 0x00, 0x02, 0x00,
                             0x03, 0x07, 0x00, 0x04, 0x0C, 0x00, 0x05, 0x00, 0x06, 0x01, 0x00, 0x10, 0x6A, 0x61};
    const struct {
        const char* name;
        Bytes bytes;
        bool found;
    } cases[] = {
        {"one sound slice", sound, true},
        {"second slice not read",
         zivo::test::macho::Universal(
             {{zivo::test::macho::kCpuI386, thin32.build()}, {zivo::test::macho::kCpuX86_64, thin.build()}}),
         false},
        {"no entries", zivo::test::macho::Universal({{zivo::test::macho::kCpuX86_64, thin.build()}}, 0), false},
        {"more entries than the file holds",
         zivo::test::macho::Universal({{zivo::test::macho::kCpuX86_64, thin.build()}}, 0x10000000), false},
        {"slice offset past the end", offsetPastEnd, false},
        {"slice size past the end", sizePastEnd, false},
        {"Java class file", javaClass, false},
        {"fat header only", Bytes{0xCA, 0xFE, 0xBA, 0xBE, 0, 0, 0, 1}, false},
    };
    for (const auto& c : cases) {
        std::vector<int64_t> parts;
        EXPECT_EQ(read(write("universal.dylib", c.bytes), parts), c.found) << c.name;
        EXPECT_EQ(parts[0], c.found ? 4 : 0) << c.name;
    }

    std::vector<int64_t> parts;
    EXPECT_FALSE(
        read(write("thin32-first.dylib", zivo::test::macho::Universal({{zivo::test::macho::kCpuI386, thin32.build()}})),
             parts));
    EXPECT_TRUE(HasLine(logger, 50, "magic value of dylib not matched feedface"));
}

TEST_F(LibraryVersionTest, FilesThatCannotBeReadAreReported) {
    std::vector<int64_t> parts;
    const std::string missing = folder.at("missing.dylib");
    EXPECT_FALSE(read(missing, parts));
    ASSERT_EQ(logger.lines.size(), 1U);
    EXPECT_EQ(logger.lines[0].level, 50);
    EXPECT_EQ(logger.lines[0].text, "Error Failed open the dylib " + missing + " while getting its version");

    // An empty file, a folder and a FIFO cannot be mapped; the FIFO must not block the caller.
    const std::string fifo = folder.at("pipe");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {folder.file("empty.dylib"), folder.folder("bundle.framework"), fifo}) {
        EXPECT_FALSE(read(path, parts)) << path;
        ASSERT_EQ(logger.lines.size(), 1U) << path;
        EXPECT_EQ(logger.lines[0].text, "Error Failed map the dylib " + path + " while getting its version");
    }
}

TEST_F(LibraryVersionTest, WithoutAHandleTheProcessWideSinkLogs) {
    NorvUtils::SetLogger(nullptr, &logger);
    PackageVersion version;
    EXPECT_FALSE(NorvUtils::FileUtils::GetDynamicLibraryVersion(folder.at("missing"), version));
    NorvUtils::SetLogger(nullptr, nullptr);
    EXPECT_EQ(logger.lines.size(), 1U);
}

}  // namespace
