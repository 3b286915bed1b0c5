// The folder lookups behind GetDirectoryPath, the path tokens and the special paths; not part of the
// exported interface. Machine-wide folders are looked up under the system root (SystemRoot.h).
// User-domain lookups switch to the console user themselves (the switch nests).
#pragma once

#include <string>
#include <vector>

namespace zivo::utils::files {

enum class FolderKind {
    Applications,        // local "/opt"
    Library,             // local "/usr/local/share"; user $XDG_DATA_HOME or ~/.local/share
    ApplicationSupport,  // local first $XDG_DATA_DIRS entry or "/usr/local/share"; user as Library
    Users,               // local "/home"
    Preferences,         // local first $XDG_CONFIG_DIRS entry or "/etc/xdg"; user $XDG_CONFIG_HOME or ~/.config
    Logs,                // user $XDG_STATE_HOME or ~/.local/state
    Documents,           // user XDG user dirs, default ~/Documents
    Desktop,             // user XDG user dirs, default ~/Desktop
    Downloads,           // user XDG user dirs, default ~/Downloads
};

enum class FolderDomain { Local, User };

// path = the folder (no trailing "/"). With create, a missing folder is made with its missing ancestors
// (user folders as the console user; modes 0755, the XDG base folders and the log folder 0700), and the
// lookup fails when that is not possible. False, path unchanged, when the kind has no folder in the domain.
bool LookupKnownFolder(FolderKind kind, FolderDomain domain, bool create, std::string& path);

// Every absolute entry of $XDG_DATA_DIRS (default "/usr/local/share:/usr/share") in order, under the
// system root, without trailing separators.
std::vector<std::string> MachineDataFolders();

// The home folder of the user whose folders are looked up (switched to the console user); "" if unknown.
std::string LookupUserHome();

// The home folder of the named user from the password database; "" when there is none.
std::string PasswordHomeOfUser(const std::string& name);

// The running executable's absolute path; "" when it cannot be read.
std::string RunningExecutablePath();

}  // namespace zivo::utils::files
