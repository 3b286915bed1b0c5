#include "htmlview/engine/gtk/NewWindowPolicy.h"

#include <array>
#include <cctype>
#include <string>

#include "utils/log/ZivoLog.h"
#include "utils/os/DesktopOpener.h"

namespace zivo::engine::gtk {

namespace {

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool OpensWithSystemOpener(std::string_view url) {
    const size_t colon = url.find(':');
    if (colon == std::string_view::npos) return false;
    const std::string_view scheme = url.substr(0, colon);
    constexpr std::array<std::string_view, 3> kAllowed = {"http", "https", "mailto"};
    for (std::string_view allowed : kAllowed) {
        if (equalsIgnoringCase(scheme, allowed)) return true;
    }
    return false;
}

bool OpenNewWindowUrl(std::string_view url) {
    if (!OpensWithSystemOpener(url)) {
        ZIVO_LOG(NorvUtils::kLogInfo, "NewWindowPolicy", "A new window for a URL of another scheme was ignored");
        return false;
    }
    return NorvUtils::GetDesktopOpener().openUri(std::string(url));
}

}  // namespace zivo::engine::gtk
