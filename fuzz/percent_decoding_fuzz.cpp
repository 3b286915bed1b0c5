// Percent-decoding and -encoding of arbitrary text, and query splitting: no crash, a refusal leaves the
// text unchanged, and text without "%" survives encoding and decoding unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

#include "utils/strings/StringUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::string decoded = input;
    if (!StringUtils::GetURLDecodedString(decoded) && decoded != input) std::abort();

    std::string encoded = input;
    if (StringUtils::GetURLEncodedString(encoded)) {
        if (input.find('%') == std::string::npos) {
            std::string back = encoded;
            if (!StringUtils::GetURLDecodedString(back) || back != input) std::abort();
        }
    } else if (encoded != input) {
        std::abort();
    }

    std::map<std::string, std::string> params;
    (void)StringUtils::GetURLQueryParamsList(input, params);
    return 0;
}
