// Encoding conversions. Native text is UTF-8 here, so most of them copy; NFC goes through utf8proc.
#include <utf8proc.h>
#include <cstdlib>
#include <memory>

#include "utils/strings/StringUtils.h"

namespace StringUtils {

namespace {

bool copyText(const char* src, std::string& out, bool nullResult) noexcept {
    try {
        if (!src) {
            out.clear();
            return nullResult;
        }
        out.assign(src);
        return true;
    } catch (...) {
        return false;
    }
}

bool copyText(const std::string& src, std::string& out) noexcept {
    try {
        out = src;
        return true;
    } catch (...) {
        return false;
    }
}

// Composes into a local string so that the source may point into out.
bool composeNFC(const char* data, std::size_t size, std::string& out) noexcept {
    try {
        std::string composed;
        if (size != 0) {
            utf8proc_uint8_t* mapped = nullptr;
            // An explicit length (no NULLTERM) keeps embedded NUL bytes.
            const utf8proc_ssize_t length =
                utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(data), static_cast<utf8proc_ssize_t>(size),
                             &mapped, static_cast<utf8proc_option_t>(UTF8PROC_STABLE | UTF8PROC_COMPOSE));
            const std::unique_ptr<utf8proc_uint8_t, decltype(&std::free)> owner(mapped, &std::free);
            if (length < 0 || !mapped) {
                out.clear();
                return false;
            }
            composed.assign(reinterpret_cast<const char*>(mapped), static_cast<std::size_t>(length));
        }
        out.swap(composed);
        return true;
    } catch (...) {
        out.clear();
        return false;
    }
}

}  // namespace

bool NativeToUTF8(const char* src, std::string& out, NorvUtils::Logger*) { return copyText(src, out, false); }

bool NativeToUTF8(const std::string& src, std::string& out, NorvUtils::Logger*) { return copyText(src, out); }

std::string NativeToUTF8(const std::string& src, NorvUtils::Logger*) {
    std::string out;
    copyText(src, out);
    return out;
}

bool UTF8ToNative(const char* src, std::string& out, NorvUtils::Logger*) { return copyText(src, out, true); }

bool UTF8ToNative(const std::string& src, std::string& out, NorvUtils::Logger*) { return copyText(src, out); }

std::string UTF8ToNative(const std::string& src, NorvUtils::Logger*) {
    std::string out;
    copyText(src, out);
    return out;
}

bool UTF8ToNFCNative(const char* src, std::string& out, NorvUtils::Logger*) {
    if (!src) {
        out.clear();
        return true;
    }
    return composeNFC(src, std::char_traits<char>::length(src), out);
}

bool UTF8ToNFCNative(const std::string& src, std::string& out, NorvUtils::Logger*) {
    return composeNFC(src.data(), src.size(), out);
}

bool IsMultiByte(const std::wstring& text) noexcept {
    for (const wchar_t c : text) {
        // wchar_t is signed here; codes are compared as the unsigned 32-bit values they stand for.
        if (static_cast<uint32_t>(c) >= 256U) {
            return true;
        }
    }
    return false;
}

}  // namespace StringUtils
