// Helpers shared by the FileUtils units; not part of the exported interface.
#pragma once

#include <dirent.h>

#include <functional>
#include <memory>
#include <string>

#include "utils/log/UtilsLog.h"

namespace zivo::utils::files {

struct DirCloser {
    void operator()(DIR* dir) const noexcept { closedir(dir); }
};
// An open directory stream, closed when it goes out of scope.
using DirHandle = std::unique_ptr<DIR, DirCloser>;

// The home folder of the effective user: $HOME when set and absolute, else the password database.
std::string HomeFolder();

// The home folder of the named user; "" when there is no such user.
std::string HomeFolderOfUser(const std::string& user);

// The path with a leading "~" or "~user" expanded, "." components dropped, ".." resolved in absolute
// paths and repeated and trailing separators removed ("" stays ""). Backslashes are ordinary characters.
std::string StandardizedPath(const std::string& path);

// Creates path and its missing ancestors with the given mode; an existing folder (links followed) is
// fine. Each folder made here is handed to made, whose false fails the call at once. False when
// something that is not a folder is in the way or a creation fails.
bool MakeFolders(const std::string& path, unsigned mode,
                 const std::function<bool(const std::string& folder)>& made = nullptr);

// Absolute form of an existing item without resolving a link in its last component: the parent is made
// canonical and the name kept. "" when the parent cannot be resolved.
std::string AbsolutePathKeepingName(const std::string& path);

// Replaces destination with a complete copy of the non-folder source, logging as the file copy does:
// the copy message when the copy fails, the delete message when the destination cannot be replaced.
// removeInTheWay removes what keeps the copy from being renamed onto destination (a folder).
bool CopyFileOver(const std::string& source, const std::string& destination,
                  const std::function<bool()>& removeInTheWay, NorvUtils::Logger* logger);

}  // namespace zivo::utils::files
