// The Origin header rule of views created with an originForFileSystem: a request that carries no
// Origin, or a "file:" one, is sent with the configured origin instead; any other origin is kept.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zivo::webext {

// The Origin to set, or nothing to leave the request as it is. `current` is null when the request
// has no Origin header.
inline std::optional<std::string> OriginToSend(const char* current, std::string_view originForFileSystem) {
    if (originForFileSystem.empty()) return std::nullopt;
    if (current != nullptr && std::string_view(current).find("file:") == std::string_view::npos) return std::nullopt;
    return std::string(originForFileSystem);
}

}  // namespace zivo::webext
