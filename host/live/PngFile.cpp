/*
 * Converts between PNG files and pixel buffers held as ARGB32 rows packed without padding. Reading
 * loads the whole file, checks its signature, lets Cairo decode it from memory through a cursor,
 * then repaints the result so that every PNG colour type ends in one layout. Writing goes the
 * other way: the buffer is checked against its dimensions, encoded into a string, and put on disk
 * last.
 */
#include "live/PngFile.h"

#include <cairo.h>
#include <glib.h>

#include <algorithm>
#include <cstring>

namespace zivo::host {

namespace {

// A braced list rather than a string literal, so sizeof gives 8 with no terminating zero counted.
constexpr unsigned char kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

struct ReadCursor {
    const char* data;
    std::size_t size;
    std::size_t at = 0;
};

cairo_status_t readFromMemory(void* closure, unsigned char* data, unsigned int length) {
    auto* cursor = static_cast<ReadCursor*>(closure);
    // Cairo needs exactly `length` bytes, so a file cut short is an error and not a short read.
    // The subtraction cannot wrap because `at` stays within `size`: with 10 bytes and `at` at 8, a
    // request for 4 finds 2 and fails.
    if (cursor->size - cursor->at < length) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, cursor->data + cursor->at, length);
    cursor->at += length;
    return CAIRO_STATUS_SUCCESS;
}

cairo_status_t appendToString(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// The surface's pixels as ARGB32 rows without padding. Cairo reads an opaque PNG as RGB24, whose
// fourth byte is undefined: painting it onto ARGB32 makes it opaque, as a picture of a view is.
bool copyAsArgb32(cairo_surface_t* source, PixelImage& image) {
    image.width = cairo_image_surface_get_width(source);
    image.height = cairo_image_surface_get_height(source);
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, image.width, image.height);
    if (cairo_surface_status(target) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(target);
        return false;
    }
    cairo_t* context = cairo_create(target);
    // SOURCE replaces the target's pixels, alpha included, instead of blending over them.
    cairo_set_operator(context, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(context, source, 0, 0);
    cairo_paint(context);
    cairo_destroy(context);
    // Drawing must be flushed before the pixels are read directly from the surface's memory.
    cairo_surface_flush(target);
    const std::size_t row = static_cast<std::size_t>(image.width) * 4;
    const int stride = cairo_image_surface_get_stride(target);
    const unsigned char* data = cairo_image_surface_get_data(target);
    image.pixels.assign(row * static_cast<std::size_t>(image.height), 0);
    // Copied row by row because Cairo chooses the stride, while the image's rows are exactly width
    // * 4 bytes: 12 for a width of 3.
    for (int y = 0; y < image.height; ++y) {
        std::memcpy(image.pixels.data() + row * static_cast<std::size_t>(y),
                    data + static_cast<std::ptrdiff_t>(stride) * y, row);
    }
    cairo_surface_destroy(target);
    return true;
}

}  // namespace

PngRead readPng(const std::string& path) {
    PngRead result;
    gchar* contents = nullptr;
    gsize length = 0;
    GError* failure = nullptr;
    if (!g_file_get_contents(path.c_str(), &contents, &length, &failure)) {
        // Only a file that does not exist counts as missing; a folder or a permission error gives
        // just the error text.
        result.missing = g_error_matches(failure, G_FILE_ERROR, G_FILE_ERROR_NOENT);
        result.error = "cannot read '" + path + "': " + (failure ? failure->message : "unknown error");
        g_clear_error(&failure);
        return result;
    }
    // Owning the bytes here lets the GLib buffer go at once, so the returns below have nothing to
    // free. The length is passed because PNG data contains zero bytes.
    const std::string bytes(contents, length);
    g_free(contents);
    if (bytes.size() < sizeof kPngSignature || std::memcmp(bytes.data(), kPngSignature, sizeof kPngSignature) != 0) {
        result.error = "'" + path + "' is not a PNG file (it does not begin with the PNG signature)";
        return result;
    }
    ReadCursor cursor{bytes.data(), bytes.size()};
    cairo_surface_t* surface = cairo_image_surface_create_from_png_stream(readFromMemory, &cursor);
    // Cairo reports a failed decode through the status of the surface it returns, not with a null
    // pointer, so the surface is destroyed below in every case.
    const cairo_status_t status = cairo_surface_status(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        result.error = "'" + path + "' is not a PNG file that can be read: " + cairo_status_to_string(status);
    } else if (!copyAsArgb32(surface, result.image)) {
        result.error = "'" + path + "' is too large a picture";
    } else {
        result.ok = true;
    }
    cairo_surface_destroy(surface);
    return result;
}

bool writePng(int width, int height, const std::vector<unsigned char>& pixels, const std::string& path,
              std::string& error) {
    // A negative width becomes 0 before the conversion, which would otherwise turn it into a huge
    // unsigned number.
    const std::size_t row = static_cast<std::size_t>(std::max(width, 0)) * 4;
    // The buffer must hold exactly the picture: 10x4 needs 160 bytes. Cairo returns a stride of -1
    // for a width it cannot handle, which fails the last test.
    if (width <= 0 || height <= 0 || pixels.size() != row * static_cast<std::size_t>(height) ||
        cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width) != static_cast<int>(row)) {
        error = "there is no picture";
        return false;
    }
    // Cairo only reads the pixels here.
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        const_cast<unsigned char*>(pixels.data()), CAIRO_FORMAT_ARGB32, width, height, static_cast<int>(row));
    std::string png;
    // Encoding into memory first means that a failure here leaves a file already at `path`
    // untouched.
    const cairo_status_t encoded = cairo_surface_write_to_png_stream(surface, appendToString, &png);
    cairo_surface_destroy(surface);
    if (encoded != CAIRO_STATUS_SUCCESS) {
        error = std::string("cannot encode the picture as PNG: ") + cairo_status_to_string(encoded);
        return false;
    }
    // g_file_set_contents writes a temporary file beside `path` and renames it over `path`.
    GError* failure = nullptr;
    const bool written = g_file_set_contents(path.c_str(), png.data(), static_cast<gssize>(png.size()), &failure);
    if (!written) {
        error = "cannot write '" + path + "': " + (failure ? failure->message : "unknown error");
        g_clear_error(&failure);
    }
    return written;
}

}  // namespace zivo::host
