// The XDG base-directory rules: a variable that is unset, empty or not an absolute path is ignored.
#include "core/LocalConfigPath.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string_view>
#include <system_error>
#include <vector>

#include <pugixml.hpp>

#include "core/HostSession.h"

namespace zivo::host {

namespace {

constexpr const char* kRelativePath = "zivo/localconfig.xml";

std::optional<std::string> absoluteValue(const EnvironmentLookup& environment, const char* name) {
    std::optional<std::string> value = environment(name);
    if (!value || value->empty() || value->front() != '/') return std::nullopt;
    return value;
}

std::string joined(std::string folder, const char* relative) {
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder == "/" ? folder + relative : folder + "/" + relative;
}

std::vector<std::string> systemFolders(const EnvironmentLookup& environment) {
    std::vector<std::string> folders;
    if (const std::optional<std::string> list = environment("XDG_CONFIG_DIRS")) {
        std::stringstream entries(*list);
        for (std::string entry; std::getline(entries, entry, ':');) {
            if (!entry.empty() && entry.front() == '/') folders.push_back(entry);
        }
    }
    if (folders.empty()) folders.emplace_back("/etc/xdg");
    return folders;
}

// HOME falls back to the password database, as for the library's own folder lookups.
std::optional<std::string> processVariable(const char* name) {
    const char* value = std::getenv(name);
    if (std::string_view(name) == "HOME" && (!value || value[0] != '/')) {
        if (const passwd* entry = getpwuid(geteuid()); entry && entry->pw_dir) return std::string(entry->pw_dir);
    }
    if (value) return std::string(value);
    return std::nullopt;
}

bool isRegularFile(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

}  // namespace

std::string findLocalConfigXmlPath(const EnvironmentLookup& environment, const FileCheck& exists) {
    std::string userPath;
    if (const std::optional<std::string> configHome = absoluteValue(environment, "XDG_CONFIG_HOME")) {
        userPath = joined(*configHome, kRelativePath);
    } else if (const std::optional<std::string> home = absoluteValue(environment, "HOME")) {
        userPath = joined(joined(*home, ".config"), kRelativePath);
    }
    if (!userPath.empty() && exists(userPath)) return userPath;
    for (const std::string& folder : systemFolders(environment)) {
        const std::string path = joined(folder, kRelativePath);
        if (exists(path)) return path;
    }
    return userPath;
}

std::string findLocalConfigXmlPath() { return findLocalConfigXmlPath(processVariable, isRegularFile); }

std::string localConfigPathReply(const std::string& path) {
    pugi::xml_document document;
    document.append_child("data").append_child("output").text().set(path.c_str());
    std::ostringstream out;
    document.save(out, "", pugi::format_raw | pugi::format_no_declaration);
    return out.str();
}

void answerLocalConfigPath(HostSession& session) {
    HostReply reply;
    reply.text = localConfigPathReply(findLocalConfigXmlPath());
    session.setReply("GetLocalConfigXmlPath", reply);
}

}  // namespace zivo::host
