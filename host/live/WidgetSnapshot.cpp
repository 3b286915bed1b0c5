#include "live/WidgetSnapshot.h"

#include <cstdint>
#include <cstring>

#include "live/PngFile.h"
#include "live/Toolkit.h"

namespace zivo::host {

namespace {

// How many colours the pixels hold, counted up to three.
int coloursUpToThree(const std::vector<unsigned char>& pixels) {
    if (pixels.size() < 4) return 1;
    uint32_t first = 0;
    uint32_t second = 0;
    int colours = 1;
    std::memcpy(&first, pixels.data(), 4);
    for (std::size_t at = 4; at + 4 <= pixels.size(); at += 4) {
        uint32_t pixel = 0;
        std::memcpy(&pixel, pixels.data() + at, 4);
        if (pixel == first || (colours == 2 && pixel == second)) continue;
        if (colours == 2) return 3;
        second = pixel;
        colours = 2;
    }
    return colours;
}

}  // namespace

WidgetPicture pictureOf(GtkWidget* widget) {
    WidgetPicture picture;
    if (!widget) {
        picture.error = "there is no view to take a picture of";
        return picture;
    }
    picture.width = toolkit::widgetWidth(widget);
    picture.height = toolkit::widgetHeight(widget);
    if (!gtk_widget_get_mapped(widget) || picture.width <= 0 || picture.height <= 0) {
        picture.error = "the view is not on screen (hidden, or not laid out yet)";
        return picture;
    }
    picture.scale = gtk_widget_get_scale_factor(widget);
    if (!toolkit::drawWidget(widget, picture.width, picture.height, picture.pixels, picture.error)) {
        picture.pixels.clear();
        return picture;
    }
    const int colours = coloursUpToThree(picture.pixels);
    picture.uniform = colours == 1;
    picture.twoColours = colours == 2;
    return picture;
}

bool savePng(const WidgetPicture& picture, const std::string& path, std::string& error) {
    if (!picture.drawn()) {
        error = picture.error.empty() ? "there is no picture" : picture.error;
        return false;
    }
    return writePng(picture.width, picture.height, picture.pixels, path, error);
}

}  // namespace zivo::host
