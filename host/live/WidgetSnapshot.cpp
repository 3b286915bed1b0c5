#include "live/WidgetSnapshot.h"

#include <cairo.h>

#include <cstdint>
#include <cstring>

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

cairo_status_t appendPng(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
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
    const std::size_t row = static_cast<std::size_t>(picture.width) * 4;
    if (!picture.drawn() || picture.width <= 0 || picture.height <= 0 ||
        picture.pixels.size() != row * static_cast<std::size_t>(picture.height) ||
        cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, picture.width) != static_cast<int>(row)) {
        error = picture.error.empty() ? "there is no picture" : picture.error;
        return false;
    }
    // Cairo only reads the pixels here.
    cairo_surface_t* surface =
        cairo_image_surface_create_for_data(const_cast<unsigned char*>(picture.pixels.data()), CAIRO_FORMAT_ARGB32,
                                            picture.width, picture.height, static_cast<int>(row));
    std::string png;
    const cairo_status_t encoded = cairo_surface_write_to_png_stream(surface, appendPng, &png);
    cairo_surface_destroy(surface);
    if (encoded != CAIRO_STATUS_SUCCESS) {
        error = std::string("cannot encode the picture as PNG: ") + cairo_status_to_string(encoded);
        return false;
    }
    GError* failure = nullptr;
    const bool written = g_file_set_contents(path.c_str(), png.data(), static_cast<gssize>(png.size()), &failure);
    if (!written) {
        error = "cannot write '" + path + "': " + (failure ? failure->message : "unknown error");
        g_clear_error(&failure);
    }
    return written;
}

}  // namespace zivo::host
