/*
 * Flattens the arguments into one list, replacing each folder by its matching files and passing
 * everything else through unopened. Names are sorted because directory iteration promises no
 * order. Folder trouble becomes an entry of its own, so the remaining arguments are still listed.
 */
#include "ScenarioPaths.h"

#include <algorithm>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace zivo::host {

namespace {

constexpr std::string_view kScenarioSuffix = ".scenario.xml";

bool isScenarioName(const std::string& name) {
    // Strictly longer than the 13-character suffix: a.scenario.xml passes, a file named just
    // .scenario.xml does not. The test also keeps the subtraction below from wrapping.
    return name.size() > kScenarioSuffix.size() &&
           name.compare(name.size() - kScenarioSuffix.size(), kScenarioSuffix.size(), kScenarioSuffix) == 0;
}

void addFolder(const std::string& folder, std::vector<ScenarioInput>& inputs) {
    std::error_code error;
    std::vector<std::string> names;
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        // Kept apart from the loop's error, so one entry that cannot be examined is skipped
        // without ending the listing.
        std::error_code notFile;
        if (isScenarioName(name) && std::filesystem::is_regular_file(entry->path(), notFile)) names.push_back(name);
    }
    // A listing that breaks off midway drops the names found so far and reports only the problem.
    if (error) {
        inputs.push_back({folder, "cannot list the folder '" + folder + "': " + error.message()});
        return;
    }
    if (names.empty()) {
        inputs.push_back({folder, "the folder '" + folder + "' holds no *.scenario.xml file"});
        return;
    }
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) inputs.push_back({(std::filesystem::path(folder) / name).string(), ""});
}

}  // namespace

std::vector<ScenarioInput> scenarioInputs(const std::vector<std::string>& arguments) {
    std::vector<ScenarioInput> inputs;
    for (const std::string& argument : arguments) {
        std::error_code error;
        if (argument != "-" && std::filesystem::is_directory(argument, error)) {
            addFolder(argument, inputs);
        } else {
            inputs.push_back({argument, ""});
        }
    }
    return inputs;
}

}  // namespace zivo::host
