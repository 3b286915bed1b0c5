// Base64 encoding and decoding of byte buffers, and the short URL-safe form of identifiers.
#include <cstring>
#include <iterator>
#include <limits>
#include <memory>

#include "utils/strings/NumberParsing.h"
#include "utils/strings/StringUtils.h"

namespace strings = zivo::utils::strings;

namespace StringUtils {

namespace {

constexpr const char* kComponent = "StringUtils";

// Decodes the zero-terminated text into bytes; false (with the library's warning) when it is malformed.
bool DecodeText(const char* text, int32_t length, std::string& bytes, NorvUtils::Logger* logger) {
    if (text == nullptr || length == 0) {
        NORV_UTILS_LOG(logger, NorvUtils::kLogWarning, kComponent, "Invalid arguments to utilDecodeBase64Data.");
        return false;
    }
    bool success = false;
    Base64Decode(text, text + std::strlen(text), std::back_inserter(bytes), success);
    if (!success) {
        NORV_UTILS_LOG(logger, NorvUtils::kLogWarning, kComponent, "Failed to decode from base 64.");
        return false;
    }
    return true;
}

}  // namespace

bool EncodeDataInBase64(const void* data, int32_t length, std::string& out, NorvUtils::Logger* logger) {
    if (data == nullptr || length <= 0) {
        NORV_UTILS_LOG(logger, NorvUtils::kLogWarning, kComponent, "Invalid arguments to utilEncodeDataInBase64.");
        return false;
    }
    try {
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        std::string encoded;
        encoded.reserve((static_cast<std::size_t>(length) + 2) / 3 * 4);
        Base64Encode(bytes, bytes + length, std::back_inserter(encoded));
        out += encoded;
        return true;
    } catch (...) {
        return false;
    }
}

bool DecodeBase64Data(const char* text, int32_t length, std::string& out, NorvUtils::Logger* logger) {
    try {
        std::string bytes;
        if (!DecodeText(text, length, bytes, logger)) return false;
        out.swap(bytes);
        return true;
    } catch (...) {
        return false;
    }
}

bool DecodeBase64Data(const char* text, int32_t length, std::uint8_t** data, int32_t& size, NorvUtils::Logger* logger) {
    try {
        std::string bytes;
        if (!DecodeText(text, length, bytes, logger)) return false;
        if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int32_t>::max())) return false;
        if (data != nullptr && !bytes.empty()) {
            auto array = std::make_unique<std::uint8_t[]>(bytes.size());
            std::memcpy(array.get(), bytes.data(), bytes.size());
            *data = array.release();
        }
        size = static_cast<int32_t>(bytes.size());
        return true;
    } catch (...) {
        return false;
    }
}

bool GUIDToBase64(std::string& guid, NorvUtils::Logger* logger) {
    try {
        std::string digits;
        for (const char c : guid) {
            if (c != '{' && c != '}' && c != '-') digits += c;
        }
        // Exactly the 16 bytes of an identifier; anything else would cut or invent characters.
        bool valid = digits.size() == 32;
        std::uint8_t bytes[16] = {};
        for (std::size_t i = 0; valid && i < 16; ++i) {
            const int high = strings::hexValue(digits[2 * i]);
            const int low = strings::hexValue(digits[2 * i + 1]);
            valid = high >= 0 && low >= 0;
            bytes[i] = static_cast<std::uint8_t>(high * 16 + low);
        }
        std::string encoded;
        if (!valid || !EncodeDataInBase64(bytes, sizeof bytes, encoded)) {
            NORV_UTILS_LOG(logger, NorvUtils::kLogWarning, kComponent, "Failed to convert GUID to Base64");
            return false;
        }
        Replace(encoded, "/", "_");
        Replace(encoded, "+", "-");
        encoded.resize(encoded.size() - 2);  // the "==" that 16 bytes end with
        guid.swap(encoded);
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace StringUtils
