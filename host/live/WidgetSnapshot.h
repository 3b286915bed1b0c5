// Pictures of what a widget shows, drawn by the toolkit (live/Toolkit.h) and saved as PNG.
#pragma once

#include <gtk/gtk.h>

#include <string>
#include <vector>

namespace zivo::host {

struct WidgetPicture {
    int width = 0;
    int height = 0;
    int scale = 1;                      // device pixels per logical pixel: width and height are device pixels
    bool uniform = false;               // every pixel has the same colour: nothing drawn yet, or a blank page
    bool twoColours = false;            // exactly two colours: often a view whose page has not drawn yet
    std::vector<unsigned char> pixels;  // Cairo's ARGB32, width * 4 bytes a row; empty when nothing was drawn
    std::string error;

    bool drawn() const { return !pixels.empty(); }
    bool samePixels(const WidgetPicture& other) const { return drawn() && other.drawn() && pixels == other.pixels; }
};

// The widget as it is on screen now, at its allocated size in device pixels.
WidgetPicture pictureOf(GtkWidget* widget);

// False with `error` set when the file cannot be written. The file is replaced only by a complete one.
bool savePng(const WidgetPicture& picture, const std::string& path, std::string& error);

}  // namespace zivo::host
