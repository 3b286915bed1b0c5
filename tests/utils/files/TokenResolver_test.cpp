// Path tokens, resolved in a sandbox: the system root and HOME inside a temporary folder.
#include <gtest/gtest.h>

#include <filesystem>

#include "utils/files/FolderSandbox.h"
#include "utils/files/KnownFolders.h"
#include "utils/files/TokenResolver.h"

namespace FU = NorvUtils::FileUtils;
using NorvUtils::TokenResolver;
using zivo::test::files::FolderSandbox;

namespace {

class TokenResolverTest : public ::testing::Test {
protected:
    std::string system(const std::string& path) const { return sandbox.systemRoot + path; }
    FolderSandbox sandbox;
};

TEST_F(TokenResolverTest, ResolvesBuiltInTokensInsideText) {
    struct Case {
        std::string text;
        std::string expected;
    };
    const std::string share = system("/usr/local/share");
    const std::vector<Case> cases = {
        {"[Library]/Fonts/x", share + "/Fonts/x"},
        {"[FontsFolder]", share + "/fonts"},
        {"[Unknown]/x", "[Unknown]/x"},
        {"a/[Temp]/b", "a//tmp/b"},
        {"no tokens", "no tokens"},
        {"a]b", "a]b"},
        {"]", "]"},
        {"[]", "[]"},
        {"[KestroCommon]/x", share + "/Kestro/x"},
        {"[SharedApplicationData]", share},
        {"[Utilities]", system("/opt/Utilities")},
        {"[KestroProgramFiles]", system("/opt")},
        {"[SharedDocuments]/[Temp]", system("/home") + "//tmp"},
        {"[LibraryPreferences]", system("/etc/xdg")},
        {"[InternetPlugins]", share + "/Internet Plug-Ins"},
        {"[ScriptingAdditions]", share + "/ScriptingAdditions"},
        {"[ColorSyncProfiles]", share + "/ColorSync"},
        {"[[Temp]]", "[/tmp]"},
        {"[temp]", "[temp]"},
        {"[UserHome]", sandbox.home},
        {"[UserDocuments]", sandbox.home + "/Documents"},
        {"[UserCommon]/x", sandbox.home + "/.local/share/x"},
        {"[UserPreferences]", sandbox.home + "/.config"},
        {"[UserInternetPlugins]", sandbox.home + "/.local/share/Internet Plug-Ins"},
    };
    for (const Case& c : cases) {
        TokenResolver resolver(false, '[', ']');
        EXPECT_EQ(resolver.ResolveToken(c.text), c.expected) << c.text;
    }
    // Naming a folder never creates it.
    EXPECT_FALSE(std::filesystem::exists(system("/opt")));
    EXPECT_FALSE(std::filesystem::exists(sandbox.home + "/Documents"));
}

TEST_F(TokenResolverTest, MakersCommonTokenMatchesTheKnownFolder) {
    sandbox.environment.set("XDG_DATA_DIRS", "/data/first:/data/second");
    std::string folder;
    ASSERT_TRUE(FU::GetDirectoryPath(FU::PATH_TYPE_KESTRO_COMMON, folder));
    std::string resolved;
    ASSERT_TRUE(FU::ResolveToken("[KestroCommon]/x", resolved));
    EXPECT_EQ(resolved, folder + "/x");
}

TEST_F(TokenResolverTest, CacheHoldsResolvedValuesAndAddedTokensWin) {
    TokenResolver resolver(false, '[', ']');
    std::string value;
    ASSERT_TRUE(resolver.GetTokenValue("KestroCommon", value));
    EXPECT_EQ(value, "[Common]/Kestro");  // as computed
    ASSERT_TRUE(resolver.GetTokenValue("KestroCommon", value));
    EXPECT_EQ(value, system("/usr/local/share/Kestro"));  // as cached

    resolver.AddTokenValue("Temp", "/custom/[Missing]");
    EXPECT_EQ(resolver.ResolveToken("[Temp]/x"), "/custom/[Missing]/x");
    resolver.AddTokenValue("Base", "[Temp]/base");
    EXPECT_TRUE(resolver.GetTokenValue("Base", value));
    EXPECT_EQ(value, "/custom/[Missing]/base");

    value = "kept";
    EXPECT_FALSE(resolver.GetTokenValue("Unknown", value));
    EXPECT_FALSE(resolver.ComputeTokenValue("Unknown", value));
    EXPECT_EQ(value, "");
}

TEST_F(TokenResolverTest, SelfReferencingTokenStopsAtTheStepBudget) {
    TokenResolver resolver(false, '[', ']');
    resolver.AddTokenValue("Loop", "[Loop]x");
    EXPECT_EQ(resolver.ResolveToken("[Loop]"), "[Loop]" + std::string(30, 'x'));
}

TEST_F(TokenResolverTest, OtherBracketCharacters) {
    TokenResolver resolver(true, '{', '}');
    EXPECT_EQ(resolver.ResolveToken("{Temp}/[Temp]"), "/tmp/[Temp]");
}

TEST_F(TokenResolverTest, FileUtilsResolveTokenFailsOnlyForAnEmptyResult) {
    std::string result = "kept";
    EXPECT_TRUE(FU::ResolveToken("[Unknown]", result));
    EXPECT_EQ(result, "[Unknown]");
    EXPECT_FALSE(FU::ResolveToken("", result));
    EXPECT_EQ(result, "");
    TokenResolver resolver(false, '[', ']');
    resolver.AddTokenValue("Empty", "");
    EXPECT_EQ(resolver.ResolveToken("[Empty]"), "");
}

}  // namespace
