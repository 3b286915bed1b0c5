#include "live/ContentTypes.h"

#include <gio/gio.h>

#include <array>
#include <string_view>

namespace zivo::host {

namespace {

struct TypeOverride {
    std::string_view extension;
    const char* type;
};

// Debian 12's database has no WebAssembly type (engines compile a module only when it comes as
// application/wasm) and takes .otf for an OpenDocument formula template.
constexpr std::array<TypeOverride, 2> kOverrides{{
    {".wasm", "application/wasm"},
    {".otf", "font/otf"},
}};

bool endsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

}  // namespace

std::string contentTypeForFile(const std::string& path) {
    for (const TypeOverride& entry : kOverrides) {
        if (endsWith(path, entry.extension)) return entry.type;
    }
    gchar* guessed = g_content_type_guess(path.c_str(), nullptr, 0, nullptr);
    if (!guessed) return "application/octet-stream";
    gchar* mime = g_content_type_get_mime_type(guessed);
    std::string type = mime ? mime : "application/octet-stream";
    // Scripts, styles, JSON, XML and SVG are text too: the pages are UTF-8.
    if (g_content_type_is_a(guessed, "text/plain")) type += "; charset=utf-8";
    g_free(mime);
    g_free(guessed);
    return type;
}

}  // namespace zivo::host
