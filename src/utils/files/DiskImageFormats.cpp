// The disk-image tool's listing and the UDIF trailer.
#include "utils/files/DiskImagesInternal.h"

#include <algorithm>
#include <cstring>

#include "utils/files/PropertyListInternal.h"

namespace zivo::utils::files {

namespace {

constexpr std::uint64_t kTrailerSize = 512;
constexpr std::uint64_t kXmlOffsetField = 216;
constexpr std::uint64_t kXmlLengthField = 224;
// The embedded property list describes the image's partitions; far smaller than this in practice.
constexpr std::uint64_t kMaxEmbeddedBytes = 64 * 1024 * 1024;
// Listings name a handful of images; this bounds what a misbehaving tool can hand over.
constexpr std::size_t kMaxListingBytes = 16 * 1024 * 1024;

std::optional<std::string> TextOf(plist_t node) {
    std::string text;
    if (!plist::TextValue(node, text)) return std::nullopt;
    return text;
}

}  // namespace

bool ParseDiskImageListing(const std::string& text, std::vector<ListedImage>& images) {
    images.clear();
    if (text.size() > kMaxListingBytes) return false;
    const plist::Handle root = plist::Parse(text.data(), text.size());
    plist_t dictionary = plist::AsType(static_cast<plist_t>(root.get()), PLIST_DICT);
    plist_t list = dictionary ? plist::AsType(plist_dict_get_item(dictionary, "images"), PLIST_ARRAY) : nullptr;
    if (list == nullptr) return false;
    for (std::uint32_t i = 0, count = plist_array_get_size(list); i < count; ++i) {
        plist_t record = plist::AsType(plist_array_get_item(list, i), PLIST_DICT);
        if (record == nullptr) continue;
        ListedImage image;
        image.imagePath = TextOf(plist_dict_get_item(record, "image-path"));
        plist_t entities = plist::AsType(plist_dict_get_item(record, "system-entities"), PLIST_ARRAY);
        image.entitiesAreList = entities != nullptr;
        for (std::uint32_t k = 0, total = entities ? plist_array_get_size(entities) : 0; k < total; ++k) {
            plist_t entity = plist::AsType(plist_array_get_item(entities, k), PLIST_DICT);
            if (entity == nullptr) continue;
            image.entities.push_back(
                {TextOf(plist_dict_get_item(entity, "mount-point")), TextOf(plist_dict_get_item(entity, "dev-entry"))});
        }
        images.push_back(std::move(image));
    }
    return true;
}

bool ReadEmbeddedImageData(const ByteSource& image, std::string& data) {
    if (image.size() < kTrailerSize) return false;
    const std::uint64_t trailer = image.size() - kTrailerSize;
    char magic[4];
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
    if (!image.read(trailer, magic, sizeof magic) || std::memcmp(magic, "koly", 4) != 0 ||
        !image.readU64BE(trailer + kXmlOffsetField, offset) || !image.readU64BE(trailer + kXmlLengthField, length) ||
        length > kMaxEmbeddedBytes) {
        return false;
    }
    std::vector<std::uint8_t> bytes;
    if (!image.readBytes(offset, length, bytes)) return false;
    const auto zero = std::find(bytes.begin(), bytes.end(), std::uint8_t{0});
    data.assign(bytes.begin(), zero);
    return true;
}

std::string ToolPathArgument(const std::string& path) { return !path.empty() && path[0] == '-' ? "./" + path : path; }

}  // namespace zivo::utils::files
