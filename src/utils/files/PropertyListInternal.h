// Property lists (XML or binary, through libplist) for the readers of bundles, libraries and tool
// listings: parsing with a size cap, and typed lookups that never take a value of the wrong type. Internal.
#pragma once

#include <plist/plist.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace zivo::utils::files::plist {

// Property lists of bundles and libraries are small; anything larger is not one.
inline constexpr std::size_t kMaxBytes = 16 * 1024 * 1024;

struct Deleter {
    void operator()(void* node) const noexcept { plist_free(static_cast<plist_t>(node)); }
};
using Handle = std::unique_ptr<void, Deleter>;

// The root node of the bytes; null when they are empty, beyond kMaxBytes or not a property list.
Handle Parse(const void* data, std::size_t size) noexcept;
// As above for a regular file.
Handle ReadFile(const std::string& path) noexcept;

// The node when it has the given type, else null.
plist_t AsType(plist_t node, plist_type type) noexcept;
// value = the text node's value; false (value unchanged) for any other node.
bool TextValue(plist_t node, std::string& value);
// The text of key in the dictionary node; false when node is no dictionary or the value no text.
bool DictionaryText(plist_t dictionary, const char* key, std::string& value);
// The text of key in the top-level dictionary of the property list file at path.
bool FileDictionaryText(const std::string& path, const char* key, std::string& value);

}  // namespace zivo::utils::files::plist
