// Compares a picture with a reference picture pixel for pixel, with a tolerance, and draws where
// they differ. Both are Cairo's ARGB32 (live/PngFile.h), in device pixels.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "live/PngFile.h"

namespace zivo::host {

struct PixelTolerance {
    // A pixel differs when one of its channels (alpha, red, green, blue, 0 to 255) differs by more.
    int threshold = 16;
    // The share of the pixels that may differ, 0 to 1.
    double maxDiffShare = 0;
};

struct PixelComparison {
    bool sameSize = false;
    std::size_t total = 0;      // pixels of the picture
    std::size_t differing = 0;  // pixels beyond the threshold
    std::size_t allowed = 0;    // how many may differ
    int largest = 0;            // the largest difference of a channel, 0 to 255
    // The reference, faded, with the pixels that differ in red and those that differ within the
    // threshold in yellow; empty when the sizes differ.
    PixelImage difference;

    bool passed() const { return sameSize && differing <= allowed; }
};

PixelComparison comparePixels(const PixelImage& picture, const PixelImage& reference, const PixelTolerance& tolerance);

// A percentage ("0.5%") or a fraction from 0 to 1 ("0.005"); nullopt for anything else, a whole
// number other than 0 included ("5" is never taken for five pixels, nor "1" for all of them).
std::optional<double> parsePixelShare(const std::string& text);
// A whole number from 0 to 255.
std::optional<int> parseChannelThreshold(const std::string& text);

// "0.5%", "0%": how a share is shown.
std::string describeShare(double share);

}  // namespace zivo::host
