// Package versions and numerical version texts: parsing, printing and comparing.
#include "utils/strings/StringUtils.h"

namespace StringUtils {

namespace {

template <typename Int>
int32_t Compare(Int first, Int second) noexcept {
    return first < second ? -1 : (second < first ? 1 : 0);
}

}  // namespace

bool GetPackageVersionFromPackageVersionString(const std::string& text, PackageVersion& version) {
    try {
        std::vector<std::string> pieces;
        SplitStrings(pieces, text, ".");
        for (std::size_t i = 0; i < 5 && i < pieces.size(); ++i) {
            version.parts[i] = NativeStringToInt(pieces[i]);
        }
    } catch (...) {
    }
    return true;
}

bool GetPackageVersionStringFromPackageVersion(const PackageVersion& version, std::string& out) {
    try {
        std::string text = LongToUTF8(version.parts[0]);
        for (std::size_t i = 1; i < 5; ++i) {
            text += '.';
            text += LongToUTF8(version.parts[i]);
        }
        out.swap(text);
    } catch (...) {
    }
    return true;
}

int32_t ComparePackageVersion(const PackageVersion& first, const PackageVersion& second) {
    for (std::size_t i = 0; i < 5; ++i) {
        if (const int32_t order = Compare(first.parts[i], second.parts[i]); order != 0) return order;
    }
    return 0;
}

std::vector<int64_t> GetVersionAsArray(const std::string& text) {
    try {
        std::vector<std::string> pieces;
        SplitStrings(pieces, text, ".");
        std::vector<int64_t> parts;
        parts.reserve(pieces.size());
        for (const std::string& piece : pieces) parts.push_back(NativeStringToLong(piece));
        return parts;
    } catch (...) {
        return {};
    }
}

int32_t CompareNumericalVersionStrings(const std::string& first, const std::string& second) {
    const std::vector<int64_t> a = GetVersionAsArray(first);
    const std::vector<int64_t> b = GetVersionAsArray(second);
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        if (const int32_t order = Compare(a[i], b[i]); order != 0) return order;
    }
    return Compare(a.size(), b.size());
}

}  // namespace StringUtils
