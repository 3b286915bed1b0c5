// The root under which the machine-wide folders are looked up; not part of the exported interface.
// It is "" in the shipped library, so every system folder is the real one; tests move it into a
// temporary folder so that lookups which create folders never touch the machine.
#pragma once

#include <string>

namespace zivo::utils::files {
// root + systemPath, systemPath being absolute ("/opt" gives "/opt" in the shipped library).
std::string SystemPath(const std::string& systemPath);
}  // namespace zivo::utils::files

namespace zivo::utils::testing {
// "" restores the real system.
void SetSystemRoot(const std::string& root);
}  // namespace zivo::utils::testing
