/*
 * Checks the geometry, colour and smoothing helpers the UI shares against numbers worked out by
 * hand. Rects are turned into arrays of four floats, so that one helper can compare them edge by
 * edge and name the edge that differs. Bad input is tested along with good: empty sizes have quiet
 * fallbacks, while reversed or too narrow rects must assert. The smoothing tests step a state
 * forward and check both the value and the velocity it is left with.
 */
#include "Game/Ui/Services/Common/Common.h"

#include "Core/Collections/Hash.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>
#include <limits>

#include <array>
#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace {

using UiTestRect = std::array<float, 4>;

// The order x0, y0, x1, y1 is the one the expected brace lists below are written in.
UiTestRect UiTestOf(const FrameRect& rect) {
    return {rect.x0, rect.y0, rect.x1, rect.y1};
}

// The tolerance is absolute. The index in the message counts edges in the order x0, y0, x1, y1.
void UiTestExpectNear(const UiTestRect& actual, const UiTestRect& expected, const std::string& what) {
    for (unsigned i = 0; i < 4; ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-5f) << what << " [" << i << "]";
}

struct UiTestQuad {
    UiTestRect model;
    UiTestRect texture;
};

// The quads must hold at least as many entries as expected; further ones are not looked at.
void UiTestExpectQuads(const UiCommonQuad* quads, const std::vector<UiTestQuad>& expected) {
    for (size_t i = 0; i < expected.size(); ++i) {
        UiTestExpectNear(UiTestOf(quads[i].modelRect), expected[i].model, "model " + std::to_string(i));
        UiTestExpectNear(UiTestOf(quads[i].textureRect), expected[i].texture, "texture " + std::to_string(i));
    }
}

}  // namespace

// Row by row from the top row, each left to right; corners keep the border
// in units of the art.
TEST(UiCommonNinePatch, NinePiecesFromTheTopRowKeepTheCorners) {
    UiCommonQuad quads[9];
    // The border is 8 of 64 art units wide and 4 of 32 high, so it takes 0.125 of the texture on
    // either axis. y grows upwards: the first row lies at 46 to 50 and uses the top of the
    // texture, 0.875 to 1.
    UiCommonNinePatchQuads({0, 0, 100, 50}, {64, 32}, {8, 4}, quads);
    UiTestExpectQuads(quads, {
                                 {{0, 46, 8, 50}, {0, 0.875f, 0.125f, 1}},
                                 {{8, 46, 92, 50}, {0.125f, 0.875f, 0.875f, 1}},
                                 {{92, 46, 100, 50}, {0.875f, 0.875f, 1, 1}},
                                 {{0, 4, 8, 46}, {0, 0.125f, 0.125f, 0.875f}},
                                 {{8, 4, 92, 46}, {0.125f, 0.125f, 0.875f, 0.875f}},
                                 {{92, 4, 100, 46}, {0.875f, 0.125f, 1, 0.875f}},
                                 {{0, 0, 8, 4}, {0, 0, 0.125f, 0.125f}},
                                 {{8, 0, 92, 4}, {0.125f, 0, 0.875f, 0.125f}},
                                 {{92, 0, 100, 4}, {0.875f, 0, 1, 0.125f}},
                             });
    for (const UiCommonQuad& quad : quads)
        EXPECT_EQ(quad.rotation, 0);
}

TEST(UiCommonNinePatch, TwoBordersWideLeaveAMiddleOfNoWidth) {
    CAssertCatcher asserts;
    UiCommonQuad quads[9];
    // 16 is exactly two borders of 8, so the middle piece, index 4, starts and ends at x = 8. This
    // is still allowed and must not assert.
    UiCommonNinePatchQuads({0, 0, 16, 50}, {64, 32}, {8, 4}, quads);
    UiTestExpectNear(UiTestOf(quads[4].modelRect), {8, 4, 8, 46}, "middle");
    EXPECT_EQ(asserts.Count(), 0u);
}

