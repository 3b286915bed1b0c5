// LumoJumpUrlData and SelfUpdateData are only ever written.
#include <gtest/gtest.h>

#include "clients/LumoJumpUrlData.h"
#include "clients/RecordTestSupport.h"
#include "clients/SelfUpdateData.h"

using namespace zivo::test::records;

TEST(LumoJumpUrlData, WritesEveryFieldInOrderEscaped) {
    LumoJumpUrlData jump;
    jump.clientId = "c&";
    jump.redirectURI = "https://h/?a=1&b=<2>";
    jump.scope = "s\"'";
    jump.responseType = "r";
    jump.proxyUserName = "ü";
    jump.proxyPassword = "p<";
    jump.errorHandlingEnabled = "true";
    EXPECT_EQ(jump.toXmlString(),
              "<?xml version=\"1.0\"?><JumpUrlData><clientId>c&amp;</clientId>"
              "<redirectURI>https://h/?a=1&amp;b=&lt;2&gt;</redirectURI><scope>s\"'</scope>"
              "<responseType>r</responseType><proxyUserName>ü</proxyUserName><proxyPassword>p&lt;</proxyPassword>"
              "<errorHandlingEnabled>true</errorHandlingEnabled></JumpUrlData>");
}

TEST(SelfUpdateData, WritesArgumentsInKeyOrder) {
    SelfUpdateData update;
    update.arguments = {{"b", "2"}, {"a", awkward("1")}};
    const std::string written = update.toXmlString();
    EXPECT_EQ(written,
              "<?xml version=\"1.0\"?><SelfUpdateData><arguments>"
              "<argument><key>a</key><value> &amp;&lt;&gt;\"' grüße 日本 1</value></argument>"
              "<argument><key>b</key><value>2</value></argument></arguments></SelfUpdateData>");
    EXPECT_TRUE(reparses(written));
}
