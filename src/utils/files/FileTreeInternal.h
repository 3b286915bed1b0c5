// Removal and copying of whole trees, built on descriptors so that a link is never followed below the
// starting point; not part of the exported interface.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace zivo::utils::files {

// Removes what is at path; a link in the last component is removed itself. With recursive a folder goes
// with everything below it; a folder on another file system below it (a mount) is not entered and makes
// the removal fail. error = the errno of the first failure.
bool RemoveEntry(const std::string& path, bool recursive, int& error);

// Copies what is at source (a link as a link, a folder with its tree) to destination, which must not
// exist. A folder is never copied into itself; a file that could not be copied completely is removed.
bool CopyEntry(const std::string& source, const std::string& destination, int& error);

// Copies what is at source (as CopyEntry does) into a private folder made beside destination and, once
// the copy is complete, renames it onto destination. When what is there keeps the rename from replacing
// it (DestinationInTheWay), removeInTheWay is asked to remove it and the rename is tried once more. On
// failure nothing of the copy is left and destination is as it was; copied tells whether the copy itself
// was complete. keepOwners keeps owner and group where the process may set them.
bool ReplaceWithCopy(const std::string& source, const std::string& destination, bool keepOwners,
                     const std::function<bool()>& removeInTheWay, bool& copied, int& error);

// Rename errors caused by what is at the destination, which removing it can cure.
bool DestinationInTheWay(int error);

// Copies the entries of the source folder into the destination folder, which is created when missing:
// folders are merged, other entries replaced, each only by a complete copy (a folder is never replaced
// by a file). A destination that is a file, or a link to one, is refused. keepOwners keeps owner and
// group where the process may set them.
bool MergeFolderContents(const std::string& sourceFolder, const std::string& destinationFolder, bool keepOwners,
                         int& error);

// True when the two trees hold the same: the same kinds of entries with the same names, the same bytes in
// files and the same targets in links (which are compared, never followed). The same entry is equal to
// itself. False when either cannot be read.
bool SameTreeContents(const std::string& first, const std::string& second);

// Splits path into its folder and last component for the *at() calls: trailing "/" dropped, a last
// component "." or ".." resolved first. False for "/" or "".
bool SplitParentAndName(const std::string& path, std::string& parent, std::string& name);

// Writes all of data to fd, going on after interruptions; false on the first real failure.
bool WriteAll(int fd, const char* data, std::size_t size);

// folder + "/" + name, with a single "/" after the root.
std::string JoinedName(const std::string& folder, const std::string& name);

}  // namespace zivo::utils::files
