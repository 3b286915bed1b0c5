// Reads a whole text file, or standard input for "-".
#pragma once

#include <optional>
#include <string>

namespace zivo::host {

// Nullopt with `error` set to the system's reason when the file cannot be read.
std::optional<std::string> readSource(const std::string& path, std::string& error);

}  // namespace zivo::host
