/*
 * Checks the box arithmetic on small numbers that can be worked out by hand: signed plane
 * distance, boxes from corners and through a matrix, and the union of packed boxes.
 */
#include "Engine/Gr/GrModelMath.h"

#include <gtest/gtest.h>

namespace {

void GrModelMathTestExpectBox(const GrVectorBox& box, const Vec4& centre, const Vec4& extent) {
    EXPECT_EQ(box.centre, centre);
    EXPECT_EQ(box.extent, extent);
}

GrPackedBox GrModelMathTestPack(const Vec3& centre, const Vec3& extent) {
    return {MathVec3ToHalf3(centre), MathVec3ToHalf3(extent)};
}

}  // namespace

TEST(GrModelMathTest, PlaneDistanceIsSigned) {
    const Plane plane = {{0, 0, 1}, -5};
    EXPECT_FLOAT_EQ(GrPlaneDistance(plane, {3, 4, 7}), 2.0f);
    EXPECT_FLOAT_EQ(GrPlaneDistance(plane, {3, 4, 1}), -4.0f);
}

TEST(GrModelMathTest, BoxesFromCornersAndMovedByMatrices) {
    GrModelMathTestExpectBox(GrModelBoxFromMinMax({-1, 0, 2}, {3, 4, 2}), {1, 2, 2, 1}, {2, 2, 0, 0});
    // A quarter turn about z swaps the x and y extents; a scale stretches.
    const Transform turned = {{{0, -1, 0, 5}, {1, 0, 0, 0}, {0, 0, 2, 1}}};
    const GrVectorBox box = {{1, 2, 3, 1}, {4, 5, 6, 0}};
    // Centre: x = -2 + 5 = 3, y = 1, z = 2 * 3 + 1 = 7. Extent z = 2 * 6 = 12.
    GrModelMathTestExpectBox(GrModelTransformBox(turned, box), {3, 1, 7, 1}, {5, 4, 12, 0});
}

TEST(GrModelMathTest, TheUnionCoversEveryPackedBox) {
    // The null array is allowed because a count of zero returns before it is read.
    EXPECT_EQ(MathHalf3ToVec3(GrModelUnionPackedBoxes(0, nullptr).extent), (Vec3{0, 0, 0}));
    const GrPackedBox boxes[2] = {GrModelMathTestPack({0, 0, 0}, {1, 1, 1}), GrModelMathTestPack({10, 0, -2}, {2, 3, 1})};
    const GrPackedBox all = GrModelUnionPackedBoxes(2, boxes);
    // The union spans x -1 to 12, y -3 to 3 and z -3 to 1.
    EXPECT_EQ(MathHalf3ToVec3(all.centre), (Vec3{5.5f, 0, -1}));
    EXPECT_EQ(MathHalf3ToVec3(all.extent), (Vec3{6.5f, 3, 2}));
}
