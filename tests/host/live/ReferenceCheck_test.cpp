// The comparison of a <compareScreenshot> step, on real PNG files: what passes, what fails and what
// a failure leaves behind.
#include "live/ReferenceCheck.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "utils/files/FileUtilsTestSupport.h"

namespace zivo::host {
namespace {

using zivo::test::files::TempFolder;

// Read as 0xAARRGGBB: red f4, green f1, blue e8. The largest differences expected below follow
// from these channels; against black it is the red one, 0xf4.
constexpr uint32_t kPaper = 0xfff4f1e8;  // opaque, as a view's picture is

// The width is widened before multiplying, so the size is not computed in int. Copying with memcpy
// keeps the byte order the same as in pixel and setPixel, which read and write whole 32-bit
// values.
PixelImage filled(int width, int height, uint32_t colour) {
    PixelImage image{width, height, std::vector<unsigned char>(static_cast<std::size_t>(width) * height * 4)};
    for (std::size_t at = 0; at < image.pixels.size(); at += 4) std::memcpy(image.pixels.data() + at, &colour, 4);
    return image;
}

// Rows lie one after another without padding, so (x, y) starts at byte (y * width + x) * 4. There
// is no range check: the caller keeps x and y inside the picture.
uint32_t pixel(const PixelImage& image, int x, int y) {
    uint32_t value = 0;
    std::memcpy(&value, image.pixels.data() + (static_cast<std::size_t>(y) * image.width + x) * 4, 4);
    return value;
}

void setPixel(PixelImage& image, int x, int y, uint32_t value) {
    std::memcpy(image.pixels.data() + (static_cast<std::size_t>(y) * image.width + x) * 4, &value, 4);
}

// The paper colour with its blue channel raised by `by`.
uint32_t bluer(int by) { return kPaper - 0xe8 + static_cast<uint32_t>(0xe8 + by); }

// The differing count takes in only pixels beyond the threshold, but the largest difference covers
// those within it too: a pixel off by 16 at threshold 16 gives 0 and 16.
struct ComparisonCase {
    const char* name;
    std::vector<uint32_t> changed;  // new values of the pixels (0, 0), (1, 0), ... of a 10x10 picture
    int threshold;
    double maxDiffShare;
    bool passes;
    std::size_t differing;
    int largest;
};

// Both limits are inclusive. A blue channel off by 17 exceeds 16, making 1 of 100 pixels, which a
// share of 0.01 still allows; a second, black pixel makes 0.02 and fails. In the last case white
// differs from the paper by at most 0x17, yet counts as beyond 16. The argument of bluer must not
// exceed 23, or e8 would overflow into the green channel.
const ComparisonCase kComparisons[] = {
    {"identical", {}, 16, 0, true, 0, 0},
    {"one pixel off within the threshold", {bluer(16)}, 16, 0, true, 0, 16},
    {"one pixel off beyond the threshold", {bluer(17)}, 16, 0, false, 1, 17},
    {"threshold 0 counts the smallest difference", {bluer(1)}, 0, 0, false, 1, 1},
    {"a transparent pixel differs", {0x00000000}, 16, 0, false, 1, 255},
    {"the share of pixels at its limit", {bluer(17)}, 16, 0.01, true, 1, 17},
    {"one pixel beyond the share", {bluer(17), 0xff000000}, 16, 0.01, false, 2, 0xf4},
    {"every pixel may differ", {0xff000000, 0xffffffff}, 16, 1, true, 2, 0xf4},
};

TEST(ReferenceCheck, ComparesWithinTheThresholdAndTheShareOfPixels) {
    for (const ComparisonCase& entry : kComparisons) {
        SCOPED_TRACE(entry.name);
        TempFolder folder;
        const std::string reference = folder.at("refs/page.png");
        // Only the reference's folder is made here. The output folder is left out, so its absence
        // later shows that a passing check wrote nothing, and a failing one has to create it.
        std::filesystem::create_directories(folder.at("refs"));
        std::string error;
        ASSERT_TRUE(writePng(filled(10, 10, kPaper), reference, error)) << error;
        PixelImage picture = filled(10, 10, kPaper);
        // The changes fill the first row from the left, so a case can have ten at most and the
        // pixel at (5, 5) stays paper.
        for (std::size_t i = 0; i < entry.changed.size(); ++i)
            setPixel(picture, static_cast<int>(i), 0, entry.changed[i]);

        const ReferenceCheckOutcome outcome =
            checkAgainstReference(picture, {reference, folder.at("out"), {entry.threshold, entry.maxDiffShare}, false});

        EXPECT_EQ(outcome.passed, entry.passes) << outcome.failure;
        EXPECT_EQ(outcome.comparison.differing, entry.differing);
        EXPECT_EQ(outcome.comparison.largest, entry.largest);
        // A tolerated difference is still a match: the line says so and no pictures are left
        // behind, even where pixels beyond the threshold were counted.
        if (entry.passes) {
            EXPECT_NE(outcome.line.find("10x10 matches " + reference), std::string::npos) << outcome.line;
            EXPECT_FALSE(std::filesystem::exists(folder.at("out"))) << "a passing step writes nothing";
            continue;
        }
        EXPECT_NE(outcome.failure.find(std::to_string(entry.differing) + " of 100 pixels"), std::string::npos)
            << outcome.failure;
        EXPECT_NE(outcome.failure.find("the largest difference is " + std::to_string(entry.largest)), std::string::npos)
            << outcome.failure;
        // The picture as it was taken, and the differences in red where they are beyond the threshold.
        EXPECT_EQ(outcome.actualPath, folder.at("out/page.actual.png"));
        EXPECT_EQ(outcome.differencePath, folder.at("out/page.diff.png"));
        EXPECT_NE(outcome.failure.find(outcome.actualPath), std::string::npos) << outcome.failure;
        EXPECT_NE(outcome.failure.find(outcome.differencePath), std::string::npos) << outcome.failure;
        // Reading the file back shows that the picture was stored unchanged, without any marking
        // of the differences.
        const PngRead actual = readPng(outcome.actualPath);
        ASSERT_TRUE(actual.ok) << actual.error;
        EXPECT_EQ(actual.image.pixels, picture.pixels);
        const PngRead difference = readPng(outcome.differencePath);
        ASSERT_TRUE(difference.ok) << difference.error;
        // Every failing case changes (0, 0) beyond its threshold, so that pixel must be opaque
        // red; (5, 5) is unchanged and must not be.
        EXPECT_EQ(pixel(difference.image, 0, 0), 0xffff0000u);
        EXPECT_NE(pixel(difference.image, 5, 5), 0xffff0000u);
    }
}

// The expected text is only a part of the failure message, enough to tell the causes apart.
struct ReferenceFaultCase {
    const char* name;
    std::optional<std::string> content;  // nullopt: no file; else the reference file's bytes
    const char* failureSays;
};

// In all these cases no pixels can be compared, so the step fails with the cause, the reference's
// path and the place of the picture, but without a difference image.
TEST(ReferenceCheck, AFaultyOrMissingReferenceFailsAndKeepsThePicture) {
    TempFolder pngs;
    std::string error;
    ASSERT_TRUE(writePng(filled(20, 10, kPaper), pngs.at("wide.png"), error)) << error;
    std::ifstream file(pngs.at("wide.png"), std::ios::binary);
    // The extra parentheses around the first iterator keep this from being read as a function
    // declaration. The bytes serve twice below: halved as a damaged PNG, and whole as a valid one
    // of another size.
    const std::string wide((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(wide.empty());
    const ReferenceFaultCase cases[] = {
        {"missing", std::nullopt, "run with --update-references"},
        {"not a PNG", std::string("GIF89a this is no PNG"), "is not a PNG file (it does not begin with the PNG"},
        {"an empty file", std::string(), "is not a PNG file"},
        {"a cut-off PNG", wide.substr(0, wide.size() / 2), "is not a PNG file that can be read"},
        {"another size", wide, "the picture is 10x10 device pixels, the reference 20x10"},
    };
    for (const ReferenceFaultCase& entry : cases) {
        SCOPED_TRACE(entry.name);
        TempFolder folder;
        // Without content the path is only named, so nothing exists there.
        const std::string reference = entry.content ? folder.file("page.png", *entry.content) : folder.at("page.png");
        const PixelImage picture = filled(10, 10, kPaper);

        // Reference and output share one folder here; the .actual part of the name keeps the
        // picture from overwriting page.png.
        const ReferenceCheckOutcome outcome = checkAgainstReference(picture, {reference, folder.path(), {}, false});

        EXPECT_FALSE(outcome.passed);
        EXPECT_NE(outcome.failure.find(entry.failureSays), std::string::npos) << outcome.failure;
        EXPECT_NE(outcome.failure.find(reference), std::string::npos) << outcome.failure;
        EXPECT_NE(outcome.failure.find("the picture is in " + folder.at("page.actual.png")), std::string::npos)
            << outcome.failure;
        EXPECT_TRUE(readPng(folder.at("page.actual.png")).ok);
        EXPECT_TRUE(outcome.differencePath.empty());
        EXPECT_FALSE(std::filesystem::exists(folder.at("page.diff.png")));
    }
}

// In update mode the picture is not judged against the old reference: the step passes, and what is
// on disk afterwards is the picture just given.
TEST(ReferenceCheck, UpdatingWritesTheWholePictureAsTheReference) {
    TempFolder folder;
    // The folders refs/new do not exist yet, so updating has to create them.
    const std::string reference = folder.at("refs/new/page.png");
    PixelImage first = filled(10, 10, kPaper);
    // One odd pixel makes the comparison of the written file more than a check of a single colour.
    setPixel(first, 3, 3, 0xff1f6feb);

    const ReferenceCheckOutcome created = checkAgainstReference(first, {reference, folder.path(), {}, true});
    EXPECT_TRUE(created.passed) << created.failure;
    EXPECT_TRUE(created.updated);
    EXPECT_EQ(created.line, "10x10 written to " + reference + " as a new reference (--update-references)");
    const PngRead written = readPng(reference);
    ASSERT_TRUE(written.ok) << written.error;
    EXPECT_EQ(written.image.pixels, first.pixels);

    // A reference of another size is replaced too; the folder keeps no file but the reference.
    const PixelImage second = filled(12, 8, 0xff2da44e);
    // The size goes from 10x10 to 12x8, a mismatch that would fail an ordinary check.
    const ReferenceCheckOutcome replaced = checkAgainstReference(second, {reference, folder.path(), {}, true});
    EXPECT_TRUE(replaced.passed) << replaced.failure;
    EXPECT_NE(replaced.line.find("replacing the reference there"), std::string::npos) << replaced.line;
    EXPECT_EQ(readPng(reference).image.pixels, second.pixels);
    // The listing would reveal a temporary file or a copy of the old reference left beside the new
    // one.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.at("refs/new"))) {
        names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(names, std::vector<std::string>{"page.png"});

    // Without the option, the new reference is what the next picture is compared with.
    EXPECT_TRUE(checkAgainstReference(second, {reference, folder.path(), {}, false}).passed);
}

TEST(ReferenceCheck, FailurePicturesAreNamedAfterTheReference) {
    EXPECT_EQ(failureImagePath("/out", "/refs/home.png", "actual"), "/out/home.actual.png");
    EXPECT_EQ(failureImagePath("/out", "/refs/home.PNG", "diff"), "/out/home.diff.png");
    EXPECT_EQ(failureImagePath("/out", "/refs/home", "diff"), "/out/home.diff.png");
}

struct ShareCase {
    const char* text;
    std::optional<double> share;
};

// A bare 1 or 5 could be meant as a number of pixels, so it is refused, while 1.0 and 100% both
// mean the whole picture. A bare 0 is accepted, being the same in either reading. Nothing may
// stand between the number and the percent sign.
TEST(PixelTolerance, SharesArePercentagesOrFractionsAndNeverCounts) {
    const ShareCase cases[] = {
        {"0.5%", 0.005},
        {"0", 0.0},
        {"0%", 0.0},
        {"0.005", 0.005},
        {"1.0", 1.0},
        {"100%", 1.0},
        {"1", std::nullopt},
        {"5", std::nullopt},
        {"101%", std::nullopt},
        {"1.5", std::nullopt},
        {"-1%", std::nullopt},
        {"", std::nullopt},
        {"%", std::nullopt},
        {"half", std::nullopt},
        {"0.5 %", std::nullopt},
    };
    for (const ShareCase& entry : cases) {
        const std::optional<double> share = parsePixelShare(entry.text);
        // Fatal on a mismatch, because the values are dereferenced next.
        ASSERT_EQ(share.has_value(), entry.share.has_value()) << entry.text;
        if (share) {
            EXPECT_DOUBLE_EQ(*share, *entry.share) << entry.text;
        }
    }
    // A threshold is a whole number from 0 to 255, the range of one channel; even a trailing space
    // makes it invalid.
    EXPECT_EQ(parseChannelThreshold("0"), 0);
    EXPECT_EQ(parseChannelThreshold("255"), 255);
    for (const char* text : {"256", "-1", "1.5", "", "16 "}) {
        EXPECT_FALSE(parseChannelThreshold(text)) << text;
    }
}

}  // namespace
}  // namespace zivo::host
