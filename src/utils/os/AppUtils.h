// Installed applications by identifier (NorvUtils::AppUtils). An identifier is a desktop-file id: the
// application of "org.example.App" is the desktop entry "org.example.App.desktop" found in the console
// user's $XDG_DATA_HOME/applications, then in each $XDG_DATA_DIRS/applications. Nothing throws.
#pragma once

#include <string>

#include "ZivoExport.h"

namespace NorvUtils::AppUtils {

// path = the desktop entry of the application. False for an empty identifier, no entry, an entry that
// hides the application (Hidden=true) or one inside a trash folder.
ZIVO_EXPORT bool getApplicationForBundle(std::string bundleIdentifier, std::string& path);

// The installed version when it begins with versionPrefix at a component boundary ("4.2" matches
// "4.2.0.117", not "4.20.0.1"; "" matches every version), else "". The version is the "CFBundleVersion"
// of the Info.plist bundle the entry's program lies in (its "CFBundleIdentifier" must be the identifier),
// else the upstream version of the Debian package that installed the entry. The first argument is not read.
ZIVO_EXPORT std::string getVersionofInstalledApp(const std::string& unused, const std::string& bundleIdentifier,
                                                 const std::string& versionPrefix);

}  // namespace NorvUtils::AppUtils
