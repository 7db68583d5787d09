#include "Engine/Cinema/Content/CinImageTransform.h"

#include <gtest/gtest.h>

namespace {

using namespace Cinema;

constexpr float kHalfTurn = 3.1415927f;
constexpr float kQuarterTurn = kHalfTurn / 2.0f;

// Tracks: rotation 0.5, scale (2, 3), position (0.25, -0.5); scripts:
// rotation 0.25, scale (0.5, 2), position (0.1, 0.2).
SImagePlacementInput ImageInput(uint32_t rotationMode, uint32_t positionMode, float weight) {
    return {rotationMode, positionMode, weight, 0.5f, {2.0f, 3.0f}, {0.25f, -0.5f}, {0.25f, {0.5f, 2.0f}, {0.1f, 0.2f}}};
}

struct PlacementCase {
    const char* name;
    uint32_t rotationMode;
    uint32_t positionMode;
    float weight;
    SImagePlacement expected;
};

const PlacementCase kAloneCases[] = {
    {"tracks", IMAGE_MODE_TRACKS, IMAGE_MODE_TRACKS, 1.0f, {0.5f, {2.0f, 3.0f}, {0.25f, -0.5f}}},
    {"tracks with the script", IMAGE_MODE_TRACKS_AND_SCRIPT, IMAGE_MODE_TRACKS_AND_SCRIPT, 1.0f,
     {0.75f, {1.0f, 6.0f}, {0.35f, -0.3f}}},
    {"script alone", IMAGE_MODE_SCRIPT, IMAGE_MODE_SCRIPT, 1.0f, {0.25f, {0.5f, 2.0f}, {0.1f, 0.2f}}},
    {"the modes apart", IMAGE_MODE_SCRIPT, IMAGE_MODE_TRACKS, 1.0f, {0.25f, {2.0f, 3.0f}, {0.25f, -0.5f}}},
    {"half the weight halves the position", IMAGE_MODE_TRACKS, IMAGE_MODE_TRACKS, 0.5f,
     {0.5f, {2.0f, 3.0f}, {0.125f, -0.25f}}},
    // A group without its weight property reads 0: the image sits at the origin.
    {"no weight: at the origin", IMAGE_MODE_TRACKS, IMAGE_MODE_TRACKS, 0.0f, {0.5f, {2.0f, 3.0f}, {0.0f, 0.0f}}},
};

void ExpectPlacement(const SImagePlacement& actual, const SImagePlacement& expected) {
    EXPECT_NEAR(actual.rotation, expected.rotation, 1e-5f);
    EXPECT_NEAR(actual.scale[0], expected.scale[0], 1e-5f);
    EXPECT_NEAR(actual.scale[1], expected.scale[1], 1e-5f);
    EXPECT_NEAR(actual.position[0], expected.position[0], 1e-5f);
    EXPECT_NEAR(actual.position[1], expected.position[1], 1e-5f);
}

TEST(CinImageTransform, ModesWithoutAParent) {
    for (const PlacementCase& c : kAloneCases) {
        SCOPED_TRACE(c.name);
        ExpectPlacement(CinImagePlace(nullptr, ImageInput(c.rotationMode, c.positionMode, c.weight)), c.expected);
    }
}

TEST(CinImageTransform, TheParentScalesRotatesAndMovesItsChild) {
    // The parent turned a quarter, scaled (2, 4), at (1, 1).
    const SImagePlacement parent = {kQuarterTurn, {2.0f, 4.0f}, {1.0f, 1.0f}};
    const SImagePlacement full = CinImagePlace(&parent, ImageInput(IMAGE_MODE_TRACKS, IMAGE_MODE_TRACKS, 1.0f));
    // (0.25, -0.5) scaled to (0.5, -2), turned to (2, 0.5), moved to (3, 1.5).
    ExpectPlacement(full, {kQuarterTurn + 0.5f, {4.0f, 12.0f}, {3.0f, 1.5f}});
    // Half the weight: half the parent's extra scale, half of the whole position.
    const SImagePlacement half = CinImagePlace(&parent, ImageInput(IMAGE_MODE_TRACKS, IMAGE_MODE_TRACKS, 0.5f));
    ExpectPlacement(half, {kQuarterTurn + 0.5f, {3.0f, 7.5f}, {1.5f, 0.75f}});
    // No weight: the parent's scale is not inherited and the child sits at the origin.
    const SImagePlacement none = CinImagePlace(&parent, ImageInput(IMAGE_MODE_TRACKS, IMAGE_MODE_TRACKS, 0.0f));
    ExpectPlacement(none, {kQuarterTurn + 0.5f, {2.0f, 3.0f}, {0.0f, 0.0f}});
}

TEST(CinImageTransform, AChainOfParents) {
    const SImagePlacement root = {kHalfTurn, {1.0f, 1.0f}, {0.5f, 0.0f}};
    SImagePlacementInput step = ImageInput(IMAGE_MODE_TRACKS, IMAGE_MODE_TRACKS, 1.0f);
    step.trackRotation = 0.0f;
    step.trackScale[0] = step.trackScale[1] = 1.0f;
    step.trackPosition[0] = 0.5f;
    step.trackPosition[1] = 0.0f;
    const SImagePlacement middle = CinImagePlace(&root, step);
    const SImagePlacement leaf = CinImagePlace(&middle, step);
    // Each step half a unit along its parent's x, which points left.
    ExpectPlacement(middle, {kHalfTurn, {1.0f, 1.0f}, {0.0f, 0.0f}});
    ExpectPlacement(leaf, {kHalfTurn, {1.0f, 1.0f}, {-0.5f, 0.0f}});
}

}  // namespace
