#pragma once
// Test support: a picture (rows of bytes red, green, blue) against its
// expected picture, a binary PPM file beside the test. Set
// KX_WRITE_EXPECTED=1 to write the expected picture anew after a
// deliberate change.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

// Pixels (three bytes each) of two pictures that differ by more than
// tolerance in any channel; pixels past the shorter picture are not counted.
inline unsigned TestCountDifferingPixels(const std::string& a, const std::string& b, int tolerance) {
    unsigned differing = 0;
    for (size_t i = 0; i + 2 < a.size() && i + 2 < b.size(); i += 3) {
        for (size_t k = 0; k < 3; ++k) {
            if (abs(int(uint8_t(a[i + k])) - int(uint8_t(b[i + k]))) > tolerance) {
                ++differing;
                break;
            }
        }
    }
    return differing;
}

// The picture with every pixel that is not the background in the colour
// (both 0xRRGGBB).
inline std::string TestRecolouredPicture(const std::string& rgb, uint32_t background, uint32_t colour) {
    const std::string from = {char(background >> 16), char(background >> 8), char(background)};
    std::string recoloured = rgb;
    for (size_t i = 0; i + 2 < rgb.size(); i += 3)
        if (rgb.compare(i, 3, from))
            recoloured.replace(i, 3, {char(colour >> 16), char(colour >> 8), char(colour)});
    return recoloured;
}

// Passes when fewer than maxDiffering pixels differ from the expected ones
// by more than tolerance in any channel.
[[nodiscard]] inline ::testing::AssertionResult TestComparePicture(const std::string& path, unsigned width,
                                                                   unsigned height, const std::string& rgb,
                                                                   int tolerance, unsigned maxDiffering) {
    const std::string header = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
    if (rgb.size() != size_t(width) * height * 3)
        return ::testing::AssertionFailure() << "the picture holds " << rgb.size() << " bytes";
    if (getenv("KX_WRITE_EXPECTED")) {
        if (FILE* file = fopen(path.c_str(), "wb")) {
            fwrite(header.data(), 1, header.size(), file);
            fwrite(rgb.data(), 1, rgb.size(), file);
            fclose(file);
        }
    }
    FILE* file = fopen(path.c_str(), "rb");
    if (!file)
        return ::testing::AssertionFailure() << "no expected picture " << path;
    std::string expected(header.size() + rgb.size(), '\0');
    const size_t read = fread(expected.data(), 1, expected.size(), file);
    fclose(file);
    if (read != expected.size() || expected.compare(0, header.size(), header))
        return ::testing::AssertionFailure() << path << " is not a " << width << " x " << height << " picture";
    const unsigned differing = TestCountDifferingPixels(rgb, expected.substr(header.size()), tolerance);
    if (differing >= maxDiffering)
        return ::testing::AssertionFailure() << differing << " pixels differ from " << path;
    return ::testing::AssertionSuccess();
}
