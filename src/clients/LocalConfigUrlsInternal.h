// The URL side of the local configuration: splitting a URL for the redirection lookup and rewriting
// it. Pure functions over texts; not installed.
#pragma once

#include <map>
#include <string>

namespace zivo::clients {

using RedirectionTable = std::map<std::string, std::string>;

// Everything up to and including the first "://"; "http://" when there is none; "" for "".
std::string ProtocolFromUrl(const std::string& url);

// What follows the first "://" (or the whole URL), up to its first "/"; "" for "".
std::string HostWithPortFromUrl(const std::string& url);

// Replaces, left to right, each occurrence of `key` that stands as a whole token: the bytes right
// before and after it are no letters, digits, ".", "-", "_" or bytes of multi-byte characters (or are
// the ends of the text). Inserted targets are never searched again; an empty key changes nothing.
std::string ReplaceWholeTokens(const std::string& text, const std::string& key, const std::string& target);

// The address before "?" matched exactly (target + query), else scheme + host, else the host alone
// (whole-token replacement over the whole URL); the URL unchanged when nothing matches.
std::string RedirectUrl(const RedirectionTable& redirections, const std::string& url);

}  // namespace zivo::clients
