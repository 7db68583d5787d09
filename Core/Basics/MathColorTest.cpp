#include "Core/Basics/MathColor.h"

#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Exact: byte / 255 comes back to the byte.
TEST(MathColorTest, PackedColoursKeepTheirBytes) {
    const ColorRgba color = ColorFromPacked(0x80FF4000);
    EXPECT_EQ(color.r, 1.0f);
    EXPECT_EQ(color.g, 64.0f / 255.0f);
    EXPECT_EQ(color.b, 0.0f);
    EXPECT_EQ(color.a, 128.0f / 255.0f);

    // In memory the bytes are b, g, r, a.
    const uint32_t packed = ColorToPacked({0.2f, 0.4f, 0.6f, 1.0f});
    uint8_t bytes[4];
    std::memcpy(bytes, &packed, sizeof(bytes));
    EXPECT_EQ(bytes[0], 153);  // 0.6 * 255 = 153
    EXPECT_EQ(bytes[1], 102);
    EXPECT_EQ(bytes[2], 51);
    EXPECT_EQ(bytes[3], 255);

    CAssertCatcher catcher;
    for (uint32_t byte = 0; byte < 256; ++byte) {
        const uint32_t word = byte | (255 - byte) << 8 | (byte ^ 0x5A) << 16 | byte << 24;
        ASSERT_EQ(ColorToPacked(ColorFromPacked(word)), word) << byte;
    }
    EXPECT_EQ(catcher.Count(), 0u);
}

// Components outside [0, 1] are clamped rather than spilling into the
// neighbouring bytes; 127.5 rounds to the even 128.
TEST(MathColorTest, PackingClampsEachComponent) {
    CAssertCatcher catcher;
    EXPECT_EQ(ColorToPacked({1.5f, -0.25f, 0.5f, 2.0f}), 0xFFFF0080u);
    EXPECT_EQ(ColorToPacked({-3.0f, 40.0f, 1.0f, -1.0f}), 0x0000FFFFu);
    EXPECT_EQ(catcher.Count(), 0u);
}

struct ColorTestCase {
    ColorRgba rgb;
    ColorHsla hsl;
};

// Python's colorsys.rgb_to_hls on the float values of the components.
const ColorTestCase s_colorTestCases[] = {
    {{1, 0, 0, 1}, {0.0000000f, 1.0000000f, 0.5000000f, 1}},
    {{0, 1, 0, 1}, {0.3333333f, 1.0000000f, 0.5000000f, 1}},
    {{0, 0, 1, 1}, {0.6666667f, 1.0000000f, 0.5000000f, 1}},
    {{1, 1, 0, 1}, {0.1666667f, 1.0000000f, 0.5000000f, 1}},
    {{0, 1, 1, 1}, {0.5000000f, 1.0000000f, 0.5000000f, 1}},
    {{1, 0, 1, 1}, {0.8333333f, 1.0000000f, 0.5000000f, 1}},
    {{0.5f, 0.5f, 0.5f, 1}, {0.0000000f, 0.0000000f, 0.5000000f, 1}},
    {{0.2f, 0.4f, 0.6f, 1}, {0.5833333f, 0.5000000f, 0.4000000f, 1}},
    {{0.9f, 0.1f, 0.3f, 1}, {0.9583333f, 0.8000000f, 0.5000000f, 1}},
    {{0.1f, 0.8f, 0.75f, 1}, {0.4880952f, 0.7777778f, 0.4500000f, 1}},
    {{0.25f, 0.25f, 0.75f, 1}, {0.6666667f, 0.5000000f, 0.5000000f, 1}},
    {{0.6f, 0.2f, 0.2f, 1}, {0.0000000f, 0.5000000f, 0.4000000f, 1}},
    {{0.3f, 0.9f, 0.1f, 1}, {0.2916667f, 0.8000000f, 0.5000000f, 1}},
    {{1, 1, 1, 1}, {0.0000000f, 0.0000000f, 1.0000000f, 1}},
    {{0, 0, 0, 1}, {0.0000000f, 0.0000000f, 0.0000000f, 1}},
    {{0.75f, 0.5f, 0.25f, 1}, {0.0833333f, 0.5000000f, 0.5000000f, 1}},
    {{0.5f, 1, 0.5f, 1}, {0.3333333f, 1.0000000f, 0.7500000f, 1}},
};

