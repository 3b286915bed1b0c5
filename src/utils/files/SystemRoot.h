// The root under which the machine-wide folders are looked up; not part of the exported interface.
// It is "" in the shipped library, so every system folder is the real one; tests move it into a
// temporary folder so that lookups which create folders never touch the machine.
#pragma once

#include <string>

namespace NorvUtils {

namespace FileUtils::detail {
// root + systemPath, systemPath being absolute ("/opt" gives "/opt" in the shipped library).
std::string SystemPath(const std::string& systemPath);
}  // namespace FileUtils::detail

namespace Testing {
// "" restores the real system.
void SetSystemRoot(const std::string& root);
}  // namespace Testing

}  // namespace NorvUtils
