#include "utils/log/LogLines.h"

#include <glib.h>

#include <array>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <string>

namespace NorvUtils {

namespace {

std::atomic<LogLineFunction> gLineFunction{nullptr};

// Formats into `small` when the line fits, else into `large`; the line as text.
const char* formatLine(std::array<char, 1024>& small, std::string& large, const char* format, va_list arguments) {
    va_list again;
    va_copy(again, arguments);
    const int length = std::vsnprintf(small.data(), small.size(), format, arguments);
    const char* line = small.data();
    if (length < 0) {
        line = "";
    } else if (static_cast<std::size_t>(length) >= small.size()) {
        large.resize(static_cast<std::size_t>(length) + 1);
        std::vsnprintf(large.data(), large.size(), format, again);
        large.resize(static_cast<std::size_t>(length));
        line = large.c_str();
    }
    va_end(again);
    return line;
}

}  // namespace

void SetLogLineFunction(LogLineFunction function) noexcept { gLineFunction.store(function, std::memory_order_release); }

LogLineFunction GetLogLineFunction() noexcept { return gLineFunction.load(std::memory_order_acquire); }

void FormatLineForHost(int level, const char* module, const char* component, const char*, const char*,
                       const char* format, ...) {
    const LogLineFunction function = GetLogLineFunction();
    if (!function || !format) return;
    try {
        std::array<char, 1024> small;
        std::string large;
        va_list arguments;
        va_start(arguments, format);
        const char* line = formatLine(small, large, format, arguments);
        va_end(arguments);
        // A line quotes page and file texts: what reaches the host is always valid UTF-8.
        if (g_utf8_validate(line, -1, nullptr)) {
            function(level, module ? module : "", component ? component : "", line);
        } else {
            gchar* valid = g_utf8_make_valid(line, -1);
            function(level, module ? module : "", component ? component : "", valid);
            g_free(valid);
        }
    } catch (...) {
        // Out of memory for a long line: that line is lost, the caller goes on.
    }
}

}  // namespace NorvUtils
