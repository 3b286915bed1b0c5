// The distribution's version and name from os-release, and the kernel release from uname.
#include <sys/utsname.h>

#include <cstdint>
#include <string_view>
#include <vector>

#include "utils/GuardedInternal.h"
#include "utils/files/FileUtils.h"
#include "utils/files/FileUtilsInternal.h"
#include "utils/files/SystemRoot.h"
#include "utils/os/OSUtilsInternal.h"
#include "utils/strings/StringUtils.h"

namespace os = zivo::utils::os;

namespace NorvUtils::OSUtils {

namespace {

// os-release is a few lines; anything larger is not one.
constexpr std::size_t kMaxOsReleaseBytes = 64 * 1024;

using zivo::utils::Guarded;

// The variables of the first os-release file that can be read; empty when there is none.
std::map<std::string, std::string> ReadOsRelease() {
    for (const char* path : {"/etc/os-release", "/usr/lib/os-release"}) {
        std::vector<std::uint8_t> bytes;
        if (FileUtils::LoadContentOfFileAtPath(zivo::utils::files::SystemPath(path), kMaxOsReleaseBytes, bytes)) {
            return os::ParseOsRelease(std::string(bytes.begin(), bytes.end()));
        }
    }
    return {};
}

}  // namespace

}  // namespace NorvUtils::OSUtils

namespace zivo::utils::os {

std::map<std::string, std::string> ParseOsRelease(const std::string& text) {
    std::map<std::string, std::string> variables;
    std::vector<std::string> lines;
    StringUtils::SplitStrings(lines, text, "\n");
    for (const std::string& raw : lines) {
        const std::string line = StringUtils::Trim(raw, " \t\r");
        const std::size_t equals = line.find('=');
        if (line.empty() || line[0] == '#' || equals == std::string::npos || equals == 0) continue;
        const std::string key = line.substr(0, equals);
        if (key.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_") !=
            std::string::npos) {
            continue;
        }
        std::string value;
        const std::string rest = line.substr(equals + 1);
        const char quote = rest.empty() ? '\0' : rest[0];
        if (quote == '\'') {
            const std::size_t end = rest.find('\'', 1);
            value = rest.substr(1, end == std::string::npos ? std::string::npos : end - 1);
        } else {
            // Double quotes take escapes only before $ " \ and `; an unquoted value takes them anywhere.
            const bool quoted = quote == '"';
            for (std::size_t i = quoted ? 1 : 0; i < rest.size(); ++i) {
                const char c = rest[i];
                if (quoted && c == '"') break;
                if (c == '\\' && i + 1 < rest.size() &&
                    (!quoted || std::string_view("$\"\\`").find(rest[i + 1]) != std::string_view::npos)) {
                    value += rest[++i];
                    continue;
                }
                value += c;
            }
        }
        variables[key] = value;
    }
    return variables;
}

}  // namespace zivo::utils::os

namespace NorvUtils::OSUtils {

bool GetCurrentOSVersion(OSVersion& version) {
    return Guarded(false, [&] {
        const std::map<std::string, std::string> variables = ReadOsRelease();
        const auto found = variables.find("VERSION_ID");
        if (found == variables.end()) return false;
        return GetOSVersionFromOSVersionString(found->second, version);
    });
}

bool GetOSVersionFromOSVersionString(const std::string& text, OSVersion& version) {
    Guarded(false, [&] {
        std::vector<std::string> pieces;
        StringUtils::SplitStrings(pieces, text, ".");
        int64_t parts[3] = {0, 0, 0};
        std::size_t count = 0;
        for (const std::string& piece : pieces) {
            if (piece.empty()) continue;  // as strtok skips them
            parts[count] = StringUtils::UTF8ToLong(piece);
            if (++count == 3) break;
        }
        version.majorVersion = parts[0];
        version.minorVersion = parts[1];
        version.patchVersion = parts[2];
        return true;
    });
    return true;
}

bool GetCurrentOSName(const OSVersion& version, std::string& name) {
    Guarded(false, [&] {
        const std::map<std::string, std::string> variables = ReadOsRelease();
        const auto found = variables.find("NAME");
        const std::string system = found != variables.end() && !found->second.empty() ? found->second : "Linux";
        name = system + " " + StringUtils::LongToUTF8(version.majorVersion) + "." +
               StringUtils::LongToUTF8(version.minorVersion) + "." + StringUtils::LongToUTF8(version.patchVersion);
        return true;
    });
    return true;
}

bool GetOSKernelVersion(std::string& text) {
    return Guarded(false, [&] {
        struct utsname names {};
        if (uname(&names) != 0) return false;
        text = names.release;
        return true;
    });
}

}  // namespace NorvUtils::OSUtils
