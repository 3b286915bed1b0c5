// Checks a screenshot of zivo-host: a PNG of the expected size that shows more than a blank page.
// Usage: zivo_png_check FILE WIDTH HEIGHT MIN_COLOURS
#include <gdk/gdk.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s FILE WIDTH HEIGHT MIN_COLOURS\n", argv[0]);
        return 2;
    }
    const int width = std::atoi(argv[2]);
    const int height = std::atoi(argv[3]);
    const std::size_t minColours = static_cast<std::size_t>(std::atoi(argv[4]));
    GError* error = nullptr;
    GdkTexture* texture = gdk_texture_new_from_filename(argv[1], &error);
    if (!texture) {
        std::fprintf(stderr, "%s: not a picture: %s\n", argv[1], error ? error->message : "unknown error");
        return 1;
    }
    const int actualWidth = gdk_texture_get_width(texture);
    const int actualHeight = gdk_texture_get_height(texture);
    const std::size_t stride = static_cast<std::size_t>(actualWidth) * 4;
    std::vector<guchar> pixels(stride * static_cast<std::size_t>(actualHeight));
    gdk_texture_download(texture, pixels.data(), stride);
    g_object_unref(texture);
    std::set<uint32_t> colours;
    for (std::size_t at = 0; at + 4 <= pixels.size(); at += 4) {
        uint32_t pixel = 0;
        std::memcpy(&pixel, pixels.data() + at, 4);
        colours.insert(pixel);
    }
    std::printf("%s: %dx%d, %zu colours\n", argv[1], actualWidth, actualHeight, colours.size());
    if (actualWidth != width || actualHeight != height) {
        std::fprintf(stderr, "%s: %dx%d, expected %dx%d\n", argv[1], actualWidth, actualHeight, width, height);
        return 1;
    }
    if (colours.size() < minColours) {
        std::fprintf(stderr, "%s: only %zu colours, expected at least %zu: the picture is (nearly) blank\n", argv[1],
                     colours.size(), minColours);
        return 1;
    }
    return 0;
}
