// Splitting a URL for the redirection lookup and rewriting it by the redirection table.
#include "clients/LocalConfigUrlsInternal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zivo::clients {
namespace {

TEST(LocalConfigUrls, SplitsSchemeAndHost) {
    struct Case {
        const char* url;
        const char* protocol;
        const char* host;
    };
    const std::vector<Case> cases = {
        {"https://alpha/x", "https://", "alpha"},
        {"https://h:1/x", "https://", "h:1"},
        {"host:8080/p", "http://", "host:8080"},
        {"https://alpha?x=1", "https://", "alpha?x=1"},  // a query without "/" stays with the host
        {"https://alpha", "https://", "alpha"},
        {"file:///etc/x", "file://", ""},
        {"a://b://c/d", "a://", "b:"},
        {"/path/only", "http://", ""},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(ProtocolFromUrl(c.url), c.protocol);
        EXPECT_EQ(HostWithPortFromUrl(c.url), c.host);
    }
}

TEST(LocalConfigUrls, RedirectsByAddressOriginOrHost) {
    const RedirectionTable table = {
        {"https://alpha/app", "https://beta/app"},
        {"https://origin", "https://beta:8443"},
        {"alpha", "gamma"},
        {"a", "b"},
        {"h:1", "k:2"},
        {"http://plain:8080", "http://moved"},
    };
    struct Case {
        const char* url;
        const char* redirected;
    };
    const std::vector<Case> cases = {
        {"https://alpha/app", "https://beta/app"},
        {"https://alpha/app?x=1", "https://beta/app?x=1"},
        {"https://origin/p/q?z", "https://beta:8443/p/q?z"},
        {"https://origin?q", "https://beta:8443?q"},  // the address before "?" matches exactly
        {"https://origin/x?next=https://origin/", "https://beta:8443/x?next=https://beta:8443/"},
        {"https://alpha/alpha/", "https://gamma/gamma/"},
        {"https://alpha/x?next=https://alpha/", "https://gamma/x?next=https://gamma/"},
        {"https://alpha/alphabet/alpha.com/my-alpha/alpha_1/alpha",
         "https://gamma/alphabet/alpha.com/my-alpha/alpha_1/gamma"},
        {"https://a/data", "https://b/data"},
        {"https://a/a.b/a", "https://b/a.b/b"},
        {"https://a/caf\xc3\xa9"
         "a/",
         "https://b/caf\xc3\xa9"
         "a/"},  // no character is split
        {"ftp://h:1/h:1/x", "ftp://k:2/k:2/x"},
        {"http://plain:8080/p", "http://moved/p"},
        {"plain:8080/p", "plain:8080/p"},  // its origin key "http://plain:8080" matches, but is not in the URL
        {"https://other/app", "https://other/app"},
        {"https://alphax/", "https://alphax/"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RedirectUrl(table, c.url), c.redirected) << c.url;
    }
    // With an empty table the URL comes back as it was.
    EXPECT_EQ(RedirectUrl({}, "https://alpha/"), "https://alpha/");
}

TEST(LocalConfigUrls, ReplacesWholeTokensOnly) {
    struct Case {
        const char* text;
        const char* key;
        const char* target;
        const char* result;
    };
    // A match counts if it is not part of a longer run of token characters. In "aaa/aa" the key
    // "aa" therefore matches just the last part, and "-" is replaced between slashes but not
    // between letters. An empty target deletes the token, and an empty key changes nothing.
    const std::vector<Case> cases = {
        {"a", "a", "b", "b"},           {"aa", "a", "b", "aa"},
        {"a/a", "a", "a/a", "a/a/a/a"},  // inserted targets are not searched again
        {"x:x", "x", "", ":"},          {"a-b", "-", "+", "a-b"},
        {"/-/", "-", "+", "/+/"},       {"abc", "", "z", "abc"},
        {"aaa/aa", "aa", "b", "aaa/b"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReplaceWholeTokens(c.text, c.key, c.target), c.result) << c.text << " / " << c.key;
    }
}

}  // namespace
}  // namespace zivo::clients
