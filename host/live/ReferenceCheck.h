// What a <compareScreenshot> step does with the settled picture of its view: compares it with its
// reference file, or writes it as the reference when references are being updated. When the step
// fails, the picture (NAME.actual.png) and where it differs (NAME.diff.png) are written to the
// output folder, NAME being the reference's file name without ".png".
#pragma once

#include <string>

#include "live/PixelComparison.h"
#include "live/PngFile.h"

namespace zivo::host {

struct ReferenceCheckRequest {
    std::string referencePath;  // absolute
    std::string outputFolder;   // absolute
    PixelTolerance tolerance;
    bool updateReference = false;
};

struct ReferenceCheckOutcome {
    bool passed = false;
    std::string line;      // passed: what matched, or what was written
    std::string failure;   // failed: what was wrong, with the files written
    std::string expected;  // failed: what the step expected
    std::string actualPath;
    std::string differencePath;
    bool updated = false;
    PixelComparison comparison;
};

ReferenceCheckOutcome checkAgainstReference(const PixelImage& picture, const ReferenceCheckRequest& request);

// Where a failing comparison writes `suffix` ("actual", "diff") for `referencePath`.
std::string failureImagePath(const std::string& outputFolder, const std::string& referencePath,
                             const std::string& suffix);

}  // namespace zivo::host
