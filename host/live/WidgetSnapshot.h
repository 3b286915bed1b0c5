// Pictures of what a widget shows, rendered with its window's own renderer and saved as PNG.
#pragma once

#include <gtk/gtk.h>

#include <string>
#include <vector>

namespace zivo::host {

struct WidgetPicture {
    GdkTexture* texture = nullptr;  // owned; null when nothing could be rendered
    int width = 0;
    int height = 0;
    bool uniform = false;               // every pixel has the same colour: nothing drawn yet, or a blank page
    std::vector<unsigned char> pixels;  // as gdk_texture_download gives them
    std::string error;

    WidgetPicture() = default;
    WidgetPicture(WidgetPicture&& other) noexcept;
    WidgetPicture& operator=(WidgetPicture&& other) noexcept;
    WidgetPicture(const WidgetPicture&) = delete;
    WidgetPicture& operator=(const WidgetPicture&) = delete;
    ~WidgetPicture();

    bool samePixels(const WidgetPicture& other) const { return texture && other.texture && pixels == other.pixels; }
};

// The widget as it is on screen now, at its allocated size.
WidgetPicture pictureOf(GtkWidget* widget);

// False with `error` set when the file cannot be written.
bool savePng(const WidgetPicture& picture, const std::string& path, std::string& error);

}  // namespace zivo::host
