// The texts the library writes into the bridge's scripts.
#include "htmlview/bridge/BridgeScripts.h"

#include <gtest/gtest.h>

#include <string>

namespace zivo::bridge {
namespace {

// Quotes, backslashes and control characters are escaped so that none can end or break the
// literal. U+2028 and U+2029 are too, because older JavaScript treats them as line ends inside a
// string. Other UTF-8 passes through as it is.
TEST(BridgeScripts, JavaScriptStringLiterals) {
    const struct {
        std::string text;
        const char* literal;
    } rows[] = {
        {"JSObject", "\"JSObject\""},
        {"a\"b\\c", "\"a\\\"b\\\\c\""},
        {"line\nbreak\t", "\"line\\u000abreak\\u0009\""},
        {"</script>", "\"</script>\""},
        {"\xe2\x80\xa8|\xe2\x80\xa9|\xc3\xa9", "\"\\u2028|\\u2029|\xc3\xa9\""},
        {std::string("nul\0", 4), "\"nul\\u0000\""},
    };
    for (const auto& r : rows) EXPECT_EQ(JavaScriptStringLiteral(r.text), r.literal) << r.literal;
}

}  // namespace
}  // namespace zivo::bridge
