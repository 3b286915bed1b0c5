// UTF-8 well-formedness, shared by the string and file units (internal).
#pragma once

#include <cstddef>
#include <cstdint>

namespace StringUtils::detail {

// True when the bytes are well-formed UTF-8 (no overlong forms, surrogates or values above U+10FFFF).
bool IsValidUtf8(const std::uint8_t* data, std::size_t size) noexcept;

}  // namespace StringUtils::detail
