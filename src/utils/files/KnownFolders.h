// Well-known folders by kind: NorvUtils::FileUtils::GetDirectoryPath maps a PathType to a folder of the
// machine or of the console user. On Linux the machine-wide folders follow the FHS and the XDG base
// directories ("/opt" for applications, the first $XDG_DATA_DIRS entry or "/usr/local/share" for shared
// application data, "/home" for users); the user's follow XDG ($XDG_DATA_HOME or ~/.local/share,
// $XDG_CONFIG_HOME or ~/.config, the XDG user dirs). User folders are those of the console user, looked up
// while switched to that user (NorvUtils::SwitchToLoginUser), or of the effective user when there is no
// console user; the environment counts only when it belongs to that user (the process's real user) and
// the process is not running setuid.
#pragma once

#include <cstdint>
#include <string>

#include "ZivoExport.h"
#include "utils/log/UtilsLog.h"

namespace NorvUtils::FileUtils {

// The kinds of well-known folder that GetDirectoryPath resolves; the missing numbers are not supported.
enum PathType : std::int32_t {
    PATH_TYPE_PROGRAM_FILES = 0,
    PATH_TYPE_COMMON = 2,
    PATH_TYPE_COMMON_ALT = 3,
    PATH_TYPE_USER_HOME = 9,
    PATH_TYPE_CONSOLE_USER_HOME = 10,
    PATH_TYPE_USER_DOCUMENTS = 11,
    PATH_TYPE_USER_COMMON = 13,
    PATH_TYPE_SHARED_DOCUMENTS = 14,
    PATH_TYPE_UTILITIES = 16,
    PATH_TYPE_LAUNCH_AGENTS = 17,
    PATH_TYPE_TEMP = 18,
    PATH_TYPE_APPLICATION = 19,
    PATH_TYPE_APPLICATION_FOLDER = 20,
    PATH_TYPE_KESTRO_COMMON = 21,
    PATH_TYPE_KESTRO_COMMON_ALT = 22,
    PATH_TYPE_KESTRO_COMMON_ALT2 = 23,
    PATH_TYPE_USER_KESTRO_COMMON = 24,
    PATH_TYPE_SHARED_KESTRO = 25,
    PATH_TYPE_NORV = 26,
    PATH_TYPE_USER_NORV = 27,
    PATH_TYPE_SHARED_NORV = 28,
    PATH_TYPE_KESTRO_TALLOW = 29,
    PATH_TYPE_PELT = 30,
    PATH_TYPE_USER_PELT = 31,
    PATH_TYPE_KTW_REFS = 32,
    PATH_TYPE_KFR_REFS = 33,
    PATH_TYPE_KFR_REFS_ALT = 34,
    PATH_TYPE_KESTRO_FERROW = 35,
    PATH_TYPE_KESTRO_FERROW_ALT = 36,
    PATH_TYPE_KESTRO_ORVANE = 37,
    PATH_TYPE_KESTRO_ORVANE_ALT = 38,
    PATH_TYPE_LIBRARY_PREFERENCES = 39,
    PATH_TYPE_USER_PREFERENCES = 40,
    PATH_TYPE_USER_LOGS = 41,
    PATH_TYPE_LIBRARY = 42,
    PATH_TYPE_USER_LIBRARY = 43,
    PATH_TYPE_USER_DESKTOP = 44,
    PATH_TYPE_USER_DOWNLOADS = 45,
    PATH_TYPE_TARSK = 46,
    PATH_TYPE_TARSK_ALT = 47,
};

// Writes the folder of the given kind into path and returns true. The base folder of most kinds is
// created when it is missing (the user's log folder with mode 0700); the maker's sub-folders are only
// named, not created. False, path unchanged, for an unsupported value (1, 4 to 8, 12, 15, above 47) and
// whenever the base folder cannot be found or created. The logger is not used.
ZIVO_EXPORT bool GetDirectoryPath(PathType type, std::string& path, NorvUtils::Logger* logger = nullptr);

}  // namespace NorvUtils::FileUtils
