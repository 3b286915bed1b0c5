// zivo-host's choice of the local configuration file, over a given environment and set of files.
#include "core/LocalConfigPath.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace zivo::host {
namespace {

// The environment and the file check are handed in as functions, so the result does not depend on
// the machine's own variables or files.
TEST(LocalConfigPath, FirstExistingFileOfTheXdgFolders) {
    struct Case {
        const char* what;
        // A variable left out of the map is unset, while one mapped to an empty string is set but
        // empty; the cases need both.
        std::map<std::string, std::string> environment;
        std::set<std::string> files;
        const char* path;
    };
    // The user's folder comes before the system ones, and its path is also the answer when no file
    // exists. For "rel::/a:/b" the relative and the empty entry are skipped and /a wins over /b.
    // With XDG_CONFIG_DIRS set to /a, the existing file under /etc/xdg is not considered, but an
    // empty value brings that default back. Without a home and without a file the answer is an
    // empty path.
    const std::vector<Case> cases = {
        {"nothing exists: the user's file", {{"HOME", "/home/u"}}, {}, "/home/u/.config/zivo/localconfig.xml"},
        {"the user's file first",
         {{"HOME", "/home/u"}},
         {"/home/u/.config/zivo/localconfig.xml", "/etc/xdg/zivo/localconfig.xml"},
         "/home/u/.config/zivo/localconfig.xml"},
        {"system default", {{"HOME", "/home/u"}}, {"/etc/xdg/zivo/localconfig.xml"}, "/etc/xdg/zivo/localconfig.xml"},
        {"XDG_CONFIG_HOME",
         {{"HOME", "/home/u"}, {"XDG_CONFIG_HOME", "/cfg/"}},
         {"/cfg/zivo/localconfig.xml", "/home/u/.config/zivo/localconfig.xml"},
         "/cfg/zivo/localconfig.xml"},
        {"relative XDG_CONFIG_HOME is ignored",
         {{"HOME", "/home/u"}, {"XDG_CONFIG_HOME", "cfg"}},
         {},
         "/home/u/.config/zivo/localconfig.xml"},
        {"XDG_CONFIG_DIRS in order",
         {{"HOME", "/home/u"}, {"XDG_CONFIG_DIRS", "rel::/a:/b"}},
         {"/b/zivo/localconfig.xml", "/a/zivo/localconfig.xml", "/etc/xdg/zivo/localconfig.xml"},
         "/a/zivo/localconfig.xml"},
        {"XDG_CONFIG_DIRS replaces the default",
         {{"HOME", "/home/u"}, {"XDG_CONFIG_DIRS", "/a"}},
         {"/etc/xdg/zivo/localconfig.xml"},
         "/home/u/.config/zivo/localconfig.xml"},
        {"empty XDG_CONFIG_DIRS",
         {{"XDG_CONFIG_DIRS", ""}},
         {"/etc/xdg/zivo/localconfig.xml"},
         "/etc/xdg/zivo/localconfig.xml"},
        {"no home, no file", {}, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Reports an unset variable as nullopt rather than as an empty string, to keep the two
        // apart for the function under test.
        const auto environment = [&](const char* name) -> std::optional<std::string> {
            const auto found = c.environment.find(name);
            if (found == c.environment.end()) return std::nullopt;
            return found->second;
        };
        const auto exists = [&](const std::string& path) { return c.files.count(path) > 0; };
        EXPECT_EQ(findLocalConfigXmlPath(environment, exists), c.path);
    }
}

// The path stands in element text, so its ampersand and angle brackets have to be escaped for the
// reply to stay XML.
TEST(LocalConfigPath, ReplyCarriesThePathEscaped) {
    EXPECT_EQ(localConfigPathReply("/home/a&b/<x>/localconfig.xml"),
              "<data><output>/home/a&amp;b/&lt;x&gt;/localconfig.xml</output></data>");
}

}  // namespace
}  // namespace zivo::host
