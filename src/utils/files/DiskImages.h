// Disk images (NorvUtils::FileUtils): attaching and detaching them with the disk-image tool, finding the
// image of a mounted volume or of the running application, and the XML data at the end of an image file.
// The tool is started directly with an argument list (no shell) and its "info -plist" listing is read as
// a property list. Nothing is translocated on this platform. Nothing throws.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "ZivoExport.h"
#include "utils/log/UtilsLog.h"

namespace NorvUtils::FileUtils {

// How the disk image functions run the tool and where they look for attached volumes.
struct DiskImageSettings {
    // Where it is missing, every operation that needs it reports failure.
    std::string toolPath = "/usr/bin/hdiutil";
    // A run that takes longer is ended and fails.
    std::chrono::milliseconds toolTimeout{120000};
    // The folders under which attached volumes appear.
    std::vector<std::string> volumeRoots = {"/media/", "/run/media/", "/mnt/"};
};

// A copy of the settings in use: the defaults above until SetDiskImageSettings.
ZIVO_EXPORT DiskImageSettings GetDiskImageSettings();
// Replaces the settings for every later operation, in all threads.
ZIVO_EXPORT void SetDiskImageSettings(const DiskImageSettings& settings);

// Attaches the image read-only at mountPoint: mountPath = mountPoint and mountedHere = true. When the
// attach fails and the tool lists the image (paths standardised on both sides) as attached already,
// mountPath = its first mount point and mountedHere = false. An empty mountPoint fails before the tool
// runs. flag is not read. True when mountPath is not empty.
ZIVO_EXPORT bool MountDmgAtPath(const std::string& imagePath, const std::string& mountPoint, std::string& mountPath,
                                bool flag, bool& mountedHere, NorvUtils::Logger* logger = nullptr);

// Detaches the volume; true when the tool succeeds.
ZIVO_EXPORT bool UnmountDmgAtPath(const std::string& mountPath, NorvUtils::Logger* logger = nullptr);

// imagePath = the image that the tool lists with exactly this mount point or device entry.
ZIVO_EXPORT bool GetDmgPathFromMountPath(const std::string& mountPath, std::string& imagePath);

// The image the running application (or, with a sourceFolder, its copy of the same name there) was
// started from: a removable or loop-device volume under the volume roots holding an identical tree.
// False with imagePath "" otherwise.
ZIVO_EXPORT bool GetSelfDmgPath(const std::string& sourceFolder, std::string& imagePath, std::string& mountPath);

// Nothing is translocated here: false, originalPath unchanged.
ZIVO_EXPORT bool GetMountPathForTranslocatedApp(const std::string& appPath, std::string& originalPath);

// data = the XML property list that the image's trailer ("koly", the last 512 bytes) points to, up to its
// first zero byte. False for a file that is not such an image, a trailer pointing outside the file, or
// data beyond 64 MiB.
ZIVO_EXPORT bool GetEmbeddedDataFromDMG(const std::string& imagePath, std::string& data);

}  // namespace NorvUtils::FileUtils
