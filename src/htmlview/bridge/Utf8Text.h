// UTF-8 checks on the texts that cross to and from pages, which can be large: GLib's rules (a NUL
// byte makes a text invalid), with runs of ASCII checked sixteen bytes at a time.
#pragma once

#include <string>
#include <string_view>

namespace zivo::bridge {

bool IsValidUtf8(std::string_view text);

// The text itself when valid; otherwise with every invalid sequence replaced by U+FFFD (up to a NUL).
std::string ValidUtf8(std::string_view text);

}  // namespace zivo::bridge
