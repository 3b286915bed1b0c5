// The write guard that file writes and the XML documents' save operations apply; not part of the
// exported interface.
#pragma once

#include <string>

namespace zivo::utils::files {

// True when a file may be written at path: false when a folder above it is a symbolic link; a link at
// the path itself is removed first (false when that fails), so the write replaces it.
bool PassWriteGuard(const std::string& path);

}  // namespace zivo::utils::files
