// Pointers as text and back, and random identifiers.
#include <uuid/uuid.h>
#include <charconv>
#include <limits>

#include "utils/strings/NumberParsing.h"
#include "utils/strings/StringUtils.h"

namespace strings = zivo::utils::strings;

namespace StringUtils {

bool PtrToNativeStr(const void* ptr, std::string& out, NorvUtils::Logger*) {
    try {
        // Spelled out rather than "%p": glibc prints a null pointer as "(nil)".
        char buffer[2 + 2 * sizeof(uintptr_t)] = {'0', 'x'};
        const auto result = std::to_chars(buffer + 2, buffer + sizeof(buffer), reinterpret_cast<uintptr_t>(ptr), 16);
        out.assign(buffer, result.ptr);
        return true;
    } catch (...) {
        return false;
    }
}

void* NativeStrToPtr(const std::string& text, NorvUtils::Logger*) noexcept {
    if (strings::hasHexPrefix(text)) {
        std::size_t digits = 0;
        bool overflow = false;
        const uint64_t value =
            strings::readHexAfterPrefix(text, std::numeric_limits<uintptr_t>::max(), digits, overflow);
        if (digits == 0 || overflow) {
            return nullptr;
        }
        return reinterpret_cast<void*>(static_cast<uintptr_t>(value));
    }
    // Plain decimal handles; negative values wrap the way a cast of the signed number does.
    return reinterpret_cast<void*>(static_cast<uintptr_t>(static_cast<intptr_t>(strings::readDecimal(text))));
}

bool GUIDString(std::string& out, NorvUtils::Logger*) {
    try {
        uuid_t id;
        uuid_generate_random(id);
        char text[37];  // 36 characters and the terminator
        uuid_unparse_upper(id, text);
        out.assign(text, 36);
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace StringUtils
