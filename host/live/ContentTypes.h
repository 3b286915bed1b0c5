// The Content-Type the page server sends for a file: the system's MIME database (shared-mime-info,
// through GLib) decides from the file's name, with UTF-8 named for text, and a few types the
// database gets wrong or lacks are fixed here.
#pragma once

#include <string>

namespace zivo::host {

// The Content-Type header value for the file at `path`, from its name alone (the file is not read);
// "application/octet-stream" for a name the database does not know.
std::string contentTypeForFile(const std::string& path);

}  // namespace zivo::host