// Narrower than one border asserts; the side columns then meet in the
// middle instead of crossing.
TEST(UiCommonNinePatch, NarrowerThanOneBorderAssertsAndTheSidesMeet) {
    CAssertCatcher asserts;
    UiCommonQuad quads[9];
    // At a width of 6 each side column gets half, 3, and the middle column shrinks to nothing at x
    // = 3.
    UiCommonNinePatchQuads({0, 0, 6, 50}, {64, 32}, {8, 4}, quads);
    EXPECT_EQ(asserts.Texts(), std::vector<std::string>{"destRect.x1 - destRect.x0 >= borderWidth.x && "
                                                        "destRect.y1 - destRect.y0 >= borderWidth.y"});
    UiTestExpectNear(UiTestOf(quads[0].modelRect), {0, 46, 3, 50}, "left");
    UiTestExpectNear(UiTestOf(quads[2].modelRect), {3, 46, 6, 50}, "right");
    EXPECT_EQ(quads[1].modelRect.x0, quads[1].modelRect.x1);
}

// The phase is the hash of the frame id's four bytes modulo the rounded
// strip width: a frame keeps it, frames spread over the strip.
TEST(UiCommonTiledEdges, EachFrameHasItsOwnLastingPhase) {
    std::set<float> phases;
    for (uint32_t frameId = 1; frameId <= 64; ++frameId) {
        // 31.6 rounds to a strip of 32, which is why the expected phase is the hash modulo 32.
        const float phase = UiCommonTiledEdgePhase(frameId, 31.6f);
        EXPECT_EQ(phase, float(HashBytes(&frameId, 4) % 32)) << frameId;
        EXPECT_EQ(UiCommonTiledEdgePhase(frameId, 31.6f), phase);
        phases.insert(phase);
    }
    // Of the 32 possible phases, 64 frames must hit more than half.
    EXPECT_GT(phases.size(), 16u);
    // 0.4 rounds to a strip of 0. It, a width of 0 and NaN leave nothing to divide by, so the
    // phase is 0.
    EXPECT_EQ(UiCommonTiledEdgePhase(7, 0.4f), 0);
    EXPECT_EQ(UiCommonTiledEdgePhase(7, 0), 0);
    EXPECT_EQ(UiCommonTiledEdgePhase(7, std::nanf("")), 0);
}

TEST(UiCommonTiledEdges, FourStripsTileAlongTheEdges) {
    uint32_t frameId = 1;
    // A phase of 0 would make p and -p equal and hide a wrong sign, so a frame with another phase
    // is looked for.
    while (UiCommonTiledEdgePhase(frameId, 32) == 0)
        ++frameId;
    const float p = UiCommonTiledEdgePhase(frameId, 32) / 32;
    UiCommonQuad quads[4];
    // Each strip is 8 high and centred on its edge: 16 to 24 around y = 20. The 100 long edge
    // takes 100 / 32 = 3.125 repeats. The upright edges are 50 long and given lying down about
    // their middle, so the left one spans 10 - 25 to 10 + 25 in x and is then turned. The second
    // strip of each pair has its texture upside down and the phase negated.
    UiCommonTiledEdgeQuads(frameId, {10, 20, 110, 70}, {32, 8}, quads);
    UiTestExpectQuads(quads, {
                                 {{10, 16, 110, 24}, {p, 0, 3.125f + p, 1}},
                                 {{10, 66, 110, 74}, {-p, 1, 3.125f - p, 0}},
                                 {{-15, 41, 35, 49}, {p, 0, 1.5625f + p, 1}},
                                 {{85, 41, 135, 49}, {-p, 1, 1.5625f - p, 0}},
                             });
    EXPECT_EQ(quads[0].rotation, 0);
    EXPECT_EQ(quads[1].rotation, 0);
    EXPECT_EQ(quads[2].rotation, 1.5707964f);
    EXPECT_EQ(quads[3].rotation, 1.5707964f);
}

TEST(UiCommonGlow, TheGlowGrowsTheRectAndItsCornersAreTextureSquares) {
    // The glow reaches 41 past the rect in x and 23 in y: 100 - 41 = 59 and 150 + 23 = 173. The
    // corners are squares of 512 fixed to opposite corners of the glow, A at low x and high y, B
    // at high x and low y, and they reach well beyond it.
    const UiGlowLayout layout = UiCommonGlowLayout({100, 100, 200, 150});
    UiTestExpectNear(UiTestOf(layout.glowRect), {59, 77, 241, 173}, "glow");
    UiTestExpectNear(UiTestOf(layout.cornerA), {59, 173 - 512, 59 + 512, 173}, "A");
    UiTestExpectNear(UiTestOf(layout.cornerB), {241 - 512, 77, 241, 77 + 512}, "B");
}

