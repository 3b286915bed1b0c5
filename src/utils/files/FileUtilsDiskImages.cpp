// Attaching, detaching and looking up disk images through the disk-image tool, and the embedded data of
// an image file.
#include <sys/stat.h>
#include <unistd.h>

#include <mutex>

#include "utils/GuardedInternal.h"
#include "utils/files/DiskImages.h"
#include "utils/files/DiskImagesInternal.h"
#include "utils/files/FileUtils.h"
#include "utils/files/FileUtilsInternal.h"
#include "utils/os/ProcessRunnerInternal.h"

using zivo::utils::Guarded;
namespace files = zivo::utils::files;

namespace NorvUtils::FileUtils {

namespace {

// Runs the disk-image tool to attach and detach images, and reads its property-list listing to
// match images with mount points in either direction. The tool's path and timeout come from
// process-wide settings behind a mutex, and RunTool takes a fresh copy of them for every run.
// Reading embedded data is separate: it opens the image file directly and starts no tool.
constexpr const char* kComponent = "FileUtils";

// A function-local static is built on first use, so the settings can be reached even while other
// static objects are still being initialised.
std::mutex& SettingsLock() {
    static std::mutex lock;
    return lock;
}

// Returns a reference to the shared object, so the caller must hold SettingsLock for as long as it
// uses it.
DiskImageSettings& Settings() {
    static DiskImageSettings settings;
    return settings;
}

// Runs the tool; a tool that is missing or cannot be started fails like a tool that reports failure.
zivo::utils::os::ProcessResult RunTool(const std::vector<std::string>& arguments, bool captureOutput) {
    const DiskImageSettings settings = GetDiskImageSettings();
    if (settings.toolPath.empty() || access(settings.toolPath.c_str(), X_OK) != 0) return {};
    zivo::utils::os::ProcessOptions options;
    options.captureOutput = captureOutput;
    options.timeout = settings.toolTimeout;
    return zivo::utils::os::RunProcess(settings.toolPath, arguments, options);
}

// The tool's listing of attached images; false when it fails or the listing cannot be read.
bool ListImages(std::vector<files::ListedImage>& images) {
    const zivo::utils::os::ProcessResult result = RunTool({"info", "-plist"}, true);
    return result.succeeded() && !result.output.empty() && files::ParseDiskImageListing(result.output, images);
}

bool Mount(const std::string& imagePath, const std::string& mountPoint, std::string& mountPath, bool& mountedHere,
           NorvUtils::Logger* logger) {
    // Without a mount point the tool would attach the image where nothing would ever detach it.
    if (mountPoint.empty()) return false;
    const auto attach =
        RunTool({"attach", files::ToolPathArgument(imagePath), "-noverify", "-noautoopen", "-nobrowse", "-noautofsck",
                 "-readonly", "-quiet", "-mountpoint", files::ToolPathArgument(mountPoint)},
                false);
    if (attach.succeeded()) {
        mountPath = mountPoint;
        mountedHere = true;
        return true;
    }
    NORV_UTILS_LOG(logger, kLogError, kComponent,
                   "NOTE Failed to mount the package dmg. checking if already mounted...");
    mountPath.clear();
    const auto info = RunTool({"info", "-plist"}, true);
    if (!info.succeeded()) {
        NORV_UTILS_LOG(logger, kLogError, kComponent, "Error Failed to find the already mounted location ....");
        return false;
    }
    std::vector<files::ListedImage> images;
    if (info.output.empty() || !files::ParseDiskImageListing(info.output, images)) return false;
    const std::string wanted = files::StandardizedPath(imagePath);
    for (const files::ListedImage& image : images) {
        if (!image.imagePath || files::StandardizedPath(*image.imagePath) != wanted) continue;
        if (!image.entitiesAreList) return false;
        for (const files::ListedEntity& entity : image.entities) {
            if (!entity.mountPoint) continue;
            mountPath = *entity.mountPoint;
            mountedHere = false;
            return !mountPath.empty();
        }
        return false;
    }
    return false;
}

bool ImageOfMount(const std::string& mountPath, std::string& imagePath) {
    if (mountPath.empty()) return false;
    NORV_UTILS_LOG(nullptr, kLogInfo, kComponent, "DMGMount path is %s ", mountPath.c_str());
    std::vector<files::ListedImage> images;
    if (!ListImages(images)) return false;
    for (const files::ListedImage& image : images) {
        for (const files::ListedEntity& entity : image.entities) {
            if (entity.mountPoint != mountPath && entity.devEntry != mountPath) continue;
            if (!image.imagePath) continue;
            imagePath = *image.imagePath;
            return true;
        }
    }
    return false;
}

}  // namespace

DiskImageSettings GetDiskImageSettings() {
    try {
        std::lock_guard<std::mutex> guard(SettingsLock());
        // The copy is made while the guard is still held, so a concurrent SetDiskImageSettings
        // cannot change it halfway.
        return Settings();
    } catch (...) {
        return {};
    }
}

void SetDiskImageSettings(const DiskImageSettings& settings) {
    try {
        std::lock_guard<std::mutex> guard(SettingsLock());
        Settings() = settings;
    } catch (...) {
    }
}

bool MountDmgAtPath(const std::string& imagePath, const std::string& mountPoint, std::string& mountPath, bool /*flag*/,
                    bool& mountedHere, NorvUtils::Logger* logger) {
    return Guarded(false, [&] { return Mount(imagePath, mountPoint, mountPath, mountedHere, logger); });
}

bool UnmountDmgAtPath(const std::string& mountPath, NorvUtils::Logger* logger) {
    return Guarded(false, [&] {
        if (RunTool({"detach", files::ToolPathArgument(mountPath), "-quiet"}, false).succeeded()) return true;
        NORV_UTILS_LOG(logger, kLogError, kComponent, "Error Failed to unmount");
        return false;
    });
}

bool GetDmgPathFromMountPath(const std::string& mountPath, std::string& imagePath) {
    return Guarded(false, [&] { return ImageOfMount(mountPath, imagePath); });
}

// Always answers no and leaves the output untouched.
bool GetMountPathForTranslocatedApp(const std::string& appPath, std::string& /*originalPath*/) {
    NORV_UTILS_LOG(nullptr, kLogInfo, kComponent, "Specified path %s is not translocated", appPath.c_str());
    return false;
}

bool GetEmbeddedDataFromDMG(const std::string& imagePath, std::string& data) {
    return Guarded(false, [&] {
        NORV_UTILS_LOG(nullptr, kLogInfo, kComponent, "Mounted DMG path : %s", imagePath.c_str());
        files::FileBytes file;
        if (file.open(imagePath) != files::FileBytes::OpenResult::Opened) {
            NORV_UTILS_LOG(nullptr, kLogError, kComponent, "Unable to read DMG file from path: %s", imagePath.c_str());
            return false;
        }
        std::string text;
        if (!files::ReadEmbeddedImageData(file, text)) return false;
        data.swap(text);
        return true;
    });
}

}  // namespace NorvUtils::FileUtils