// Within 1e-6 of Python's colorsys; alpha is copied.
TEST(MathColorTest, RgbToHslMatchesColorsys) {
    for (const ColorTestCase& c : s_colorTestCases) {
        ColorRgba rgb = c.rgb;
        rgb.a = 0.25f;
        const ColorHsla hsl = ColorRgbToHsl(rgb);
        EXPECT_NEAR(hsl.h, c.hsl.h, 1e-6) << c.rgb.r << " " << c.rgb.g << " " << c.rgb.b;
        EXPECT_NEAR(hsl.s, c.hsl.s, 1e-6) << c.rgb.r << " " << c.rgb.g << " " << c.rgb.b;
        EXPECT_NEAR(hsl.l, c.hsl.l, 1e-6) << c.rgb.r << " " << c.rgb.g << " " << c.rgb.b;
        EXPECT_EQ(hsl.a, 0.25f);
    }
}

// Within 1e-5 of Python's colorsys: the hue offsets 0.333333 and 0.666666
// fall short of thirds by under 1e-6, times up to six.
TEST(MathColorTest, HslToRgbMatchesColorsys) {
    for (const ColorTestCase& c : s_colorTestCases) {
        ColorHsla hsl = c.hsl;
        hsl.a = 0.75f;
        const ColorRgba rgb = ColorHslToRgb(hsl);
        EXPECT_NEAR(rgb.r, c.rgb.r, 1e-5) << c.rgb.r << " " << c.rgb.g << " " << c.rgb.b;
        EXPECT_NEAR(rgb.g, c.rgb.g, 1e-5) << c.rgb.r << " " << c.rgb.g << " " << c.rgb.b;
        EXPECT_NEAR(rgb.b, c.rgb.b, 1e-5) << c.rgb.r << " " << c.rgb.g << " " << c.rgb.b;
        EXPECT_EQ(rgb.a, 0.75f);
    }
}

// Within 1e-5 over a grid of colours.
TEST(MathColorTest, HslRoundTrip) {
    for (float r = 0.0f; r <= 1.0f; r += 0.125f) {
        for (float g = 0.0f; g <= 1.0f; g += 0.125f) {
            for (float b = 0.0f; b <= 1.0f; b += 0.125f) {
                const ColorRgba back = ColorHslToRgb(ColorRgbToHsl({r, g, b, 1.0f}));
                ASSERT_NEAR(back.r, r, 1e-5) << r << " " << g << " " << b;
                ASSERT_NEAR(back.g, g, 1e-5) << r << " " << g << " " << b;
                ASSERT_NEAR(back.b, b, 1e-5) << r << " " << g << " " << b;
            }
        }
    }
}

// Exact: grey for no saturation, and each channel clamped to [0, 1].
TEST(MathColorTest, HslEdges) {
    const ColorRgba grey = ColorHslToRgb({0.7f, 0.0f, 0.3f, 1.0f});
    EXPECT_EQ(grey.r, 0.3f);
    EXPECT_EQ(grey.g, 0.3f);
    EXPECT_EQ(grey.b, 0.3f);
    // Saturation 2 drives red above 1 (q = 1.25) and the others below 0
    // (p = -0.25).
    const ColorRgba light = ColorHslToRgb({0.0f, 2.0f, 0.75f, 1.0f});
    EXPECT_EQ(light.r, 1.0f);
    EXPECT_EQ(light.g, 0.25f);
    EXPECT_EQ(light.b, 0.25f);
    const ColorRgba dark = ColorHslToRgb({0.0f, 2.0f, 0.25f, 1.0f});
    EXPECT_EQ(dark.r, 0.75f);
    EXPECT_EQ(dark.g, 0.0f);
    EXPECT_EQ(dark.b, 0.0f);
}

}  // namespace
