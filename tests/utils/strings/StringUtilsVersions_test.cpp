// Package versions and numerical version texts.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "utils/strings/StringUtils.h"

namespace {

using StringUtils::PackageVersion;

std::vector<int64_t> Parts(const PackageVersion& version) {
    return std::vector<int64_t>(std::begin(version.parts), std::end(version.parts));
}

TEST(StringUtilsVersions, PackageVersionsStartZeroedAndKeepUnnamedParts) {
    EXPECT_EQ(Parts(PackageVersion{}), (std::vector<int64_t>{0, 0, 0, 0, 0}));
    const struct {
        const char* text;
        std::vector<int64_t> parts;
    } cases[] = {
        {"1.2.3.4.5.6", {1, 2, 3, 4, 5}},
        {"4.2.0.117", {4, 2, 0, 117, 9}},
        {"", {9, 9, 9, 9, 9}},
        {"7", {7, 9, 9, 9, 9}},
        {"1..3", {1, 0, 3, 9, 9}},
        {"2.beta.-3. 4", {2, 0, -3, 4, 9}},
        {"10abc.x12", {10, 0, 9, 9, 9}},
        {"99999999999.-99999999999", {2147483647, -2147483648LL, 9, 9, 9}},  // saturated, never wrapped
    };
    for (const auto& c : cases) {
        PackageVersion version;
        for (int64_t& part : version.parts) part = 9;
        EXPECT_TRUE(StringUtils::GetPackageVersionFromPackageVersionString(c.text, version));
        EXPECT_EQ(Parts(version), c.parts) << c.text;
    }
}

TEST(StringUtilsVersions, PackageVersionTextHasFiveParts) {
    PackageVersion version;
    StringUtils::GetPackageVersionFromPackageVersionString("4.2.0.117", version);
    std::string text = "stale";
    EXPECT_TRUE(StringUtils::GetPackageVersionStringFromPackageVersion(version, text));
    EXPECT_EQ(text, "4.2.0.117.0");
    version.parts[1] = -5;
    version.parts[4] = INT64_MAX;
    StringUtils::GetPackageVersionStringFromPackageVersion(version, text);
    EXPECT_EQ(text, "4.-5.0.117.9223372036854775807");
}

TEST(StringUtilsVersions, PackageVersionsCompareSignedPartByPart) {
    const struct {
        std::vector<int64_t> a;
        std::vector<int64_t> b;
        int32_t order;
    } cases[] = {
        {{1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}, 0},
        {{1, 2, 3, 4, 5}, {1, 2, 3, 4, 6}, -1},
        {{2, 0, 0, 0, 0}, {1, 9, 9, 9, 9}, 1},
        {{0, -1, 0, 0, 0}, {0, 0, 0, 0, 0}, -1},
        {{INT64_MIN, 0, 0, 0, 0}, {INT64_MAX, 0, 0, 0, 0}, -1},
    };
    for (const auto& c : cases) {
        PackageVersion a;
        PackageVersion b;
        for (std::size_t i = 0; i < 5; ++i) {
            a.parts[i] = c.a[i];
            b.parts[i] = c.b[i];
        }
        EXPECT_EQ(StringUtils::ComparePackageVersion(a, b), c.order);
        EXPECT_EQ(StringUtils::ComparePackageVersion(b, a), -c.order);
    }
}

TEST(StringUtilsVersions, VersionArraysReadDecimalAndHexParts) {
    EXPECT_EQ(StringUtils::GetVersionAsArray(""), std::vector<int64_t>{});
    EXPECT_EQ(StringUtils::GetVersionAsArray("1.0x10.-2.beta."), (std::vector<int64_t>{1, 16, -2, 0, 0}));
    EXPECT_EQ(StringUtils::GetVersionAsArray("99999999999999999999"), std::vector<int64_t>{INT64_MAX});
}

TEST(StringUtilsVersions, NumericalVersionTextsCompare) {
    const struct {
        const char* a;
        const char* b;
        int32_t order;
    } cases[] = {
        {"1.10", "1.9", 1},
        {"1.2", "1.2.0", -1},
        {"2.beta", "2.0", 0},
        {"1.0x10", "1.16", 0},
        {"1.2.3", "1.2.3", 0},
        {"", "", 0},
        {"", "0", -1},
        {"-1", "0", -1},
        {"10", "9.9.9", 1},
        {"1.-2", "1.-10", 1},
        {"99999999999999999999", "9223372036854775807", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StringUtils::CompareNumericalVersionStrings(c.a, c.b), c.order) << c.a << " vs " << c.b;
        EXPECT_EQ(StringUtils::CompareNumericalVersionStrings(c.b, c.a), -c.order) << c.b << " vs " << c.a;
    }
}

}  // namespace
