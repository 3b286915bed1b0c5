// Desktop actions: revealing a file in the file manager, and the translator prompt that this platform
// does not have.
#include "utils/GuardedInternal.h"
#include "utils/files/FileUtils.h"
#include "utils/files/FileUtilsInternal.h"
#include "utils/files/KnownFolders.h"
#include "utils/files/SystemRoot.h"
#include "utils/os/AppUtils.h"
#include "utils/os/DesktopOpener.h"
#include "utils/os/OSUtils.h"

using zivo::utils::Guarded;

namespace NorvUtils::OSUtils {

namespace {

constexpr const char* kComponent = "OSUtils";
// No launch service here can open Intel code in a way that offers a translator.
constexpr int kNoTranslatorService = -1;

bool Prompt(const std::string& intelAppPath, NorvUtils::Logger* logger) {
    if (IsIntelArchitectureLoadable()) {
        NORV_UTILS_LOG(logger, kLogError, kComponent, "Inside ShowRosettaInstallPopup, Rosetta already present");
        return false;
    }
    std::string fileManager;
    if (!AppUtils::getApplicationForBundle("com.apple.finder", fileManager) || !FileUtils::PathExists(fileManager)) {
        fileManager = zivo::utils::files::SystemPath("/System/Library/CoreServices/Finder.app");
        NORV_UTILS_LOG(logger, kLogError, kComponent,
                       "Inside ShowRosettaInstallPrompt, finder path not found via bundleId, fallback to Finderpath %s",
                       fileManager.c_str());
        if (!FileUtils::PathExists(fileManager)) {
            NORV_UTILS_LOG(logger, kLogError, kComponent, "Inside ShowRosettaInstallPrompt, Finder path not invalid %s",
                           fileManager.c_str());
            return false;
        }
    }
    std::string intelApp = intelAppPath;
    if (intelApp.empty() || !FileUtils::PathExists(intelApp)) {
        intelApp.clear();
        if (FileUtils::GetDirectoryPath(FileUtils::PATH_TYPE_KESTRO_FERROW, intelApp)) intelApp += "/Pendle/Setup.app";
        if (intelApp.empty() || !FileUtils::PathExists(intelApp)) {
            NORV_UTILS_LOG(logger, kLogError, kComponent,
                           "Inside ShowRosettaInstallPrompt, pathToIntelProcess invalid %s", intelApp.c_str());
            return false;
        }
    }
    NORV_UTILS_LOG(logger, kLogError, kComponent, "Inside ShowRosettaInstallPrompt, Rosetta popup failed with %d",
                   kNoTranslatorService);
    return false;
}

}  // namespace

bool ShowRosettaInstallPrompt(const std::string& intelAppPath, NorvUtils::Logger* logger) {
    return Guarded(false, [&] { return Prompt(intelAppPath, logger); });
}

bool OpenFileInFinder(const std::string& path) {
    return Guarded(false, [&] {
        // A link is revealed itself, not its target.
        const std::string absolute =
            FileUtils::PathExists(path) ? zivo::utils::files::AbsolutePathKeepingName(path) : "";
        return !absolute.empty() && GetDesktopOpener().revealItem(absolute);
    });
}

}  // namespace NorvUtils::OSUtils
