// Percent-encoding and decoding of URL text and the parameters of a URL's query.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "utils/strings/StringUtils.h"

namespace {

TEST(StringUtilsUrl, EncodesEverythingButTheUnreservedSet) {
    const struct {
        std::string text;
        const char* encoded;
    } cases[] = {
        {"a b/c", "a%20b%2Fc"},
        {"x~y", "x~y"},
        {"AZaz09-_.~!*'()", "AZaz09-_.~!*'()"},
        {":/?#[]@$&+,;= ", "%3A%2F%3F%23%5B%5D%40%24%26%2B%2C%3B%3D%20"},
        {"50%", "50%"},  // partly escaped text is not escaped twice
        {"a%20b", "a%20b"},
        {"caf\xc3\xa9", "caf%C3%A9"},
        {"\xe2\x82\xac\xf0\x9f\x98\x80", "%E2%82%AC%F0%9F%98%80"},
        {"\"<>\\^`{|}", "%22%3C%3E%5C%5E%60%7B%7C%7D"},
        {std::string("a\0b", 3), "a%00b"},
        {"", ""},
    };
    for (const auto& c : cases) {
        std::string text = c.text;
        EXPECT_TRUE(StringUtils::GetURLEncodedString(text)) << c.text;
        EXPECT_EQ(text, c.encoded) << c.text;
    }
}

TEST(StringUtilsUrl, DecodesEscapes) {
    const struct {
        const char* text;
        const char* decoded;
    } cases[] = {
        {"a%20b", "a b"}, {"a+b", "a+b"},     {"", ""}, {"%2f%2F", "//"}, {"caf%C3%A9", "caf\xc3\xa9"},
        {"%25", "%"},     {"plain", "plain"},
    };
    for (const auto& c : cases) {
        std::string text = c.text;
        EXPECT_TRUE(StringUtils::GetURLDecodedString(text)) << c.text;
        EXPECT_EQ(text, c.decoded) << c.text;
    }
}

TEST(StringUtilsUrl, InvalidTextIsRefusedUnchanged) {
    const char* notUtf8[] = {"\xff", "caf\xc3", "\xc0\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80"};
    for (const char* raw : notUtf8) {
        std::string text = raw;
        EXPECT_FALSE(StringUtils::GetURLEncodedString(text));
        EXPECT_EQ(text, raw);
    }
    const char* badEscapes[] = {"%", "%2", "a%zz", "%g0", "%C3", "%C0%AF", "%FF", "100%"};
    for (const char* raw : badEscapes) {
        std::string text = raw;
        EXPECT_FALSE(StringUtils::GetURLDecodedString(text)) << raw;
        EXPECT_EQ(text, raw);
    }
}

TEST(StringUtilsUrl, EncodingRoundTrips) {
    const std::string texts[] = {"a b/c?d=e&f", "\xc3\xa9t\xc3\xa9 \xe2\x82\xac", "~!*'()", "\xf0\x9f\x98\x80/x"};
    for (const std::string& original : texts) {
        std::string text = original;
        ASSERT_TRUE(StringUtils::GetURLEncodedString(text));
        ASSERT_TRUE(StringUtils::GetURLDecodedString(text));
        EXPECT_EQ(text, original);
    }
}

TEST(StringUtilsUrl, QueryParametersAreTakenAsTheyAre) {
    std::map<std::string, std::string> params{{"a", "old"}, {"z", "26"}};
    EXPECT_TRUE(StringUtils::GetURLQueryParamsList("page?a=1&b=2&c&d=x=y", params));
    EXPECT_EQ(params, (std::map<std::string, std::string>{{"a", "1"}, {"b", "2"}, {"d", "x"}, {"z", "26"}}));

    params.clear();
    EXPECT_TRUE(StringUtils::GetURLQueryParamsList("http://h/p?q=a%20b&e=&f=1#frag?x=2", params));
    EXPECT_EQ(params, (std::map<std::string, std::string>{{"q", "a%20b"}, {"e", ""}, {"f", "1#frag?x"}}));

    params.clear();
    EXPECT_TRUE(StringUtils::GetURLQueryParamsList("http://h/p?k=1&k=2", params));
    EXPECT_EQ(params["k"], "2");

    params.clear();
    EXPECT_TRUE(StringUtils::GetURLQueryParamsList("page", params));
    EXPECT_TRUE(params.empty());
    EXPECT_FALSE(StringUtils::GetURLQueryParamsList("", params));
    EXPECT_TRUE(params.empty());
}

}  // namespace
