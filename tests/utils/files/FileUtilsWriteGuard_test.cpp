// CheckFileType, the write guard and the atomic writes that use it (files and XML documents).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "utils/files/FileOperations.h"
#include "utils/files/FileUtilsTestSupport.h"
#include "utils/xml/XMLParser2.h"

namespace FU = NorvUtils::FileUtils;
using zivo::test::files::ReadText;
using zivo::test::files::TempFolder;

namespace {

bool IsLink(const std::string& path) { return std::filesystem::is_symlink(path); }

mode_t ModeOf(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

TEST(FileUtilsCheckFileType, ClassifiesLinksParentsAndHardLinks) {
    TempFolder temp;
    temp.file("dir/file", "x");
    temp.link("dirLink", temp.at("dir"));
    temp.link("fileLink", temp.at("dir/file"));
    temp.file("hard/one", "x");
    std::filesystem::create_hard_link(temp.at("hard/one"), temp.at("hard/two"));
    struct Case {
        std::string path;
        bool ancestors, hardLinks;
        int expected;
    };
    const std::vector<Case> cases = {
        {temp.at("dir/file"), true, true, FU::FILE_TYPE_NORMAL},
        {temp.at("fileLink"), false, false, FU::FILE_TYPE_SYMLINK},
        {temp.at("dirLink"), true, true, FU::FILE_TYPE_SYMLINK},
        {temp.at("dirLink/file"), true, false, FU::FILE_TYPE_SYMLINKED_PARENT},
        {temp.at("dirLink/missing/deeper"), true, false, FU::FILE_TYPE_SYMLINKED_PARENT},
        {temp.at("dirLink/file"), false, false, FU::FILE_TYPE_NORMAL},
        {temp.at("hard/one"), true, true, FU::FILE_TYPE_HARDLINK},
        {temp.at("hard/one"), true, false, FU::FILE_TYPE_NORMAL},
        {temp.at("dir"), false, true, FU::FILE_TYPE_NORMAL},  // a folder's link count is no hard link
        {"/var/x", true, false, FU::FILE_TYPE_NORMAL},
        {"relative/name", true, false, FU::FILE_TYPE_NORMAL},
        {"", true, true, FU::FILE_TYPE_NORMAL},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FU::CheckFileType(c.path, c.ancestors, c.hardLinks), c.expected)
            << c.path << " ancestors=" << c.ancestors << " hardLinks=" << c.hardLinks;
    }
}

TEST(FileUtilsCheckFileType, SystemLinksBelowVarAreStopPoints) {
    if (!IsLink("/var/run")) GTEST_SKIP() << "/var/run is not a link here";
    EXPECT_EQ(FU::CheckFileType("/var/run/zivo-test.pid", true, false), FU::FILE_TYPE_NORMAL);
}

class WriteGuard : public ::testing::Test {
protected:
    // Every way of writing a file that goes through the guard.
    static bool WriteFile(const std::string& path, const std::string& content, bool skipGuard) {
        return FU::CreateFileWithContentAtPath(path, content, nullptr, skipGuard);
    }
    static bool WriteBytes(const std::string& path, const std::string& content, bool skipGuard) {
        return FU::CreateFileWithContentAtPath(path, std::vector<std::uint8_t>(content.begin(), content.end()), nullptr,
                                               skipGuard);
    }
    static bool WriteXml(const std::string& path, const std::string& content, bool skipGuard) {
        NorvUtils::XMLParser2 document;
        if (!document.initWithXMLString("<r>" + content + "</r>")) return false;
        return document.writeXMLToFilePathInUTF8(path, skipGuard);
    }
    using Writer = bool (*)(const std::string&, const std::string&, bool);
    const std::vector<Writer> writers = {&WriteFile, &WriteBytes, &WriteXml};

