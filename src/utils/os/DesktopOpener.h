// The process-wide seam through which the library hands work to the desktop: opening a URI, showing a
// folder or revealing an item in the file manager. Tests install their own opener to observe the calls
// instead of opening anything.
#pragma once

#include <string>

#include "ZivoExport.h"

namespace NorvUtils {

// Hands URIs, folders and items to the desktop; the library's one way to open them.
class ZIVO_EXPORT DesktopOpener {
public:
    virtual ~DesktopOpener();
    // Opens a URI (file://, https://...) with the desktop's default handler.
    virtual bool openUri(const std::string& uri) = 0;
    // Opens the folder at an absolute path in the file manager.
    virtual bool showFolder(const std::string& folderPath) = 0;
    // Shows the item at an absolute path selected inside its parent folder in the file manager.
    virtual bool revealItem(const std::string& itemPath) = 0;
};

// The opener in use: the one last installed, else the desktop's own.
ZIVO_EXPORT DesktopOpener& GetDesktopOpener() noexcept;

// Installs an opener process-wide (nullptr restores the desktop's own) and returns the one it replaces
// (nullptr for the desktop's own). The caller keeps ownership and keeps it alive while installed.
ZIVO_EXPORT DesktopOpener* SetDesktopOpener(DesktopOpener* opener) noexcept;

// Installs an opener for the lifetime of the guard, then puts the previous one back.
class ScopedDesktopOpener {
public:
    // Installs the opener, which must outlive the guard.
    explicit ScopedDesktopOpener(DesktopOpener& opener) noexcept : mPrevious(SetDesktopOpener(&opener)) {}
    ~ScopedDesktopOpener() { SetDesktopOpener(mPrevious); }
    ScopedDesktopOpener(const ScopedDesktopOpener&) = delete;
    ScopedDesktopOpener& operator=(const ScopedDesktopOpener&) = delete;

private:
    DesktopOpener* mPrevious;
};

}  // namespace NorvUtils
