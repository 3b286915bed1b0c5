// The changing half of NorvUtils::FileUtils: creating folders, writing files safely, deleting, copying,
// renaming and moving. Two safety nets: folder deletion refuses the system's and the user's folders (the
// special paths), and file writes never write through a symbolic link (the write guard). Recursive
// deletion and copying never follow a symbolic link and never descend into another file system when
// deleting; links are copied as links. Every operation reports failure through its result and never
// throws. Parameters named reserved are accepted and have no effect.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "ZivoExport.h"
#include "utils/files/KnownFolders.h"
#include "utils/log/UtilsLog.h"

namespace NorvUtils::FileUtils {

// ---- Links and special paths -------------------------------------------------------------------------

// What CheckFileType found.
enum CheckFileTypeResult : int {
    FILE_TYPE_NORMAL = 0,            // none of the three below
    FILE_TYPE_SYMLINK = 1,           // the path itself is a symbolic link
    FILE_TYPE_SYMLINKED_PARENT = 2,  // a folder above it is one (the walk stops at "/var", "/var/run", "/var/lock")
    FILE_TYPE_HARDLINK = 3,          // the file has two or more hard links
};

// A CheckFileTypeResult: whether the path is a link, then (with checkHardLinks, not for a folder) a file
// with hard links, then (with checkAncestors) below a linked folder. Normal for "".
ZIVO_EXPORT int CheckFileType(const std::string& path, bool checkAncestors = true, bool checkHardLinks = false);

// Appends the folders that deletion protects: the Linux system folders, the machine's and the console
// user's known folders, and last the console user's home. Always true.
ZIVO_EXPORT bool GetKestroSpecialPaths(std::vector<std::string>& paths);

// True when the path (normalised) is the mount point of the volume holding it.
ZIVO_EXPORT bool IsVolumeRoot(const std::string& path, NorvUtils::Logger* logger = nullptr);

// True for a volume root or one of the special paths, in any written form: the path is compared both
// normalised (repeated and trailing "/", "." and ".." removed; relative to the working folder) and with
// its parent folders resolved. Logs the reason at level 40.
ZIVO_EXPORT bool IsOSSpecialPath(const std::string& path, NorvUtils::Logger* logger = nullptr);
ZIVO_EXPORT bool IsKestroSpecialPath(const std::string& path, NorvUtils::Logger* logger = nullptr);

// ---- Creating --------------------------------------------------------------------------------------

// Creates the folder and its missing ancestors; an existing folder is success. With setPermissions every
// folder the call creates gets mode 0775 and the owner and group of the nearest existing ancestor (when
// that is not a link and the process may give them away).
ZIVO_EXPORT bool CreateDirectoryAtPathEx(const std::string& path, NorvUtils::Logger* logger = nullptr,
                                         bool setPermissions = false);
ZIVO_EXPORT bool CreateDirectoryAtPath(const std::string& path, bool setPermissions = false,
                                       NorvUtils::Logger* logger = nullptr);

// Resolves the well-known folder into path (as GetDirectoryPath) and creates it unless something is
// there. The user's maker folders (PATH_TYPE_USER_KESTRO_COMMON, PATH_TYPE_USER_NORV) are created without
// inherited permissions; with setPermissions every folder created for them gets mode 0755 and the console
// user as owner.
ZIVO_EXPORT bool CreateDirectoryAtPath(PathType type, std::string& path, bool setPermissions = false);

// Writes the bytes atomically: a temporary file in the same folder replaces the target, which keeps its
// mode (and, where the process may set them, owner and group). Unless skipGuard, the write guard runs
// first: a link among the parent folders refuses the write, a link at the path is removed (never written
// through). False for an empty path, a missing folder or any failed step.
ZIVO_EXPORT bool CreateFileWithContentAtPath(const std::string& path, const std::vector<std::uint8_t>& content,
                                             NorvUtils::Logger* logger = nullptr, bool skipGuard = false);
ZIVO_EXPORT bool CreateFileWithContentAtPath(const std::string& path, const std::string& content,
                                             NorvUtils::Logger* logger = nullptr, bool skipGuard = false);

// ---- Deleting --------------------------------------------------------------------------------------

// Removes the file, empty folder or link (the link itself) at the path; true when nothing is left there.
ZIVO_EXPORT bool DeleteFileAtPath(const std::string& path, bool reserved = false, NorvUtils::Logger* logger = nullptr);

// Removes the folder (or file) at the path; without recursive only when it lists no entries. With
// protectSpecialPaths a special path is refused.
ZIVO_EXPORT bool DeleteDirectoryAtPath(const std::string& path, const std::vector<std::string>& reservedList,
                                       bool recursive, bool reserved = false, NorvUtils::Logger* logger = nullptr,
                                       bool logSuccess = false, bool protectSpecialPaths = true);
ZIVO_EXPORT bool DeleteDirectoryAtPath(const std::string& path, bool recursive, bool reserved = false,
                                       NorvUtils::Logger* logger = nullptr, bool logSuccess = false,
                                       bool protectSpecialPaths = true);

// Deletes every entry below folder (any depth) whose name ends with the extension, except the paths that
// occur in the exclusion text.
ZIVO_EXPORT void DeleteFilesWithExtension(std::string folder, std::string extension, std::string exclusions,
                                          NorvUtils::Logger* logger = nullptr);

// ---- Copying, renaming, moving ------------------------------------------------------------------------

// Copies a file, a link (as a link) or a whole folder to a destination that must not exist; with
// overwrite (when the source is not a folder) the copy is made beside the destination and replaces it,
// or an empty folder there, only once complete: a failed copy leaves the destination as it was. A copy
// of a file onto itself (however spelt, links included) fails; a folder is never copied into itself.
ZIVO_EXPORT bool CopyFileFromSourceToDestination(const std::string& source, const std::string& destination,
                                                 bool overwrite = false, bool reserved1 = false, bool reserved2 = false,
                                                 NorvUtils::Logger* logger = nullptr);
// The same into folder, under the source's file name.
ZIVO_EXPORT bool CopyFileToDirectory(const std::string& source, const std::string& folder, bool overwrite = false,
                                     bool reserved1 = false, bool reserved2 = false,
                                     NorvUtils::Logger* logger = nullptr);

// Copies the contents of an existing source folder into the destination folder, creating it when it is
// missing, merging into folders that exist and replacing files, each only by a complete copy; owners are
// kept where the process may set them. False when the source is not a folder, the destination is a file
// (or a link to one), or anything could not be copied.
ZIVO_EXPORT bool utilCopySrcFolderToDstFolder(const std::string& source, const std::string& destination,
                                              bool reserved1 = false, bool reserved2 = false);

// Renames the source to the destination within one file system, replacing what rename(2) replaces;
// logs a failure at level 50. reservedNames is not read.
ZIVO_EXPORT bool RenamePathToPath(const std::string& source, const std::string& destination, bool reserved = false,
                                  NorvUtils::Logger* logger = nullptr);
ZIVO_EXPORT bool RenamePathToPath(const std::string& source, const std::string& destination,
                                  const std::map<std::string, std::string>& reservedNames, bool reserved = false,
                                  NorvUtils::Logger* logger = nullptr);

// Moves by renaming, replacing what is at the destination. Across file systems, with allowCopy, the source
// is copied next to the destination first and only a complete copy replaces the destination; the source is
// deleted only after that. A parent folder the call created is removed again when the move fails.
ZIVO_EXPORT bool MovePathToPath(const std::string& source, const std::string& destination, bool reserved = false,
                                bool allowCopy = true, NorvUtils::Logger* logger = nullptr);

}  // namespace NorvUtils::FileUtils
