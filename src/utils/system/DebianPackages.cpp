// The installed version of the Debian package that owns a file, read from dpkg's database: the file
// lists under info/ name the owner, the status file its state and version.
#include <cstdint>
#include <vector>

#include "utils/files/FileUtils.h"
#include "utils/os/OSUtilsInternal.h"
#include "utils/strings/StringUtils.h"

namespace zivo::utils::os {

namespace {

// The status file of a large installation is a few tens of megabytes; file lists are smaller.
constexpr std::size_t kMaxDatabaseFileBytes = 256 * 1024 * 1024;

bool ReadText(const std::string& path, std::string& text) {
    std::vector<std::uint8_t> bytes;
    if (!NorvUtils::FileUtils::LoadContentOfFileAtPath(path, kMaxDatabaseFileBytes, bytes)) return false;
    text.assign(bytes.begin(), bytes.end());
    return true;
}

// The package ("name" or "name:arch") whose file list holds the path as one line.
bool FindOwner(const std::string& infoFolder, const std::string& path, std::string& package) {
    std::vector<std::string> lists;
    NorvUtils::FileUtils::GetFilePathsWithExtensionAtPath(infoFolder, ".list", lists, false);
    const std::string line = "\n" + path + "\n";
    for (const std::string& list : lists) {
        std::string text;
        if (!ReadText(list, text) || ("\n" + text + "\n").find(line) == std::string::npos) continue;
        std::string name;
        NorvUtils::FileUtils::GetFileNameFromPath(list, name);
        package = name.substr(0, name.size() - 5);
        return !package.empty();
    }
    return false;
}

// The Version of the installed stanza for the package in the status file.
bool InstalledVersion(const std::string& statusFile, const std::string& package, std::string& version) {
    const std::size_t colon = package.find(':');
    const std::string name = package.substr(0, colon);
    const std::string architecture = colon == std::string::npos ? std::string() : package.substr(colon + 1);
    std::string text;
    if (!ReadText(statusFile, text)) return false;
    std::vector<std::string> lines;
    StringUtils::SplitStrings(lines, text + "\n\n", "\n");
    std::map<std::string, std::string> stanza;
    for (const std::string& raw : lines) {
        const std::string line = StringUtils::Trim(raw, "\r");
        if (line.empty()) {
            const bool installed = stanza["Status"].size() >= 10 &&
                                   stanza["Status"].compare(stanza["Status"].size() - 10, 10, " installed") == 0;
            if (stanza["Package"] == name && (architecture.empty() || stanza["Architecture"] == architecture) &&
                installed && !stanza["Version"].empty()) {
                version = stanza["Version"];
                return true;
            }
            stanza.clear();
            continue;
        }
        if (line[0] == ' ' || line[0] == '\t') continue;  // continuation of a multi-line field
        const std::size_t separator = line.find(':');
        if (separator == std::string::npos) continue;
        stanza[line.substr(0, separator)] = StringUtils::Trim(line.substr(separator + 1), " \t");
    }
    return false;
}

// "1:4.2.0-3" gives "4.2.0": the epoch and the Debian revision are the packaging's, not the application's.
std::string UpstreamVersion(const std::string& version) {
    std::string upstream = version;
    const std::size_t colon = upstream.find(':');
    if (colon != std::string::npos && colon > 0 && upstream.find_first_not_of("0123456789") == colon) {
        upstream.erase(0, colon + 1);
    }
    const std::size_t dash = upstream.rfind('-');
    if (dash != std::string::npos && dash > 0) upstream.erase(dash);
    return upstream;
}

}  // namespace

bool DebianPackageVersionOfFile(const std::string& dpkgFolder, const std::string& path, std::string& version) {
    std::string package;
    std::string full;
    if (!FindOwner(dpkgFolder + "/info", path, package) || !InstalledVersion(dpkgFolder + "/status", package, full)) {
        return false;
    }
    version = UpstreamVersion(full);
    return !version.empty();
}

}  // namespace zivo::utils::os
