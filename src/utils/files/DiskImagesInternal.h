// The formats behind the disk-image functions, readable from any bytes so that tests and fuzzing can
// hand them crafted input; not part of the exported interface.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "utils/files/ByteSourceInternal.h"
#include "utils/files/FileUtilsLinuxMounts.h"

namespace zivo::utils::files {

struct ListedEntity {
    std::optional<std::string> mountPoint;  // each only when present as text
    std::optional<std::string> devEntry;
};

struct ListedImage {
    std::optional<std::string> imagePath;
    bool entitiesAreList = false;
    std::vector<ListedEntity> entities;  // the dictionaries of "system-entities"
};

// The image records (dictionaries) of a tool's "info -plist" listing, every value type-checked. False
// when the text does not parse, is no dictionary, or its "images" value is no list.
bool ParseDiskImageListing(const std::string& text, std::vector<ListedImage>& images);

// The embedded XML of a UDIF image from its trailer; see GetEmbeddedDataFromDMG.
bool ReadEmbeddedImageData(const ByteSource& image, std::string& data);

// A path for the tool's argument list: one starting with "-" would be read as an option.
std::string ToolPathArgument(const std::string& path);

// The mount point of the first volume under one of the volume roots that holds a tree identical to
// appPath under appPath's name, when that volume is removable (sysfs's flag) or a loop device (an
// attached image). False when the first such volume is not removable, or there is none.
bool FindSelfImageVolume(const std::string& appPath, const std::vector<MountEntry>& table,
                         const std::string& sysBlockRoot, const std::vector<std::string>& volumeRoots,
                         std::string& volumePath);

}  // namespace zivo::utils::files
