// PNG files of pictures in Cairo's ARGB32 layout (premultiplied, native-endian 32-bit pixels), the
// layout zivo-host takes its pictures in (live/WidgetSnapshot.h), so a reference compares with them
// pixel for pixel.
#pragma once

#include <string>
#include <vector>

namespace zivo::host {

struct PixelImage {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> pixels;  // width * 4 bytes a row
};

struct PngRead {
    bool ok = false;
    bool missing = false;  // there is no file at the path
    PixelImage image;
    std::string error;  // when not ok: why, naming the file
};

// Any PNG (grey, palette, with or without alpha) comes back as ARGB32.
PngRead readPng(const std::string& path);

// False with `error` set when the file cannot be written. The file is replaced only by a complete
// one: it is written beside it under another name and renamed.
bool writePng(int width, int height, const std::vector<unsigned char>& pixels, const std::string& path,
              std::string& error);
inline bool writePng(const PixelImage& image, const std::string& path, std::string& error) {
    return writePng(image.width, image.height, image.pixels, path, error);
}

}  // namespace zivo::host
