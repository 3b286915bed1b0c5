// The disk-image tool's listing parser on arbitrary output: a list of records or a clean refusal.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "utils/files/DiskImagesInternal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<zivo::utils::files::ListedImage> images;
    if (!zivo::utils::files::ParseDiskImageListing(text, images) && !images.empty()) std::abort();
    return 0;
}
