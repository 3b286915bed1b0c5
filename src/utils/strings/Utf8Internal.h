// UTF-8 well-formedness and ASCII runs, shared by the string, file and message units (internal).
#pragma once

#include <cstddef>
#include <cstdint>

namespace zivo::utils::strings {

// True when the bytes are well-formed UTF-8 (no overlong forms, surrogates or values above U+10FFFF).
bool IsValidUtf8(const std::uint8_t* data, std::size_t size) noexcept;

// How many bytes at the start are ASCII; with `stopAtNul`, how many are ASCII other than NUL. Long
// texts are checked 64 bytes at a time.
std::size_t AsciiPrefixLength(const char* data, std::size_t size, bool stopAtNul = false) noexcept;

}  // namespace zivo::utils::strings
