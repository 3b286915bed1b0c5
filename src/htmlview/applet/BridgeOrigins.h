// The origins a view's bridge is for, as "CreateView" names them in <bridgeOrigins>: http or https
// origins ("https://app.example", "http://127.0.0.1:8080") and "file://" for pages of local files.
#pragma once

#include <string>
#include <string_view>

namespace zivo::applet {

// The origins of `text` (separated by white space) in their serialized form (lower case, no default
// port, no trailing slash), joined by one space. False, with `bad` set to the first text that is no
// such origin (or to `text` when it names none at all).
bool ParseBridgeOrigins(std::string_view text, std::string& origins, std::string& bad);

}  // namespace zivo::applet
