/*
 * Decides whether a picture passes against a reference PNG, and words the result for the trace and
 * the report. An update request skips the comparison and writes the picture as the reference.
 * Otherwise the reference is read, sizes are compared, then pixels within the tolerance. Each
 * failure of that path also tries to keep the picture in the output folder, and a pixel mismatch
 * adds a picture of the differences. Trouble writing those files is added to the failure text and
 * does not change the verdict.
 */
#include "live/ReferenceCheck.h"

#include <glib.h>

#include <cerrno>
#include <filesystem>

namespace zivo::host {

namespace {

std::string sizeText(int width, int height) { return std::to_string(width) + "x" + std::to_string(height); }

std::string pixelsText(std::size_t count) { return std::to_string(count) + (count == 1 ? " pixel" : " pixels"); }

// With the folder it goes into: references may be new, and so may the output folder.
bool writeWithFolder(const PixelImage& image, const std::string& path, std::string& error) {
    const std::string folder = std::filesystem::path(path).parent_path().string();
    // A bare file name has no parent folder and needs none made. A folder that exists already
    // counts as success.
    if (!folder.empty() && g_mkdir_with_parents(folder.c_str(), 0755) != 0) {
        error = "cannot make the folder '" + folder + "': " + g_strerror(errno);
        return false;
    }
    return writePng(image, path, error);
}

// "; the picture is in F", or why it is not: the end of every failure.
std::string writeActual(const PixelImage& picture, const ReferenceCheckRequest& request,
                        ReferenceCheckOutcome& outcome) {
    const std::string path = failureImagePath(request.outputFolder, request.referencePath, "actual");
    std::string error;
    if (!writeWithFolder(picture, path, error)) return "; the picture could not be kept: " + error;
    // Set only after the write succeeded, so a path in the outcome stands for a file that was
    // written.
    outcome.actualPath = path;
    return "; the picture is in " + path;
}

ReferenceCheckOutcome updateReference(const PixelImage& picture, const ReferenceCheckRequest& request) {
    ReferenceCheckOutcome outcome;
    const std::string& path = request.referencePath;
    std::error_code missing;
    // Asked before the write, after which the file would exist either way. The error_code overload
    // reports trouble without throwing, and an error then reads as no reference there.
    const bool replacing = std::filesystem::exists(path, missing);
    std::string error;
    if (writeWithFolder(picture, path, error)) {
        outcome.passed = true;
        outcome.updated = true;
        outcome.line = sizeText(picture.width, picture.height) + " written to " + path +
                       (replacing ? ", replacing the reference there" : " as a new reference") +
                       " (--update-references)";
        return outcome;
    }
    outcome.failure = "the reference could not be written: " + error;
    outcome.expected = "the picture written to " + path;
    return outcome;
}

}  // namespace

std::string failureImagePath(const std::string& outputFolder, const std::string& referencePath,
                             const std::string& suffix) {
    // Only the file name of the reference is used, not its folder. "refs/login.PNG" with the
    // suffix "actual" becomes "login.actual.png" in the output folder; the extension is matched in
    // any case. A name that is just ".png" is kept whole, as removing the extension would leave it
    // empty.
    std::string name = std::filesystem::path(referencePath).filename().string();
    if (name.size() > 4 && g_ascii_strcasecmp(name.c_str() + name.size() - 4, ".png") == 0)
        name.resize(name.size() - 4);
    return (std::filesystem::path(outputFolder) / (name + "." + suffix + ".png")).string();
}

ReferenceCheckOutcome checkAgainstReference(const PixelImage& picture, const ReferenceCheckRequest& request) {
    // An update does not read the old reference, so `comparison` keeps its defaults and the caller
    // must look at `updated` before using its numbers.
    if (request.updateReference) return updateReference(picture, request);
    ReferenceCheckOutcome outcome;
    const std::string& path = request.referencePath;
    const PngRead reference = readPng(path);
    if (!reference.ok) {
        // A missing reference gets the advice to create one; a file that is there but unreadable
        // gets the reason from readPng.
        if (reference.missing) {
            outcome.failure =
                "there is no reference " + path + " (run with --update-references to make this picture the reference)";
            outcome.expected = "a reference picture at " + path;
        } else {
            outcome.failure = reference.error;
            outcome.expected = "a PNG file at " + path;
        }
        // writeActual changes only `actualPath` in the outcome, so its text can be appended to
        // `failure` in the same statement.
        outcome.failure += writeActual(picture, request, outcome);
        return outcome;
    }
    const PixelImage& expected = reference.image;
    outcome.comparison = comparePixels(picture, expected, request.tolerance);
    const PixelComparison& comparison = outcome.comparison;
    // Different sizes end the check here, before the pixel counts and shares below are used.
    if (!comparison.sameSize) {
        outcome.failure = "the picture is " + sizeText(picture.width, picture.height) +
                          " device pixels, the reference " + sizeText(expected.width, expected.height) + " (" + path +
                          "): a reference taken at another size or scale factor does not match";
        outcome.expected = "a picture of " + sizeText(expected.width, expected.height) + " device pixels";
        outcome.failure += writeActual(picture, request, outcome);
        return outcome;
    }
    const std::string threshold = std::to_string(request.tolerance.threshold);
    const std::string largest = "the largest difference is " + std::to_string(comparison.largest);
    // Passing does not mean identical: pixels over the threshold are accepted up to the allowed
    // number, and the line then gives both counts.
    if (comparison.passed()) {
        outcome.passed = true;
        outcome.line =
            sizeText(picture.width, picture.height) + " matches " + path + ": " +
            (comparison.differing == 0
                 ? "no pixel differs by more than " + threshold
                 : std::to_string(comparison.differing) + " of " + pixelsText(comparison.total) +
                       " differ by more than " + threshold + ", " + std::to_string(comparison.allowed) + " allowed") +
            "; " + largest;
        return outcome;
    }
    // The share is differing over total as a fraction: 50 of 10000 pixels is 0.005, which
    // describeShare turns into text.
    outcome.failure = std::to_string(comparison.differing) + " of " + pixelsText(comparison.total) + " (" +
                      describeShare(static_cast<double>(comparison.differing) / static_cast<double>(comparison.total)) +
                      ") differ from " + path + " by more than " + threshold + " of 255, " + largest;
    outcome.failure += writeActual(picture, request, outcome);
    const std::string differencePath = failureImagePath(request.outputFolder, path, "diff");
    std::string error;
    // The difference picture is tried even when the actual picture could not be written, and
    // `differencePath` stays empty if this write fails.
    if (writeWithFolder(comparison.difference, differencePath, error)) {
        outcome.differencePath = differencePath;
        outcome.failure += ", the differences (in red) in " + differencePath;
    } else {
        outcome.failure += "; the differences could not be kept: " + error;
    }
    outcome.expected = "at most " + pixelsText(comparison.allowed) + " (maxDiffPixels " +
                       describeShare(request.tolerance.maxDiffShare) + ") that differ by more than " + threshold;
    return outcome;
}

}  // namespace zivo::host
