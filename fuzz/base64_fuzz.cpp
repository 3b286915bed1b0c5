// Base64 decoding of arbitrary text: a result or a clean refusal; what decodes must encode and decode
// back to the same bytes, and the array form must agree with the string form.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "utils/strings/StringUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);  // decoded up to its first zero
    std::string decoded;
    const bool ok = StringUtils::DecodeBase64Data(text.c_str(), 1, decoded);

    uint8_t* array = nullptr;
    int32_t arraySize = -1;
    const bool arrayOk = StringUtils::DecodeBase64Data(text.c_str(), 1, &array, arraySize);
    const std::unique_ptr<uint8_t[]> owner(array);
    if (ok != arrayOk) std::abort();
    if (ok && (static_cast<size_t>(arraySize) != decoded.size() ||
               (arraySize > 0 && std::string(reinterpret_cast<char*>(array), decoded.size()) != decoded))) {
        std::abort();
    }

    if (ok && !decoded.empty()) {
        std::string encoded;
        std::string again;
        if (!StringUtils::EncodeDataInBase64(decoded.data(), static_cast<int32_t>(decoded.size()), encoded) ||
            !StringUtils::DecodeBase64Data(encoded.c_str(), 1, again) || again != decoded) {
            std::abort();
        }
    }

    std::string guid = text;
    if (StringUtils::GUIDToBase64(guid) && guid.size() != 22) std::abort();
    return 0;
}
