// Desktop entry files (the XDG Desktop Entry format): the [Desktop Entry] group and the program of Exec.
#include <cstdint>
#include <vector>

#include "utils/files/FileUtils.h"
#include "utils/os/OSUtilsInternal.h"
#include "utils/strings/StringUtils.h"

namespace zivo::utils::os {

namespace {

// Desktop entries are small; anything larger is not one.
constexpr std::size_t kMaxDesktopEntryBytes = 1024 * 1024;

std::string UnescapeValue(const std::string& value) {
    std::string out;
    out.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        switch (const char next = value[++i]) {
            case 's':
                out += ' ';
                break;
            case 'n':
                out += '\n';
                break;
            case 't':
                out += '\t';
                break;
            case 'r':
                out += '\r';
                break;
            case '\\':
                out += '\\';
                break;
            default:
                out += '\\';
                out += next;
                break;
        }
    }
    return out;
}

}  // namespace

bool ParseDesktopEntry(const std::string& text, std::map<std::string, std::string>& keys) {
    keys.clear();
    std::vector<std::string> lines;
    StringUtils::SplitStrings(lines, text, "\n");
    bool found = false;
    bool inGroup = false;
    for (const std::string& raw : lines) {
        const std::string line = StringUtils::Trim(raw, " \t\r");
        if (line.empty() || line[0] == '#') continue;
        if (line[0] == '[') {
            inGroup = line == "[Desktop Entry]";
            found = found || inGroup;
            continue;
        }
        const std::size_t equals = line.find('=');
        if (!inGroup || equals == std::string::npos) continue;
        const std::string key = StringUtils::Trim(line.substr(0, equals), " \t");
        if (key.empty()) continue;
        // The first assignment counts; a repeated key is not valid, so it changes nothing.
        keys.emplace(key, UnescapeValue(StringUtils::Trim(line.substr(equals + 1), " \t")));
    }
    return found;
}

bool IsTrueKey(const std::map<std::string, std::string>& keys, const char* key) {
    const auto found = keys.find(key);
    return found != keys.end() && (found->second == "true" || found->second == "1");
}

bool IsFalseKey(const std::map<std::string, std::string>& keys, const char* key) {
    const auto found = keys.find(key);
    return found != keys.end() && (found->second == "false" || found->second == "0");
}

std::string ExecProgram(const std::string& exec) {
    const std::string command = StringUtils::Trim(exec, " \t");
    std::string program;
    if (command.empty() || command[0] != '"') {
        return command.substr(0, command.find_first_of(" \t"));
    }
    for (std::size_t i = 1; i < command.size(); ++i) {
        const char c = command[i];
        if (c == '"') break;
        if (c == '\\' && i + 1 < command.size()) {
            program += command[++i];
            continue;
        }
        program += c;
    }
    return program;
}

bool ReadDesktopEntryFile(const std::string& path, std::string& text) {
    std::vector<std::uint8_t> bytes;
    if (!NorvUtils::FileUtils::LoadContentOfFileAtPath(path, kMaxDesktopEntryBytes + 1, bytes) ||
        bytes.size() > kMaxDesktopEntryBytes) {
        return false;
    }
    text.assign(bytes.begin(), bytes.end());
    return true;
}

}  // namespace zivo::utils::os
