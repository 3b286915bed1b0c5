// What happens to a link or script that asks for a new window: the view never opens one; the URL
// goes to the desktop's default handler, but only for web and mail addresses, so a page cannot
// make the desktop open local files or launch custom URL handlers.
#pragma once

#include <string_view>

namespace zivo::engine::gtk {

// True for http, https and mailto URLs (the scheme compared without regard to case).
bool OpensWithSystemOpener(std::string_view url);

// Hands an allowed URL to the desktop opener; true when it was handed over.
bool OpenNewWindowUrl(std::string_view url);

}  // namespace zivo::engine::gtk
