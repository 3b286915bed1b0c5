// Numbers to text and back. Formatting and parsing are done by hand (to_chars and digit loops) so the
// results never depend on the process locale and out-of-range input saturates instead of being
// undefined.
#include <charconv>
#include <limits>
#include <string_view>

#include "utils/strings/NumberParsing.h"
#include "utils/strings/StringUtils.h"

namespace strings = zivo::utils::strings;

namespace StringUtils {

namespace {

using strings::kLongMax;
using strings::readDecimal;

int32_t toInt32(int64_t value) noexcept {
    if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

template <typename Int>
std::string integerText(Int value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    return std::string(buffer, result.ptr);
}

template <typename Int>
bool integerText(Int value, std::string& out) noexcept {
    try {
        out = integerText(value);
        return true;
    } catch (...) {
        return false;
    }
}

template <typename Int>
std::string integerTextOrEmpty(Int value) noexcept {
    try {
        return integerText(value);
    } catch (...) {
        return {};
    }
}

}  // namespace

bool IntToNativeString(int32_t value, std::string& out, NorvUtils::Logger*) { return integerText(value, out); }

std::string IntToNativeString(int32_t value) { return integerTextOrEmpty(value); }

std::string IntToUTF8(int32_t value) { return integerTextOrEmpty(value); }

std::string LongToUTF8(int64_t value) { return integerTextOrEmpty(value); }

bool LongToNativeString(int64_t value, std::string& out) { return integerText(value, out); }

bool DoubleToNativeString(double value, std::string& out) {
    try {
        // The widest fixed form (about 1.8e308 with six decimals) needs well under 400 bytes.
        char buffer[512];
        const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::fixed, 6);
        if (result.ec != std::errc()) {
            return false;
        }
        out.assign(buffer, result.ptr);
        return true;
    } catch (...) {
        return false;
    }
}

int32_t NativeStringToInt(const std::string& text, NorvUtils::Logger*) noexcept { return toInt32(readDecimal(text)); }

int32_t UTF8ToInt(const std::string& text, NorvUtils::Logger*) noexcept { return toInt32(readDecimal(text)); }

int64_t UTF8ToLong(const std::string& text, NorvUtils::Logger*) noexcept { return readDecimal(text); }

int64_t NativeStringToLong(const std::string& text, NorvUtils::Logger*) noexcept {
    if (text.empty()) {
        return 0;
    }
    if (strings::hasHexPrefix(text)) {
        std::size_t digits = 0;
        bool overflow = false;
        const uint64_t value = strings::readHexAfterPrefix(text, static_cast<uint64_t>(kLongMax), digits, overflow);
        return overflow ? kLongMax : static_cast<int64_t>(value);
    }
    return readDecimal(text);
}

}  // namespace StringUtils
