// Where the shipped examples are: next to an installed zivo-host (../share/zivo/examples) or, for a
// host run from its build folder, in the source tree it was built from.
#pragma once

#include <string>

namespace zivo::host {

// The first candidate that holds `probe` (a path inside the examples folder), or "".
std::string findExamplesFolder(const std::string& probe);

}  // namespace zivo::host