    TempFolder temp;
};

TEST_F(WriteGuard, LinkAtTargetIsReplacedNeverWrittenThrough) {
    for (std::size_t i = 0; i < writers.size(); ++i) {
        const std::string target = temp.file("target" + std::to_string(i), "original");
        const std::string link = temp.link("link" + std::to_string(i), target);
        const std::string dangling = temp.link("dangling" + std::to_string(i), temp.at("absent" + std::to_string(i)));
        for (bool skipGuard : {false, true}) {
            EXPECT_TRUE(writers[i](link, "new", skipGuard)) << i;
            EXPECT_FALSE(IsLink(link)) << i;
            EXPECT_NE(ReadText(link).find("new"), std::string::npos) << i;
            EXPECT_EQ(ReadText(target), "original") << i;
            std::filesystem::remove(link);
            std::filesystem::create_symlink(target, link);
        }
        EXPECT_TRUE(writers[i](dangling, "new", false)) << i;
        EXPECT_FALSE(IsLink(dangling)) << i;
        EXPECT_FALSE(std::filesystem::exists(temp.at("absent" + std::to_string(i)))) << i;
    }
}

TEST_F(WriteGuard, LinkAmongTheParentsRefusesTheWrite) {
    temp.folder("real");
    const std::string linked = temp.link("linked", temp.at("real"));
    for (std::size_t i = 0; i < writers.size(); ++i) {
        const std::string name = "f" + std::to_string(i);
        EXPECT_FALSE(writers[i](linked + "/" + name, "new", false)) << i;
        EXPECT_FALSE(std::filesystem::exists(temp.at("real/" + name))) << i;
        EXPECT_TRUE(writers[i](linked + "/" + name, "new", true)) << i;  // the caller's choice
        EXPECT_TRUE(std::filesystem::exists(temp.at("real/" + name))) << i;
    }
}

TEST_F(WriteGuard, InvalidTargetsFail) {
    temp.folder("folder");
    for (std::size_t i = 0; i < writers.size(); ++i) {
        EXPECT_FALSE(writers[i]("", "x", false)) << i;
        EXPECT_FALSE(writers[i](temp.at("missing/file"), "x", false)) << i;
        EXPECT_FALSE(writers[i](temp.at("folder"), "x", false)) << i;
        EXPECT_FALSE(writers[i](temp.at("folder/"), "x", false)) << i;
    }
    // No temporary file left behind.
    EXPECT_TRUE(std::filesystem::is_empty(temp.at("folder")));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temp.path()), {}), 1);
}

TEST(FileUtilsAtomicWrite, ReplacesContentKeepingTheMode) {
    TempFolder temp;
    const std::string file = temp.file("settings.conf", "old content that is longer");
    ASSERT_EQ(chmod(file.c_str(), 0640), 0);
    EXPECT_TRUE(FU::CreateFileWithContentAtPath(file, std::string("new")));
    EXPECT_EQ(ReadText(file), "new");
    EXPECT_EQ(ModeOf(file), 0640u);

    const mode_t mask = umask(022);
    umask(mask);
    const std::string fresh = temp.at("fresh.bin");
    const std::string bytes("a\0b", 3);
    EXPECT_TRUE(FU::CreateFileWithContentAtPath(fresh, std::vector<std::uint8_t>(bytes.begin(), bytes.end())));
    EXPECT_EQ(ReadText(fresh), bytes);
    EXPECT_EQ(ModeOf(fresh), 0666u & ~mask);
    EXPECT_TRUE(FU::CreateFileWithContentAtPath(temp.at("empty"), std::string()));
    EXPECT_EQ(std::filesystem::file_size(temp.at("empty")), 0u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temp.path()), {}), 3);
}

TEST(XMLParser2File, WritesTheIndentedForm) {
    TempFolder temp;
    NorvUtils::XMLParser2 document;
    ASSERT_TRUE(
        document.initWithXMLString("<root a=\"1\"><name>text</name><empty/><list><item>x</item></list></root>"));
    const std::string path = temp.at("doc.xml");
    ASSERT_TRUE(document.writeXMLToFilePathInUTF8(path));
    EXPECT_EQ(ReadText(path),
              "<?xml version=\"1.0\"?>\n"
              "<root a=\"1\">\n"
              "\t<name>text</name>\n"
              "\t<empty />\n"
              "\t<list>\n"
              "\t\t<item>x</item>\n"
              "\t</list>\n"
              "</root>\n");
    EXPECT_FALSE(document.writeXMLToFilePathInUTF8(""));
}

}  // namespace
