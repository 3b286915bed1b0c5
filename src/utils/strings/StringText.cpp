// Trimming, splitting, joining, replacing, case mapping and quoting of byte strings.
#include "utils/strings/StringUtils.h"

namespace StringUtils {

namespace {

char asciiLower(char c) noexcept { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

char asciiUpper(char c) noexcept { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

template <typename Map>
std::string mapBytes(const std::string& text, Map map) noexcept {
    try {
        std::string result(text);
        for (char& c : result) {
            c = map(c);
        }
        return result;
    } catch (...) {
        return {};
    }
}

}  // namespace

std::string Trim(const std::string& text, const std::string& set) {
    try {
        const std::size_t first = text.find_first_not_of(set);
        if (first == std::string::npos) {
            return {};
        }
        const std::size_t last = text.find_last_not_of(set);
        return text.substr(first, last - first + 1);
    } catch (...) {
        return {};
    }
}

int32_t SplitStrings(std::vector<std::string>& out, const std::string& text, const std::string& delimiter) {
    out.clear();
    try {
        if (text.empty()) {
            return 0;
        }
        std::size_t start = 0;
        if (!delimiter.empty()) {
            for (std::size_t pos = text.find(delimiter); pos != std::string::npos; pos = text.find(delimiter, start)) {
                out.push_back(text.substr(start, pos - start));
                start = pos + delimiter.size();
            }
        }
        out.push_back(text.substr(start));
        return static_cast<int32_t>(out.size());
    } catch (...) {
        out.clear();
        return 0;
    }
}

int32_t SplitStrings(std::vector<std::string>& out, const std::string& text,
                     const std::vector<std::string>& delimiters) {
    const std::size_t before = out.size();
    try {
        out.push_back(text);
        // Each pass splits only the newest entry. It terminates because an appended entry is always
        // shorter than the one it came from (empty delimiters are skipped).
        for (bool appended = true; appended;) {
            appended = false;
            const std::string last = out.back();
            for (const std::string& delimiter : delimiters) {
                if (delimiter.empty()) {
                    continue;
                }
                const std::size_t pos = last.find(delimiter);
                if (pos == std::string::npos) {
                    continue;
                }
                out.back() = last.substr(0, pos);
                std::string rest = last.substr(pos + delimiter.size());
                if (!rest.empty()) {
                    out.push_back(std::move(rest));
                    appended = true;
                    break;
                }
            }
        }
        return static_cast<int32_t>(out.size() - before);
    } catch (...) {
        // Leave the caller's entries as they were.
        out.resize(before);
        return 0;
    }
}

std::string CombineStrings(const std::vector<std::string>& list, const std::string& separator) {
    try {
        std::string result;
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (i != 0) {
                result += separator;
            }
            result += list[i];
        }
        return result;
    } catch (...) {
        return {};
    }
}

void Replace(std::string& text, const std::string& search, const std::string& replacement) {
    try {
        // Work on a copy so that a failure leaves the text untouched and aliased arguments stay valid.
        std::string result = StringFindAndReplace(text, search, replacement);
        if (!search.empty()) {
            text.swap(result);
        }
    } catch (...) {
    }
}

std::string ToLower(const std::string& text) { return mapBytes(text, asciiLower); }

std::string ToUpper(const std::string& text) { return mapBytes(text, asciiUpper); }

std::string AppendQuotedString(std::string& list, const std::string& item) {
    try {
        std::string quoted;
        quoted.reserve(list.size() + item.size() + 3);
        quoted = list;
        if (!quoted.empty()) {
            quoted += ',';
        }
        quoted += '\'';
        for (const char c : item) {
            if (c == '\'') {
                quoted += '\'';
            }
            quoted += c;
        }
        quoted += '\'';
        list.swap(quoted);
        return list;
    } catch (...) {
        return {};
    }
}

}  // namespace StringUtils
