/*
 * Checks how proxy credentials are taken from an XML document, by loading it into a record that
 * already holds a user name and a password and comparing both fields afterwards.
 */
#include <gtest/gtest.h>

#include "clients/ProxyCredentials.h"

TEST(ProxyCredentialsRecord, InitWithXml) {
    struct Case {
        const char* xml;
        bool result;
        const char* userName;
        const char* password;
    };
    // An element that is present replaces its field, even with an empty text, while a missing one
    // leaves the old value. The credentials element must be the root, so the same element inside a
    // reply is refused.
    const Case cases[] = {
        {"<proxy-preferences><proxy-user>u&amp;1</proxy-user><proxy-password>p&lt;ü</proxy-password>"
         "</proxy-preferences>",
         true, "u&1", "p<ü"},
        {"<proxy-preferences><proxy-user>u</proxy-user></proxy-preferences>", true, "u", "old-password"},
        {"<proxy-preferences><proxy-user></proxy-user></proxy-preferences>", true, "", "old-password"},
        {"<proxy-preferences/>", true, "old-user", "old-password"},
        // Anything but the credentials document is a failure that changes nothing.
        {"", false, "old-user", "old-password"},
        {"<proxy-preferences><proxy-user>u</proxy-user>", false, "old-user", "old-password"},
        {"<error/>", false, "old-user", "old-password"},
        {"<reply><proxy-preferences><proxy-user>u</proxy-user></proxy-preferences></reply>", false, "old-user",
         "old-password"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        // A fresh record per case keeps one result from leaking into the next.
        ProxyCredentials credentials;
        credentials.userName = "old-user";
        credentials.password = "old-password";
        EXPECT_EQ(credentials.initWithXml(c.xml), c.result);
        EXPECT_EQ(credentials.userName, c.userName);
        EXPECT_EQ(credentials.password, c.password);
    }
}