TEST(UiCommonRects, InsetEdgesNeverPassEachOther) {
    // The insets come in the order x0, x1, y1, y0: the 5 lowers y1 to 45 and the 15 raises y0.
    UiTestExpectNear(UiTestOf(UiRectInsetEdges({0, 0, 100, 50}, 10, 20, 5, 15)), {10, 15, 80, 45}, "inset");
    // The insets overlap. x0 moves to 80 and x1, which would be 20, stops there; y1 moves to 10
    // and y0 stops there. The result is empty but not reversed.
    UiTestExpectNear(UiTestOf(UiRectInsetEdges({0, 0, 100, 50}, 80, 80, 40, 40)), {80, 10, 80, 10}, "past");
}

TEST(UiCommonRects, TextureCoordinatesOfPixelsAndAtlasCells) {
    UiTestExpectNear(UiTestOf(UiRectToUv({256, 128}, {64, 32, 128, 64})), {0.25f, 0.25f, 0.5f, 0.5f}, "pixels");
    // An image without size gives an empty rect instead of a division by zero.
    UiTestExpectNear(UiTestOf(UiRectToUv({0, 0}, {64, 32, 128, 64})), {0, 0, 0, 0}, "no image");
    struct Case {
        uint32_t cell;
        Vec2 image;
        Vec2 cellSize;
        UiTestRect uv;
    };
    // Cells run left to right from the top row, where v is highest. With four columns, cell 5 is
    // column 1 of row 1. An image 200 wide holds three whole cells of 64, so cell 3 starts the
    // second row, and u ends at 64 / 200 = 0.32. A cell without width, or wider than the image,
    // leaves no column and gives an empty rect.
    const Case cases[] = {
        {0, {256, 256}, {64, 64}, {0, 0.75f, 0.25f, 1}},
        {5, {256, 256}, {64, 64}, {0.25f, 0.5f, 0.5f, 0.75f}},
        {3, {200, 100}, {64, 50}, {0, 0, 0.32f, 0.5f}},  // three columns fit
        {0, {256, 256}, {0, 64}, {0, 0, 0, 0}},
        {0, {32, 256}, {64, 64}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases)
        UiTestExpectNear(UiTestOf(UiAtlasCellUv(c.cell, c.image, c.cellSize)), c.uv, "cell " + std::to_string(c.cell));
}

TEST(UiCommonRects, TheImageRectPutsTheSubRectWhereItIsDrawn) {
    CAssertCatcher asserts;
    // The part is 64 wide and drawn 100 wide, a scale of 1.5625. The whole image is then 400 by
    // 200, and its x0 is 100 - 64 * 1.5625 = 0.
    UiTestExpectNear(UiTestOf(UiImageRectForSubRect({100, 100, 200, 150}, {256, 128}, {64, 32, 128, 64})),
                     {0, 50, 400, 250}, "placed");
    // An empty part has no scale, so the drawn rect comes back as it is, without an assertion.
    UiTestExpectNear(UiTestOf(UiImageRectForSubRect({100, 100, 200, 150}, {256, 128}, {64, 32, 64, 32})),
                     {100, 100, 200, 150}, "empty part");
    EXPECT_EQ(asserts.Count(), 0u);
    // The first call has the drawn rect reversed in x, the second the part reversed in y, so each
    // trips a different check.
    UiImageRectForSubRect({200, 100, 100, 150}, {256, 128}, {64, 32, 128, 64});
    UiImageRectForSubRect({100, 100, 200, 150}, {256, 128}, {64, 64, 128, 32});
    EXPECT_EQ(asserts.Texts(),
              (std::vector<std::string>{"MathRectIsValid(drawnSubRect)", "MathRectIsValid(subRectInImage)"}));
}

TEST(UiCommonRects, RelativeRectsAndLerp) {
    CAssertCatcher asserts;
    UiTestExpectNear(UiTestOf(UiRectRelativeUv({0, 0, 200, 100}, {50, 25, 150, 75})), {0.25f, 0.25f, 0.75f, 0.75f},
                     "inside");
    // An outer rect of no width gives 0 in x alone; y is still worked out, and nothing asserts.
    // Only a reversed one, as further down, does.
    UiTestExpectNear(UiTestOf(UiRectRelativeUv({0, 0, 0, 100}, {50, 25, 150, 75})), {0, 0.25f, 0, 0.75f},
                     "no width");
    EXPECT_EQ(asserts.Count(), 0u);
    UiRectRelativeUv({10, 0, 0, 100}, {0, 0, 1, 1});
    EXPECT_EQ(asserts.Texts(), std::vector<std::string>{"MathRectIsValid(outer)"});
    UiTestExpectNear(UiTestOf(UiRectLerp({0, 0, 10, 10}, {10, 20, 30, 40}, 0.5f)), {5, 10, 20, 25}, "lerp");
}

// Turns about the middle of the texture; n quarter turns are exact and
// match the turn by n right angles.
TEST(UiCommonUv, TurnsAboutTheMiddleAndQuarterTurnsAreExact) {
    // Twelve numbers make three rows of four, the last in each row being the offset.
    EXPECT_EQ(UiUvQuarterTurnMatrix(0), (UiUvTransform{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}));
    // The new u is 1 - v and the new v is u, which leaves the middle (0.5, 0.5) in place.
    EXPECT_EQ(UiUvQuarterTurnMatrix(1), (UiUvTransform{0, -1, 0, 1, 1, 0, 0, 0, 0, 0, 1, 0}));
    EXPECT_EQ(UiUvQuarterTurnMatrix(4), UiUvQuarterTurnMatrix(0));
    for (uint32_t n = 0; n < 4; ++n) {
        const UiUvTransform turned = UiUvRotationMatrix(float(n) * 1.5707964f);
        const UiUvTransform exact = UiUvQuarterTurnMatrix(n);
        for (unsigned i = 0; i < 12; ++i)
            EXPECT_NEAR(turned[i], exact[i], 1e-6f) << n << " " << i;
    }
    // At any angle the middle must map to itself; the two checks apply the u row and the v row to
    // (0.5, 0.5).
    const UiUvTransform m = UiUvRotationMatrix(0.7f);
    EXPECT_NEAR(m[0] * 0.5f + m[1] * 0.5f + m[3], 0.5f, 1e-6f);
    EXPECT_NEAR(m[4] * 0.5f + m[5] * 0.5f + m[7], 0.5f, 1e-6f);
}

TEST(UiCommonUv, AnglesAndDirections) {
    const Vec2 v = UiVec2FromAngle(0.5f);
    EXPECT_NEAR(v.x, std::cos(0.5f), 1e-6f);
    EXPECT_NEAR(v.y, std::sin(0.5f), 1e-6f);
    EXPECT_NEAR(UiVec2Angle(v), 0.5f, 1e-6f);
    // Straight back is +pi, not -pi.
    EXPECT_NEAR(UiVec2Angle({-1, 0}), 3.1415927f, 1e-6f);
}

TEST(UiCommonColors, LerpMixesEachByteAndClampsTheShare) {
    struct Case {
        float t;
        uint32_t color;
    };
    // Alpha is mixed like the other bytes. Halves round up: 255 * 0.5 = 127.5 becomes 0x80. Shares
    // past either end give that end's colour.
    const Case cases[] = {
        {0, 0x00000000}, {0.5f, 0x80402010}, {1, 0xFF804020}, {2, 0xFF804020}, {-1, 0x00000000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UiColorLerp(0x00000000, 0xFF804020, c.t), c.color) << c.t;
    EXPECT_EQ(UiColorLerp(0xFF804020, 0x00000000, 0.5f), 0x80402010u);
}

TEST(UiCommonColors, AdjustSaturatesAndTintsAndKeepsAlpha) {
    // Named because the adjustments are passed by pointer, where null leaves that adjustment out.
    const float grey = 0;
    const float same = 1;
    const uint32_t greyTint = 0xFF808080;
    const uint32_t blueTint = 0xFF0000FF;
    const uint32_t toBlue = 0xFF0000FF;     // blue 1, green 0, red 0, full strength
    const uint32_t noStrength = 0x000000FF;  // the same without strength
    struct Case {
        uint32_t color;
        const float* saturation;
        const uint32_t* tintColor;
        const uint32_t* tintParams;
        uint32_t adjusted;
    };
    // Without saturation, full red becomes a grey of about 0.2126 * 255 = 54, or 0x36, and keeps
    // its alpha of 0x80. The tint turns grey into blue only when the colour matches the tint
    // colour and the parameters have strength in their top byte.
    const Case cases[] = {
        {0x80FF0000, nullptr, nullptr, nullptr, 0x80FF0000},
        {0x80FF0000, &same, nullptr, nullptr, 0x80FF0000},
        {0x80FF0000, &grey, nullptr, nullptr, 0x80363636},  // red's luminance
        {0xFF808080, nullptr, &greyTint, nullptr, 0xFF808080},
        {0xFF808080, nullptr, &greyTint, &toBlue, 0xFF000080},
        {0xFF808080, nullptr, &greyTint, &noStrength, 0xFF808080},
        {0xFF808080, nullptr, &blueTint, &toBlue, 0xFF808080},  // another hue: no match
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(UiColorAdjust(c.color, c.saturation, c.tintColor, c.tintParams), c.adjusted) << i;
    }
}

// The value glides to its target and lands on it exactly, stays in 0..1
// whatever the target, and snaps when a step crosses the target.
TEST(UiCommonSmooth, TheValueSettlesOnItsTargetInsideZeroToOne) {
    struct Case {
        float from;
        float target;
        float settled;
    };
    // Targets of 1.5 and -0.5 lie out of range, so the value must settle on 1 and 0 instead.
    const Case cases[] = {{0, 1, 1}, {0, 1.5f, 1}, {1, -0.5f, 0}, {0.25f, 0.75f, 0.75f}};
    for (const Case& c : cases) {
        UiSmoothFraction state{{0.2f, c.from, c.target, 0}, 0.001f};
        int steps = 0;
        // The exact comparison works because the value lands on its target and does not just come
        // near. The step limit turns a value that never settles into a failure instead of an
        // endless loop.
        while (state.damp.value != c.settled && steps < 1000) {
            UiSmoothValueAdvance(&state, 0.016f);
            EXPECT_GE(state.damp.value, 0);
            EXPECT_LE(state.damp.value, 1);
            ++steps;
        }
        EXPECT_EQ(state.damp.value, c.settled) << c.target;
        EXPECT_EQ(state.damp.velocity, 0) << c.target;
        // More than one step shows that the value glided and did not jump.
        EXPECT_GT(steps, 1) << c.target;
    }
    // A velocity of 5 over 0.1 would carry the value 0.5 further, past the 0.3 left to the target,
    // so it must stop at 0.5 and lose its velocity.
    UiSmoothFraction crossing{{1, 0.2f, 0.5f, 5}, 0.001f};
    UiSmoothValueAdvance(&crossing, 0.1f);
    EXPECT_EQ(crossing.damp.value, 0.5f);
    EXPECT_EQ(crossing.damp.velocity, 0);
}

// White faded by a share: the alpha byte rounded down, the share clamped.
TEST(UiCommonColor, WhiteFadedTakesTheClampedShareAsItsAlpha) {
    struct Case {
        float fade;
        uint32_t color;
    };
    // 0.5 * 255 = 127.5 gives 0x7F here, where UiColorLerp gives 0x80 for the same share.
    const Case cases[] = {{0, 0x00FFFFFF}, {0.5f, 0x7FFFFFFF}, {1, 0xFFFFFFFF}, {-1, 0x00FFFFFF}, {2, 0xFFFFFFFF}};
    for (const Case& c : cases)
        EXPECT_EQ(UiColorWhiteFaded(c.fade), c.color) << c.fade;
}

// A step: nothing on the target, onto it within the snap distance (the
// velocity dropped), else a damped step that moves but does not land.
TEST(UiCommonSmooth, AStepSnapsWithinItsDistanceAndDampsBeyondIt) {
    struct Case {
        float value, target, velocity;
        bool moved;
        float after;  // NaN: strictly between value and target
    };
    const float between = std::numeric_limits<float>::quiet_NaN();
    // In the second case 0.005 is left, within the snap distance of 0.01. The last two step both
    // up and down.
    const Case cases[] = {
        {3, 3, 4, false, 3}, {2.995f, 3, 4, true, 3}, {0, 3, 0, true, between}, {3, 0, 0, true, between}};
    for (const Case& c : cases) {
        MathSmoothDampState state{0.25f, c.value, c.target, c.velocity};
        EXPECT_EQ(UiSmoothDampStep(&state, 0.016f, 0.01f), c.moved) << c.value << " to " << c.target;
        // NaN equals nothing, itself included, so the marker has to be found with isnan.
        if (std::isnan(c.after)) {
            EXPECT_GT(std::fabs(state.value - c.value), 0) << c.value << " to " << c.target;
            EXPECT_LT(std::fabs(state.value - c.target), std::fabs(c.value - c.target));
        } else {
            EXPECT_EQ(state.value, c.after);
            // On the target the state is not touched, so the starting velocity of 4 stays.
            EXPECT_EQ(state.velocity, c.moved ? 0.0f : 4.0f);
        }
    }
}
