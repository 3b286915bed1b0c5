// Path text helpers, file queries, listings, whole-file reads and the metadata and desktop actions of
// NorvUtils::FileUtils. Stateless; every operation reports its outcome through its result and never throws.
// Paths are UTF-8 byte strings with "/" as separator.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "ZivoExport.h"
#include "utils/log/UtilsLog.h"
#include "utils/strings/StringUtils.h"

namespace NorvUtils::FileUtils {

// ---- Path text -------------------------------------------------------------------------------------

// Removes every trailing "/" ("/a//" gives "/a", "/" gives ""). False for an empty path.
ZIVO_EXPORT bool RemoveSeparatorAtEnd(std::string& path);

// Turns every "\" into "/", then standardises: a leading "~" or "~user" expanded, "." components
// dropped, ".." resolved in absolute paths, repeated and trailing separators removed. Always true.
ZIVO_EXPORT bool ConvertPathToOSPath(std::string& path);

// output = the canonical absolute path (links, "." and ".." resolved). On failure output is a copy of
// the input and the result is false.
ZIVO_EXPORT bool getAbsoluteFilePath(const std::string& path, std::string& output);

// path = its POSIX dirname ("/a/b" gives "/a", "/a/" gives "/", "a" gives ".", "/" gives "/").
// False for an empty path.
ZIVO_EXPORT bool GetParentDirectory(std::string& path);

// Appends one component with exactly one "/" between: leading "/" of the component are skipped.
// False, base unchanged, when the base or the component is empty.
ZIVO_EXPORT bool AppendPath(std::string& base, const std::string& component, NorvUtils::Logger* logger = nullptr);

// output = the text after the last "/" ("" when the path ends with "/"); left unchanged when the path
// has no "/". Always true.
ZIVO_EXPORT bool GetFileNameFromPath(const std::string& path, std::string& output, NorvUtils::Logger* logger = nullptr);

// The path with everything from its last "." removed and newExtension (dot included) appended.
ZIVO_EXPORT std::string RenameExtension(const std::string& path, const std::string& newExtension);

// The part of path below baseFolder, compared component by component without regard to ASCII case,
// "/" and "\" both counting as separators; "" when path is not below baseFolder.
ZIVO_EXPORT std::string GetRelativePath(const std::string& baseFolder, const std::string& path);

// The path itself if it exists, else its nearest existing ancestor; "" when there is none.
ZIVO_EXPORT std::string GetExistentParentDirectory(std::string path);

// A path in folder whose name is fileName, or "name(N).ext" with the smallest N >= 1, that nothing
// occupies yet (a dangling link counts as occupied). "" when folder or fileName is empty.
ZIVO_EXPORT std::string GetUniquifiedFileInDirectory(const std::string& folder, const std::string& fileName);

// ---- Queries ---------------------------------------------------------------------------------------

// True when a file or folder exists at path (links followed).
ZIVO_EXPORT bool PathExists(const std::string& path, NorvUtils::Logger* logger = nullptr);
// As above; isFolder is true only when the path exists and is a folder.
ZIVO_EXPORT bool PathExists(const std::string& path, bool& isFolder, NorvUtils::Logger* logger = nullptr);

// True when the folder has no entries or only ".DS_Store"; false for an empty path, a folder that
// cannot be listed, or any other entry.
ZIVO_EXPORT bool isDirectoryEmpty(const std::string& path);

// isCaseSensitive = whether the volume holding the existing path compares names with case. False when
// that cannot be told.
ZIVO_EXPORT bool isDriveCaseSensitive(const std::string& path, bool& isCaseSensitive);

// output = the display name of the volume holding the path (or its nearest existing ancestor): the file
// system's label when it has one, else the name of its mount folder, "Filesystem root" for "/".
ZIVO_EXPORT bool GetVolumeNameOfPath(const std::string& path, std::string& output, NorvUtils::Logger* logger = nullptr);

// True when the existing path lies on a network file system.
ZIVO_EXPORT bool isPathANetworkDrive(const std::string& path);

// isSSD = whether the block device given (a device node, a device name such as "sda", or any path on
// the device) is non-rotational. False only when the block-device information cannot be read at all.
ZIVO_EXPORT bool IsDriveSSD(const std::string& deviceOrPath, bool& isSSD);

// output = the permission bits (mode & 07777) in decimal, links followed: mode 0755 gives "493".
ZIVO_EXPORT bool GetPermissionsOfFileAtPath(const std::string& path, std::string& output);

// size = the size in bytes (links followed); set to 0 first.
ZIVO_EXPORT bool GetFileSize(const std::string& path, std::uint64_t& size);

// output = the executable of the bundle folder at bundlePath ("" when the bundle names none that
// exists); true whenever a folder exists there.
ZIVO_EXPORT bool GetBundleExecutablePath(const std::string& bundlePath, std::string& output);

// output = the text of "CFBundleShortVersionString" in the bundle's Contents/Info.plist (XML or binary).
// False when the file, the dictionary or the text key is missing.
ZIVO_EXPORT bool getApplicationVersion(std::string applicationPath, std::string& output);

// ---- Listings ----------------------------------------------------------------------------------------
// Full paths are appended to the caller's list in directory order, unsorted; links to folders are never
// entered. All return true, also for a folder that does not exist.

// recursive: every entry at every depth, folders included; otherwise only the non-folders directly inside.
ZIVO_EXPORT bool GetFilePathsAtPath(const std::string& folder, std::vector<std::string>& paths, bool recursive,
                                    NorvUtils::Logger* logger = nullptr);

// Only the folders directly inside.
ZIVO_EXPORT bool GetDirectoryPathsAtPath(const std::string& folder, std::vector<std::string>& paths,
                                         NorvUtils::Logger* logger = nullptr);

// Entries whose name is longer than the dotted extension and ends with it (case-sensitive); "txt" and
// ".txt" are the same extension. Recursive listings include matching folders.
ZIVO_EXPORT bool GetFilePathsWithExtensionAtPath(const std::string& folder, const std::string& extension,
                                                 std::vector<std::string>& paths, bool recursive,
                                                 NorvUtils::Logger* logger = nullptr);

// ---- Whole-file reads ------------------------------------------------------------------------------

// Reads a regular file as text into UTF-8: UTF-8 (a byte-order mark is dropped), else UTF-16 or UTF-32
// with a byte-order mark, else Windows-1252. False, output unchanged, when nothing can be read.
ZIVO_EXPORT bool LoadContentOfFileAtPath(const std::string& path, std::string& output,
                                         NorvUtils::Logger* logger = nullptr);
// Reads all bytes of a regular file. The output is cleared first.
ZIVO_EXPORT bool LoadContentOfFileAtPath(const std::string& path, std::vector<std::uint8_t>& output,
                                         NorvUtils::Logger* logger = nullptr);
// Reads at most maxByteCount bytes from the start of a regular file. The output is cleared first.
ZIVO_EXPORT bool LoadContentOfFileAtPath(const std::string& path, std::size_t maxByteCount,
                                         std::vector<std::uint8_t>& output, NorvUtils::Logger* logger = nullptr);

// ---- Library versions ------------------------------------------------------------------------------
// The "CFBundleVersion" of the Info.plist property list embedded in a Mach-O library's
// "__TEXT,__info_plist" section, read without loading the library. Only the parts the version text
// supplies are set, so pass a zeroed record. False for a library without one, and for any file that is
// not a 64-bit Mach-O library (an ELF library, a truncated or crafted file).
ZIVO_EXPORT bool GetDynamicLibraryVersion(const std::string& path, StringUtils::PackageVersion& version,
                                          NorvUtils::Logger* logger = nullptr);
// The same for a universal (multi-architecture) file, looking into its first slice only.
ZIVO_EXPORT bool GetUniversalDynamicLibraryVersion(const std::string& path, StringUtils::PackageVersion& version,
                                                   NorvUtils::Logger* logger = nullptr);

// ---- Metadata and desktop actions ------------------------------------------------------------------

// chmod; true on success.
ZIVO_EXPORT bool SetMode(const std::string& path, std::uint32_t mode);

// chdir (process-wide); true on success.
ZIVO_EXPORT bool SetWorkingDirectory(const std::string& path);

// Hides or shows an existing folder in file managers through the ".hidden" list of its parent; other
// names in the list are kept. False when the path is not a folder or the list cannot be updated.
ZIVO_EXPORT bool HideDirectoryAtPath(const std::string& path, NorvUtils::Logger* logger = nullptr);
ZIVO_EXPORT bool UnHideDirectoryAtPath(const std::string& path, NorvUtils::Logger* logger = nullptr);

// Opens an existing folder in the desktop's file manager (through NorvUtils::GetDesktopOpener()).
ZIVO_EXPORT bool OpenDirectoryAtPath(const std::string& path, NorvUtils::Logger* logger = nullptr);

// Shows an existing file or folder selected inside its parent folder in the desktop's file manager.
ZIVO_EXPORT bool LocateFile(const std::string& path, NorvUtils::Logger* logger = nullptr);

// Commits the file's (or folder's) data to storage (fsync); false when it cannot be opened or synced.
ZIVO_EXPORT bool FlushFileBuffers(const std::string& path);

}  // namespace NorvUtils::FileUtils
