// Bundle folders and their Info.plist, in XML and binary form.
#include <gtest/gtest.h>
#include <plist/plist.h>

#include "utils/files/FileUtils.h"
#include "utils/files/FileUtilsTestSupport.h"

namespace FU = NorvUtils::FileUtils;
using zivo::test::files::TempFolder;

namespace {

std::string XmlPlist(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">" +
           body + "</plist>\n";
}

std::string BinaryPlistWithVersion(const std::string& version) {
    plist_t dict = plist_new_dict();
    plist_dict_set_item(dict, "CFBundleShortVersionString", plist_new_string(version.c_str()));
    char* data = nullptr;
    uint32_t length = 0;
    plist_to_bin(dict, &data, &length);
    std::string bytes(data, length);
    plist_to_bin_free(data);
    plist_free(dict);
    return bytes;
}

TEST(FileUtilsBundles, ApplicationVersionReadsShortVersionString) {
    TempFolder temp;
    struct Case {
        const char* name;
        std::string plist;  // "-": no Info.plist at all
        bool result;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"xml", XmlPlist("<dict><key>CFBundleShortVersionString</key><string>1.2.3</string></dict>"), true, "1.2.3"},
        {"binary", BinaryPlistWithVersion("4.5"), true, "4.5"},
        {"no file", "-", false, "unchanged"},
        {"not a dictionary", XmlPlist("<array><string>1.0</string></array>"), false, "unchanged"},
        {"key missing", XmlPlist("<dict><key>CFBundleVersion</key><string>9</string></dict>"), false, "unchanged"},
        {"not a text", XmlPlist("<dict><key>CFBundleShortVersionString</key><integer>2</integer></dict>"), false,
         "unchanged"},
        {"malformed", "<plist><dict><key>", false, "unchanged"},
        {"empty file", "", false, "unchanged"},
    };
    int index = 0;
    for (const Case& c : cases) {
        const std::string app = temp.folder("App" + std::to_string(index++) + ".app");
        if (c.plist != "-") temp.file(app.substr(temp.path().size() + 1) + "/Contents/Info.plist", c.plist);
        std::string output = "unchanged";
        EXPECT_EQ(FU::getApplicationVersion(app + "/", output), c.result) << c.name;
        EXPECT_EQ(output, c.expected) << c.name;
    }
    std::string output;
    EXPECT_FALSE(FU::getApplicationVersion("", output));
}

TEST(FileUtilsBundles, BundleExecutablePathFindsDeclaredOrImpliedExecutable) {
    TempFolder temp;
    const std::string exe = "<dict><key>CFBundleExecutable</key><string>";
    temp.file("Declared.app/Contents/Info.plist", XmlPlist(exe + "Runner</string></dict>"));
    temp.file("Declared.app/Contents/MacOS/Runner");
    temp.file("Implied.app/Contents/MacOS/Implied");
    temp.file("Shallow.bundle/Info.plist", XmlPlist(exe + "plug</string></dict>"));
    temp.file("Shallow.bundle/plug");
    temp.file("Missing.app/Contents/Info.plist", XmlPlist(exe + "Gone</string></dict>"));
    temp.file("Escaping.app/Contents/Info.plist", XmlPlist(exe + "../../../outside</string></dict>"));
    temp.file("outside");
    struct Case {
        std::string bundle;
        bool result;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {temp.at("Declared.app"), true, temp.at("Declared.app/Contents/MacOS/Runner")},
        {temp.at("Implied.app/"), true, temp.at("Implied.app/Contents/MacOS/Implied")},
        {temp.at("Shallow.bundle"), true, temp.at("Shallow.bundle/plug")},
        {temp.at("Missing.app"), true, ""},
        // The executable must be inside the bundle.
        {temp.at("Escaping.app"), true, ""},
        {temp.at("outside"), false, "unchanged"},
        {temp.at("nothing.app"), false, "unchanged"},
    };
    for (const Case& c : cases) {
        std::string output = "unchanged";
        EXPECT_EQ(FU::GetBundleExecutablePath(c.bundle, output), c.result) << c.bundle;
        EXPECT_EQ(output, c.expected) << c.bundle;
    }
}

}  // namespace
