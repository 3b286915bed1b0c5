/*
 * Looks for the examples folder in a fixed order and returns the first candidate that contains the
 * probe. An executable at /opt/bin/zivo-host gives /opt/share/zivo/examples; a folder compiled in
 * by the build, if defined, comes second.
 */
#include "ExamplesFolder.h"

#include <filesystem>
#include <system_error>
#include <vector>

namespace zivo::host {

std::string findExamplesFolder(const std::string& probe) {
    std::vector<std::filesystem::path> candidates;
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) candidates.push_back(self.parent_path().parent_path() / "share" / "zivo" / "examples");
#ifdef ZIVO_SOURCE_EXAMPLES_DIR
    candidates.emplace_back(ZIVO_SOURCE_EXAMPLES_DIR);
#endif
    for (const std::filesystem::path& candidate : candidates) {
        // The error_code overload makes a candidate that cannot be examined count as absent
        // instead of throwing.
        if (std::filesystem::exists(candidate / probe, error)) return candidate.lexically_normal().string();
    }
    return "";
}

}  // namespace zivo::host
