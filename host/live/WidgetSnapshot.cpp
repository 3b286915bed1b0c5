#include "live/WidgetSnapshot.h"

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace zivo::host {

WidgetPicture::WidgetPicture(WidgetPicture&& other) noexcept
    : texture(std::exchange(other.texture, nullptr)),
      width(other.width),
      height(other.height),
      uniform(other.uniform),
      pixels(std::move(other.pixels)),
      error(std::move(other.error)) {}

WidgetPicture& WidgetPicture::operator=(WidgetPicture&& other) noexcept {
    if (this != &other) {
        if (texture) g_object_unref(texture);
        texture = std::exchange(other.texture, nullptr);
        width = other.width;
        height = other.height;
        uniform = other.uniform;
        pixels = std::move(other.pixels);
        error = std::move(other.error);
    }
    return *this;
}

WidgetPicture::~WidgetPicture() {
    if (texture) g_object_unref(texture);
}

namespace {

std::vector<unsigned char> pixelsOf(GdkTexture* texture) {
    const int width = gdk_texture_get_width(texture);
    const int height = gdk_texture_get_height(texture);
    if (width <= 0 || height <= 0) return {};
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    std::vector<unsigned char> pixels(stride * static_cast<std::size_t>(height));
    gdk_texture_download(texture, pixels.data(), stride);
    return pixels;
}

bool allPixelsEqual(const std::vector<unsigned char>& pixels) {
    if (pixels.size() < 4) return true;
    uint32_t first = 0;
    std::memcpy(&first, pixels.data(), 4);
    for (std::size_t at = 4; at + 4 <= pixels.size(); at += 4) {
        uint32_t pixel = 0;
        std::memcpy(&pixel, pixels.data() + at, 4);
        if (pixel != first) return false;
    }
    return true;
}

}  // namespace

WidgetPicture pictureOf(GtkWidget* widget) {
    WidgetPicture picture;
    if (!widget) {
        picture.error = "there is no view to take a picture of";
        return picture;
    }
    picture.width = gtk_widget_get_width(widget);
    picture.height = gtk_widget_get_height(widget);
    if (!gtk_widget_get_mapped(widget) || picture.width <= 0 || picture.height <= 0) {
        picture.error = "the view is not on screen (hidden, or not laid out yet)";
        return picture;
    }
    GtkNative* native = gtk_widget_get_native(widget);
    GskRenderer* renderer = native ? gtk_native_get_renderer(native) : nullptr;
    if (!renderer) {
        picture.error = "the view's window has no renderer yet";
        return picture;
    }
    GdkPaintable* paintable = gtk_widget_paintable_new(widget);
    GtkSnapshot* snapshot = gtk_snapshot_new();
    gdk_paintable_snapshot(paintable, GDK_SNAPSHOT(snapshot), picture.width, picture.height);
    GskRenderNode* node = gtk_snapshot_free_to_node(snapshot);
    g_object_unref(paintable);
    if (!node) {
        picture.error = "the view has drawn nothing yet";
        return picture;
    }
    const graphene_rect_t area =
        GRAPHENE_RECT_INIT(0, 0, static_cast<float>(picture.width), static_cast<float>(picture.height));
    picture.texture = gsk_renderer_render_texture(renderer, node, &area);
    gsk_render_node_unref(node);
    if (!picture.texture) {
        picture.error = "the view could not be rendered";
        return picture;
    }
    picture.pixels = pixelsOf(picture.texture);
    picture.uniform = allPixelsEqual(picture.pixels);
    return picture;
}

bool savePng(const WidgetPicture& picture, const std::string& path, std::string& error) {
    if (!picture.texture) {
        error = picture.error.empty() ? "there is no picture" : picture.error;
        return false;
    }
    GBytes* png = gdk_texture_save_to_png_bytes(picture.texture);
    gsize size = 0;
    const auto* data = static_cast<const gchar*>(g_bytes_get_data(png, &size));
    GError* failure = nullptr;
    const bool written = g_file_set_contents(path.c_str(), data, static_cast<gssize>(size), &failure);
    g_bytes_unref(png);
    if (!written) {
        error = "cannot write '" + path + "': " + (failure ? failure->message : "unknown error");
        g_clear_error(&failure);
    }
    return written;
}

}  // namespace zivo::host
