// The scenarios `zivo-host run` was given: files as named, and for a folder its *.scenario.xml
// files (regular files, or links to them) sorted by name, without looking into its subfolders.
#pragma once

#include <string>
#include <vector>

namespace zivo::host {

struct ScenarioInput {
    std::string path;
    std::string problem;  // why it counts as failed without being read ("": none)
};

// In the order given. A folder without scenarios, or one that cannot be listed, is one input with
// its problem set. "-" (standard input) and paths that do not exist stay files: reading them tells.
std::vector<ScenarioInput> scenarioInputs(const std::vector<std::string>& arguments);

}  // namespace zivo::host
