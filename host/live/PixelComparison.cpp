/*
 * Compares two pictures channel by channel, counts the pixels beyond a tolerance and paints a
 * picture that shows where they are. Sizes are checked first, and a mismatch ends the comparison
 * before any pixel is read. The two parsers turn the text of a tolerance into numbers and give
 * nullopt for anything unusable, leaving the error message to the caller.
 */
#include "live/PixelComparison.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace zivo::host {

namespace {

constexpr uint32_t kBeyondThreshold = 0xffff0000;  // opaque red
constexpr uint32_t kWithinThreshold = 0xffffcc00;  // opaque yellow

uint32_t pixelAt(const std::vector<unsigned char>& pixels, std::size_t index) {
    uint32_t pixel = 0;
    // Copying the bytes avoids reading them through a pointer of another type or alignment.
    std::memcpy(&pixel, pixels.data() + index * 4, 4);
    return pixel;
}

int channel(uint32_t pixel, int shift) { return static_cast<int>((pixel >> shift) & 0xff); }

int largestChannelDifference(uint32_t a, uint32_t b) {
    int largest = 0;
    // The shifts pick blue, green, red and alpha in turn, so a change in opacity alone counts too.
    for (const int shift : {0, 8, 16, 24}) largest = std::max(largest, std::abs(channel(a, shift) - channel(b, shift)));
    return largest;
}

// The pixel as a light grey, over white: the picture stays recognisable behind the marks.
uint32_t faded(uint32_t pixel) {
    const int uncovered = 255 - channel(pixel, 24);  // premultiplied: adding it puts the pixel over white
    const int red = channel(pixel, 16) + uncovered;
    const int green = channel(pixel, 8) + uncovered;
    const int blue = channel(pixel, 0) + uncovered;
    // The weights add up to 256, so the shift by 8 brings white back to exactly 255.
    const int grey = (red * 77 + green * 150 + blue * 29) >> 8;
    // Keeps a quarter of the contrast: black becomes 192 and white stays 255.
    const auto light = static_cast<uint32_t>(255 - (255 - grey) / 4);
    return 0xff000000 | light << 16 | light << 8 | light;
}

}  // namespace

PixelComparison comparePixels(const PixelImage& picture, const PixelImage& reference, const PixelTolerance& tolerance) {
    PixelComparison result;
    result.total = static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height);
    // The tiny factor makes up for rounding: 0.29 * 100 gives 28.999999999999996, which would be
    // cut to 28 and not 29.
    result.allowed =
        static_cast<std::size_t>(std::floor(tolerance.maxDiffShare * static_cast<double>(result.total) * (1 + 1e-12)));
    // The buffer lengths are checked as well, since the loop below reads four bytes for each
    // pixel.
    result.sameSize = picture.width == reference.width && picture.height == reference.height &&
                      picture.pixels.size() == result.total * 4 && reference.pixels.size() == result.total * 4;
    if (!result.sameSize) return result;
    result.difference.width = picture.width;
    result.difference.height = picture.height;
    result.difference.pixels.resize(picture.pixels.size());
    for (std::size_t index = 0; index < result.total; ++index) {
        const uint32_t expected = pixelAt(reference.pixels, index);
        const int difference = largestChannelDifference(pixelAt(picture.pixels, index), expected);
        result.largest = std::max(result.largest, difference);
        // With a threshold of 16, a difference of 16 is marked yellow and 17 red.
        const bool beyond = difference > tolerance.threshold;
        if (beyond) ++result.differing;
        const uint32_t mark = beyond ? kBeyondThreshold : difference > 0 ? kWithinThreshold : faded(expected);
        std::memcpy(result.difference.pixels.data() + index * 4, &mark, 4);
    }
    return result;
}

std::optional<double> parsePixelShare(const std::string& text) {
    const bool percent = !text.empty() && text.back() == '%';
    const std::string number = percent ? text.substr(0, text.size() - 1) : text;
    double value = 0;
    const char* end = number.data() + number.size();
    const auto parsed = std::from_chars(number.data(), end, value);
    if (number.empty() || parsed.ec != std::errc() || parsed.ptr != end || !(value >= 0)) return std::nullopt;
    // "0.5%" gives 0.005. Without the sign "1" is refused, but "1.0" passes because of its point.
    if (percent) value /= 100;
    // "1" or "5" is more likely meant as pixels than as all of them.
    else if (value != 0 && value == std::floor(value) && number.find('.') == std::string::npos)
        return std::nullopt;
    if (value > 1) return std::nullopt;
    return value;
}

std::optional<int> parseChannelThreshold(const std::string& text) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto parsed = std::from_chars(text.data(), end, value);
    // Comparing with the end refuses trailing characters, as in "16px".
    if (text.empty() || parsed.ec != std::errc() || parsed.ptr != end || value < 0 || value > 255) return std::nullopt;
    return value;
}

std::string describeShare(double share) {
    char text[32];
    // Four significant digits: 0.123456 is shown as "12.35%".
    std::snprintf(text, sizeof text, "%.4g%%", share * 100);
    return text;
}

}  // namespace zivo::host
