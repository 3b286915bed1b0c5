// Stateless text helpers used across the library: conversions between text, numbers, pointers and
// identifiers, and the trimming, splitting, joining, replacing and quoting of byte strings.
// All text is UTF-8, which is also the native encoding here, so the Native and UTF8 twins agree.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "ZivoExport.h"
#include "utils/log/UtilsLog.h"

namespace StringUtils {

// ---- Encoding conversions -------------------------------------------------------------------

// Copies the source; a null source leaves the output empty and reports false.
ZIVO_EXPORT bool NativeToUTF8(const char* src, std::string& out, NorvUtils::Logger* logger = nullptr);
ZIVO_EXPORT bool NativeToUTF8(const std::string& src, std::string& out, NorvUtils::Logger* logger = nullptr);
ZIVO_EXPORT std::string NativeToUTF8(const std::string& src, NorvUtils::Logger* logger = nullptr);

// Copies the source; a null source leaves the output empty and still reports true.
ZIVO_EXPORT bool UTF8ToNative(const char* src, std::string& out, NorvUtils::Logger* logger = nullptr);
ZIVO_EXPORT bool UTF8ToNative(const std::string& src, std::string& out, NorvUtils::Logger* logger = nullptr);
ZIVO_EXPORT std::string UTF8ToNative(const std::string& src, NorvUtils::Logger* logger = nullptr);

// Canonical composition (NFC). Text that is not valid UTF-8 leaves the output empty and reports
// false; a null source gives an empty output and true.
ZIVO_EXPORT bool UTF8ToNFCNative(const char* src, std::string& out, NorvUtils::Logger* logger = nullptr);
ZIVO_EXPORT bool UTF8ToNFCNative(const std::string& src, std::string& out, NorvUtils::Logger* logger = nullptr);

// True when any character code is 256 or above.
ZIVO_EXPORT bool IsMultiByte(const std::wstring& text) noexcept;

// ---- Numbers to text ------------------------------------------------------------------------

ZIVO_EXPORT bool IntToNativeString(int32_t value, std::string& out, NorvUtils::Logger* logger = nullptr);
ZIVO_EXPORT std::string IntToNativeString(int32_t value);
ZIVO_EXPORT std::string IntToUTF8(int32_t value);
ZIVO_EXPORT std::string LongToUTF8(int64_t value);
ZIVO_EXPORT bool LongToNativeString(int64_t value, std::string& out);
// Fixed notation with six decimals and always a "." as decimal point, whatever the process locale.
ZIVO_EXPORT bool DoubleToNativeString(double value, std::string& out);

// ---- Text to numbers (never fail: text without a number reads as 0) ---------------------------

// Leading white space, optional sign, decimal digits; out-of-range values give the nearest limit.
ZIVO_EXPORT int32_t NativeStringToInt(const std::string& text, NorvUtils::Logger* logger = nullptr) noexcept;
ZIVO_EXPORT int32_t UTF8ToInt(const std::string& text, NorvUtils::Logger* logger = nullptr) noexcept;
ZIVO_EXPORT int64_t UTF8ToLong(const std::string& text, NorvUtils::Logger* logger = nullptr) noexcept;
// As above, but text starting with "0x" or "0X" is read as hexadecimal.
ZIVO_EXPORT int64_t NativeStringToLong(const std::string& text, NorvUtils::Logger* logger = nullptr) noexcept;

// ---- Pointers and identifiers ---------------------------------------------------------------

// "0x" followed by lower-case hexadecimal digits without leading zeros; null gives "0x0".
ZIVO_EXPORT bool PtrToNativeStr(const void* ptr, std::string& out, NorvUtils::Logger* logger = nullptr);
// Reads the form above ("0x"/"0X" prefix, hexadecimal) or a plain decimal handle. Hexadecimal text
// without digits or beyond the pointer range gives null.
ZIVO_EXPORT void* NativeStrToPtr(const std::string& text, NorvUtils::Logger* logger = nullptr) noexcept;

// A fresh random identifier, upper-case 8-4-4-4-12 hexadecimal groups without braces.
ZIVO_EXPORT bool GUIDString(std::string& out, NorvUtils::Logger* logger = nullptr);

// ---- Formatting and fixed buffers -----------------------------------------------------------

// printf-style formatting, cut to at most 4095 bytes; a null format or an encoding error gives "".
ZIVO_EXPORT std::string StdStringFromStringWithFormat(const char* format, ...)
    __attribute__((format(printf, 1, 2)));

// "Error <n> <description>"; -1 stands for the calling thread's current errno.
ZIVO_EXPORT std::string GetLastErrorString(int32_t errorNumber = -1);

// Copies a zero-terminated source into a fixed buffer of dstSize bytes (terminator included),
// always terminating it. False, with a warning, when a pointer is null, a size is not positive, or
// the source had to be cut.
ZIVO_EXPORT bool StringCopy(char* dst, int64_t dstSize, const char* src, int64_t srcSize,
                            NorvUtils::Logger* logger = nullptr) noexcept;

// ---- Text helpers ---------------------------------------------------------------------------

// Strips leading and trailing bytes that occur in the set.
ZIVO_EXPORT std::string Trim(const std::string& text, const std::string& set);

// Clears the list and fills it with the pieces between delimiters; empty pieces count, an empty
// text gives none, an empty delimiter never matches. Returns the list's size.
ZIVO_EXPORT int32_t SplitStrings(std::vector<std::string>& out, const std::string& text,
                                 const std::string& delimiter);
// Appends the text split on any of the delimiters, only ever splitting the last piece again.
// Returns the number of entries added.
ZIVO_EXPORT int32_t SplitStrings(std::vector<std::string>& out, const std::string& text,
                                 const std::vector<std::string>& delimiters);

ZIVO_EXPORT std::string CombineStrings(const std::vector<std::string>& list, const std::string& separator);

// Replaces every occurrence left to right; inserted text is never searched again. An empty search
// text changes nothing. StringFindAndReplace returns the changed copy ("" if memory runs out).
ZIVO_EXPORT void Replace(std::string& text, const std::string& search, const std::string& replacement);

template <typename CharT>
std::basic_string<CharT> StringFindAndReplace(const std::basic_string<CharT>& text,
                                              const std::type_identity_t<std::basic_string<CharT>>& search,
                                              const std::type_identity_t<std::basic_string<CharT>>& replacement) {
    try {
        std::basic_string<CharT> result(text);
        if (search.empty()) {
            return result;
        }
        for (std::size_t pos = result.find(search); pos != std::basic_string<CharT>::npos;
             pos = result.find(search, pos + replacement.size())) {
            result.replace(pos, search.size(), replacement);
        }
        return result;
    } catch (...) {
        return {};
    }
}

// ASCII letters only: bytes of multi-byte UTF-8 sequences pass unchanged whatever the locale.
ZIVO_EXPORT std::string ToLower(const std::string& text);
ZIVO_EXPORT std::string ToUpper(const std::string& text);

// Appends "," (unless the list is empty) and the item as a single-quoted literal with every "'"
// doubled; returns the list text.
ZIVO_EXPORT std::string AppendQuotedString(std::string& list, const std::string& item);

}  // namespace StringUtils
