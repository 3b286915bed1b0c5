// Log lines for hosts that cannot take a variadic callback (ctypes, Rust, Go, Java, .NET): the
// library formats each line itself and hands the finished text to the host's line function.
#pragma once

#include "utils/log/UtilsLog.h"

namespace NorvUtils {

// The host's line function: (level, module, component, text); the text is NUL-terminated UTF-8,
// valid during the call.
using LogLineFunction = void (*)(int level, const char* module, const char* component, const char* text);

// Stores the line function process-wide; null clears it.
void SetLogLineFunction(LogLineFunction function) noexcept;
LogLineFunction GetLogLineFunction() noexcept;

// A host log function of the variadic kind that formats its line and hands it to the stored line
// function (nothing when none is stored). It stands in for the host's variadic function wherever the
// library keeps one.
void FormatLineForHost(int level, const char* module, const char* component, const char* reserved1,
                       const char* reserved2, const char* format, ...) __attribute__((format(printf, 6, 7)));

}  // namespace NorvUtils
