// Reading the text of a local configuration file into the configuration and redirection tables, and
// the summary of what was read. Not installed.
#pragma once

#include <map>
#include <string>

#include "clients/LocalConfigUrlsInternal.h"

namespace zivo::clients {

using ConfigTable = std::map<std::string, std::map<std::string, std::string>>;

// The summary left by a read that found nothing.
inline constexpr const char* kEmptyLocalConfigSummary = "<?xml version=\"1.0\"?><data/>";

// Adds the namespaces' entries and the host redirections of a "WEXAConfig" document to the tables;
// a key already present keeps its value, also within one document. `summary` always becomes a
// well-formed document: kEmptyLocalConfigSummary when the text does not parse (false, tables untouched).
bool ReadLocalConfig(const std::string& text, ConfigTable& configs, RedirectionTable& redirections,
                     std::string& summary);

}  // namespace zivo::clients
