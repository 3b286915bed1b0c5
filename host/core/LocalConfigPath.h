// Where a Linux host keeps the local configuration file, and zivo-host's answer to the library's
// "GetLocalConfigXmlPath" request: the first of $XDG_CONFIG_HOME/zivo/localconfig.xml (default
// ~/.config/zivo/localconfig.xml) and zivo/localconfig.xml under each entry of $XDG_CONFIG_DIRS
// (default /etc/xdg) that exists, else the user's path.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace zivo::host {

class HostSession;

// A variable's value, or nullopt when it is not set.
using EnvironmentLookup = std::function<std::optional<std::string>(const char* name)>;
using FileCheck = std::function<bool(const std::string& path)>;

// "" only when there is no home folder and no system file.
std::string findLocalConfigXmlPath(const EnvironmentLookup& environment, const FileCheck& exists);
// From this process's environment (HOME falling back to the password database) and regular files.
std::string findLocalConfigXmlPath();

// <data><output>path</output></data>, the path escaped.
std::string localConfigPathReply(const std::string& path);

// Makes the session answer "GetLocalConfigXmlPath" with the path found now; a scenario's own reply
// set later replaces it.
void answerLocalConfigPath(HostSession& session);

}  // namespace zivo::host
