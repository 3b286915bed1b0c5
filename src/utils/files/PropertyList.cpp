// Parsing and typed lookups of property lists.
#include "utils/files/PropertyListInternal.h"

#include <vector>

#include "utils/files/ByteSourceInternal.h"

namespace zivo::utils::files::plist {

Handle Parse(const void* data, std::size_t size) noexcept {
    if (data == nullptr || size == 0 || size > kMaxBytes) return Handle();
    plist_t root = nullptr;
    plist_from_memory(static_cast<const char*>(data), static_cast<std::uint32_t>(size), &root);
    return Handle(root);
}

Handle ReadFile(const std::string& path) noexcept {
    try {
        FileBytes file;
        std::vector<std::uint8_t> bytes;
        if (file.open(path) != FileBytes::OpenResult::Opened || file.size() > kMaxBytes ||
            !file.readBytes(0, file.size(), bytes)) {
            return Handle();
        }
        return Parse(bytes.data(), bytes.size());
    } catch (...) {
        return Handle();
    }
}

plist_t AsType(plist_t node, plist_type type) noexcept {
    return node != nullptr && plist_get_node_type(node) == type ? node : nullptr;
}

bool TextValue(plist_t node, std::string& value) {
    if (AsType(node, PLIST_STRING) == nullptr) return false;
    // By pointer and length: the copying getter asserts (aborts) on a text holding a zero byte.
    std::uint64_t length = 0;
    const char* text = plist_get_string_ptr(node, &length);
    if (text == nullptr) return false;
    value.assign(text, static_cast<std::size_t>(length));
    return true;
}

bool DictionaryText(plist_t dictionary, const char* key, std::string& value) {
    if (AsType(dictionary, PLIST_DICT) == nullptr) return false;
    return TextValue(plist_dict_get_item(dictionary, key), value);
}

bool FileDictionaryText(const std::string& path, const char* key, std::string& value) {
    const Handle root = ReadFile(path);
    return DictionaryText(static_cast<plist_t>(root.get()), key, value);
}

}  // namespace zivo::utils::files::plist
