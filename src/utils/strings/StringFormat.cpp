// printf-style formatting, error-number texts and copies into fixed buffers.
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "utils/strings/StringUtils.h"

namespace StringUtils {

namespace {
constexpr const char* kComponent = "StringUtils";
constexpr std::size_t kFormatBufferSize = 4096;
}  // namespace

std::string StdStringFromStringWithFormat(const char* format, ...) {
    if (!format) {
        return {};
    }
    char buffer[kFormatBufferSize];
    va_list args;
    va_start(args, format);
    const int written = std::vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    if (written < 0) {
        return {};
    }
    try {
        return std::string(buffer);
    } catch (...) {
        return {};
    }
}

std::string GetLastErrorString(int32_t errorNumber) {
    // errno first, before anything below can change it.
    const int current = errno;
    const int number = errorNumber == -1 ? current : errorNumber;
    try {
        char buffer[256];
        // GNU strerror_r: thread-safe, returns either buffer or a static text.
        const char* description = strerror_r(number, buffer, sizeof(buffer));
        std::string text = "Error ";
        text += std::to_string(number);
        text += ' ';
        text += description ? description : "";
        return text;
    } catch (...) {
        return {};
    }
}

bool StringCopy(char* dst, int64_t dstSize, const char* src, int64_t srcSize, NorvUtils::Logger* logger) noexcept {
    if (!dst || !src) {
        NORV_UTILS_LOG(logger, NorvUtils::kLogWarning, kComponent, "srcPtr or dstPtr is NULL");
        return false;
    }
    // A negative size is no more usable than a zero one.
    if (dstSize <= 0 || srcSize <= 0) {
        NORV_UTILS_LOG(logger, NorvUtils::kLogWarning, kComponent, "destination or source length is zero");
        return false;
    }
    const auto capacity = static_cast<std::size_t>(dstSize);
    // strnlen stops at the buffer size: whether the source fits needs no more than that.
    const std::size_t length = strnlen(src, capacity);
    const std::size_t copied = length < capacity ? length : capacity - 1;
    std::memmove(dst, src, copied);
    dst[copied] = '\0';
    if (length < capacity) {
        return true;
    }
    NORV_UTILS_LOG(logger, NorvUtils::kLogWarning, kComponent,
                   "Failed to Copy SrcStr to DestStr, error: destination buffer is small");
    return false;
}

}  // namespace StringUtils
