/*
 * Checks the coefficients Set stores, the curve Evaluate draws from them inside and outside [0,
 * 1], and segments whose cubic collapses to a line or a point.
 */
#include "Engine/Gr/GrHermite.h"

#include <gtest/gtest.h>

namespace {

// Also holds Evaluate to returning the pointer it was given.
Vec3 GrHermiteAt(const CHermiteSegment& segment, float t) {
    Vec3 point;
    EXPECT_EQ(segment.Evaluate(&point, t), &point);
    return point;
}

}  // namespace

TEST(GrHermiteTest, SetGivesTheBasisCoefficientsAndTheirDerivative) {
    const CHermiteSegment segment({1.0f, 0.0f, -2.0f}, {3.0f, 4.0f, -2.0f}, {1.0f, 0.0f, 2.0f},
                                  {0.0f, -1.0f, 1.0f});
    // c2 = 3 p1 - 3 p0 - 2 m0 - m1, c3 = 2 p0 - 2 p1 + m0 + m1.
    const float expected[3][4] = {{1.0f, 1.0f, 4.0f, -3.0f}, {0.0f, 0.0f, 13.0f, -9.0f},
                                  {-2.0f, 2.0f, -5.0f, 3.0f}};
    // The inputs are small whole numbers that float holds exactly, so exact comparison is sound
    // here.
    for (int axis = 0; axis < 3; ++axis) {
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(segment.m_position[axis][k], expected[axis][k]) << axis << " " << k;
        }
        EXPECT_EQ(segment.m_velocity[axis][0], expected[axis][1]);
        EXPECT_EQ(segment.m_velocity[axis][1], 2.0f * expected[axis][2]);
        EXPECT_EQ(segment.m_velocity[axis][2], 3.0f * expected[axis][3]);
    }
}

TEST(GrHermiteTest, EvaluatePassesThroughTheEndsAndExtrapolates) {
    const Vec3 p0 = {0.5f, -1.0f, 2.0f};
    const Vec3 p1 = {3.25f, 7.0f, -4.5f};
    const CHermiteSegment segment(p0, p1, {2.0f, 1.0f, 0.0f}, {-1.0f, 3.0f, 5.0f});
    // At t = 0 Horner's rule leaves c0 alone, which is p0 bit for bit. At t = 1 the four
    // coefficients are summed and may round, hence the looser comparison below.
    EXPECT_EQ(GrHermiteAt(segment, 0.0f), p0);
    const Vec3 end = GrHermiteAt(segment, 1.0f);
    EXPECT_FLOAT_EQ(end.x, p1.x);
    EXPECT_FLOAT_EQ(end.y, p1.y);
    EXPECT_FLOAT_EQ(end.z, p1.z);
    // t = 2 follows the cubic: x(2) = c0 + 2 c1 + 4 c2 + 8 c3.
    const float* c = segment.m_position[0];
    EXPECT_FLOAT_EQ(GrHermiteAt(segment, 2.0f).x, c[0] + 2.0f * c[1] + 4.0f * c[2] + 8.0f * c[3]);
    // Here c = {0.5, 2, 5.25, -4.5}, so x(2) = 0.5 + 4 + 21 - 36 = -10.5; a clamped t would have
    // given 3.25.
    EXPECT_NE(GrHermiteAt(segment, 2.0f).x, p1.x);
}

TEST(GrHermiteTest, DegenerateSegments) {
    struct {
        const char* name;
        Vec3 p0, p1, m0, m1;
    } const cases[] = {
        {"straight line", {1.0f, 2.0f, 3.0f}, {5.0f, -2.0f, 3.0f}, {4.0f, -4.0f, 0.0f}, {4.0f, -4.0f, 0.0f}},
        {"a point", {1.0f, 2.0f, 3.0f}, {1.0f, 2.0f, 3.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
    };
    for (const auto& c : cases) {
        const CHermiteSegment segment(c.p0, c.p1, c.m0, c.m1);
        for (int axis = 0; axis < 3; ++axis) {
            // Tangents equal to p1 - p0 cancel the higher terms. For x of the line, c2 = 15 - 3 -
            // 8 - 4 = 0 and c3 = 2 - 10 + 4 + 4 = 0, which leaves p0 + t (p1 - p0).
            EXPECT_EQ(segment.m_position[axis][2], 0.0f) << c.name;
            EXPECT_EQ(segment.m_position[axis][3], 0.0f) << c.name;
        }
        for (float t : {0.0f, 0.25f, 0.5f, 1.0f, 2.0f}) {
            const Vec3 at = GrHermiteAt(segment, t);
            EXPECT_FLOAT_EQ(at.x, c.p0.x + t * (c.p1.x - c.p0.x)) << c.name << " " << t;
            EXPECT_FLOAT_EQ(at.y, c.p0.y + t * (c.p1.y - c.p0.y)) << c.name << " " << t;
            EXPECT_FLOAT_EQ(at.z, c.p0.z + t * (c.p1.z - c.p0.z)) << c.name << " " << t;
        }
    }
}
