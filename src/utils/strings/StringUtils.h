// Stateless text helpers used across the library: conversions between text, numbers, pointers and
// identifiers; the trimming, splitting, joining, replacing and quoting of byte strings; base64, URL
// percent-encoding, gzip, regular expressions and package versions.
// All text is UTF-8, which is also the native encoding here, so the Native and UTF8 twins agree.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

#include "ZivoExport.h"
#include "utils/log/UtilsLog.h"
#include "utils/strings/Base64.h"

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

// out = the decimal text, "-" for a negative value; false, out unchanged, if memory runs out. The
// logger is not used.
ZIVO_EXPORT bool IntToNativeString(int32_t value, std::string& out, NorvUtils::Logger* logger = nullptr);
// The decimal text, "-" for a negative value; "" if memory runs out.
ZIVO_EXPORT std::string IntToNativeString(int32_t value);
ZIVO_EXPORT std::string IntToUTF8(int32_t value);
ZIVO_EXPORT std::string LongToUTF8(int64_t value);
// out = the decimal text, "-" for a negative value; false, out unchanged, if memory runs out.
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
ZIVO_EXPORT std::string StdStringFromStringWithFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));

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
ZIVO_EXPORT int32_t SplitStrings(std::vector<std::string>& out, const std::string& text, const std::string& delimiter);
// Appends the text split on any of the delimiters, only ever splitting the last piece again.
// Returns the number of entries added.
ZIVO_EXPORT int32_t SplitStrings(std::vector<std::string>& out, const std::string& text,
                                 const std::vector<std::string>& delimiters);

// The entries joined, with the separator between each two; "" if memory runs out.
ZIVO_EXPORT std::string CombineStrings(const std::vector<std::string>& list, const std::string& separator);

// Replaces every occurrence left to right; inserted text is never searched again. An empty search
// text changes nothing. StringFindAndReplace returns the changed copy ("" if memory runs out).
ZIVO_EXPORT void Replace(std::string& text, const std::string& search, const std::string& replacement);

// A copy of the text with every occurrence of search replaced, as Replace does.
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

// ---- Base64 -----------------------------------------------------------------------------------

// Appends the base64 text of the bytes to out (which is not cleared). False, with a warning, for a null
// pointer or a zero length.
ZIVO_EXPORT bool EncodeDataInBase64(const void* data, int32_t length, std::string& out,
                                    NorvUtils::Logger* logger = nullptr);

// Decodes the zero-terminated text in full (length only has to be non-zero). On success out is replaced
// by the bytes; on failure it is left unchanged and a warning logged.
ZIVO_EXPORT bool DecodeBase64Data(const char* text, int32_t length, std::string& out,
                                  NorvUtils::Logger* logger = nullptr);
// As above into a new array (released with delete[]) stored in *data when data is not null and the
// decoded size is at least 1; size receives the decoded size. Neither changes on failure.
ZIVO_EXPORT bool DecodeBase64Data(const char* text, int32_t length, std::uint8_t** data, int32_t& size,
                                  NorvUtils::Logger* logger = nullptr);

// Replaces a 32-hex-digit identifier (braces and dashes allowed) by its 22-character URL-safe base64
// form. Anything else: false, with a warning, identifier unchanged.
ZIVO_EXPORT bool GUIDToBase64(std::string& guid, NorvUtils::Logger* logger = nullptr);

// ---- URL text ---------------------------------------------------------------------------------

// Percent-encodes every byte except ASCII letters, digits and - _ . ~ ! * ' ( ) %, so text that is
// already partly escaped is not escaped twice. False, text unchanged, for text that is not UTF-8.
ZIVO_EXPORT bool GetURLEncodedString(std::string& text);
// Replaces every %XX escape by its byte ("+" stays). False, text unchanged, for a malformed escape or
// a result that is not UTF-8.
ZIVO_EXPORT bool GetURLDecodedString(std::string& text);
// Adds the name=value pairs after the first "?" (split on "&", then "=") to params, as they are: no
// decoding, later pairs overwrite earlier ones, pieces without "=" are ignored. False for an empty URL.
ZIVO_EXPORT bool GetURLQueryParamsList(const std::string& url, std::map<std::string, std::string>& params);

// ---- Compression ------------------------------------------------------------------------------

// out = the inflated bytes of gzip data (every member of a concatenated stream). True only when the
// stream really ends and nothing follows it; damaged, truncated or non-gzip input and output beyond
// 256 MiB give false with out empty. Empty input gives an empty out and true.
ZIVO_EXPORT bool GunzipString(const std::string& data, std::string& out);

// ---- Regular expressions (Perl syntax) --------------------------------------------------------
// An invalid pattern, or a search the engine gives up on as too complex, counts as no match.

// True when the pattern matches anywhere in the text.
ZIVO_EXPORT bool MatchRegularExpression(const std::string& pattern, const std::string& text, bool caseSensitive);
// The text with every match replaced by the format ("$&" the match, "$1" the first group); "" on error.
ZIVO_EXPORT std::string ReplaceRegularExpression(const std::string& pattern, const std::string& text,
                                                 const std::string& replacement, bool caseSensitive);

// ---- Versions ---------------------------------------------------------------------------------

// Five version parts, most significant first; text form "4.2.0.117.0".
struct PackageVersion {
    int64_t parts[5] = {0, 0, 0, 0, 0};  // the parts, most significant first
};

// Reads up to five "."-separated parts (32-bit decimal, saturating; no number gives 0); parts the text
// does not supply keep their values. Always true.
ZIVO_EXPORT bool GetPackageVersionFromPackageVersionString(const std::string& text, PackageVersion& version);
// out = the five parts joined by ".". Always true.
ZIVO_EXPORT bool GetPackageVersionStringFromPackageVersion(const PackageVersion& version, std::string& out);
// -1, 0 or 1 comparing part by part.
ZIVO_EXPORT int32_t ComparePackageVersion(const PackageVersion& first, const PackageVersion& second);

// Every "."-separated part read as NativeStringToLong reads it; "" gives none.
ZIVO_EXPORT std::vector<int64_t> GetVersionAsArray(const std::string& text);
// -1, 0 or 1; equal shared parts make the longer version the greater ("1.2" < "1.2.0").
ZIVO_EXPORT int32_t CompareNumericalVersionStrings(const std::string& first, const std::string& second);

}  // namespace StringUtils
