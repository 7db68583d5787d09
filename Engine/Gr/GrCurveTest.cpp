/*
 * Checks the cubic segments against values worked out by hand. One fixed set of four points feeds
 * the first two tests and the last one alike: the coefficients are compared first, then points and
 * slopes at both ends and the middle, then a parameter that differs from lane to lane. The
 * expected numbers belong to these points, so changing a point means working them out again.
 */
#include "Engine/Gr/GrCurve.h"

#include <gtest/gtest.h>

namespace {

// Each lane holds another curve: equally spaced points on a line, repeated
// end points, uneven points, and the zero fourth lane of a 3-D point.
const GrVec4A s_grCurveP0 = {{0.0f, 0.0f, 1.0f, 0.0f}};
const GrVec4A s_grCurveP1 = {{1.0f, 0.0f, 4.0f, 0.0f}};
const GrVec4A s_grCurveP2 = {{2.0f, 1.0f, -2.0f, 0.0f}};
const GrVec4A s_grCurveP3 = {{3.0f, 1.0f, 7.0f, 0.0f}};

GrVec4A GrCurveSplat(float value) {
    return {{value, value, value, value}};
}

// The segment starts uninitialised, which is fine because the setup writes a, b, c and d in full.
GrCubicSegment GrCurveTestSegment() {
    GrCubicSegment segment;
    MathCatmullRomSetup(&segment, s_grCurveP0, s_grCurveP1, s_grCurveP2, s_grCurveP3);
    return segment;
}

}  // namespace

TEST(GrCurveTest, SetupGivesTheCoefficientsOfEachLane) {
    const GrCubicSegment segment = GrCurveTestSegment();
    struct {
        // A reference into the local segment, which therefore has to outlive the table.
        const GrVec4A& row;
        GrVec4A expected;
    } const rows[] = {
        // a = (-p0 + 3 p1 - 3 p2 + p3) / 2 ... d = p1
        {segment.a, {{0.0f, -1.0f, 12.0f, 0.0f}}},
        {segment.b, {{0.0f, 1.5f, -16.5f, 0.0f}}},
        {segment.c, {{1.0f, 0.5f, -1.5f, 0.0f}}},
        {segment.d, {{1.0f, 0.0f, 4.0f, 0.0f}}},
    };
    for (const auto& r : rows) {
        for (int lane = 0; lane < 4; ++lane) {
            // EXPECT rather than ASSERT lets the remaining lanes and rows report too; the message
            // tells which lane differs.
            EXPECT_FLOAT_EQ(r.row.v[lane], r.expected.v[lane]) << "lane " << lane;
        }
    }
}

TEST(GrCurveTest, SegmentRunsFromTheSecondToTheThirdPoint) {
    const GrCubicSegment segment = GrCurveTestSegment();
    struct {
        float t;
        GrVec4A point;
        GrVec4A derivative;
    } const cases[] = {
        {0.0f, s_grCurveP1, {{1.0f, 0.5f, -1.5f, 0.0f}}},  // (p2 - p0) / 2
        {1.0f, s_grCurveP2, {{1.0f, 0.5f, 1.5f, 0.0f}}},   // (p3 - p1) / 2
        {0.5f, {{1.5f, 0.5f, 0.625f, 0.0f}}, {{1.0f, 1.25f, -9.0f, 0.0f}}},
    };
    // The middle case in lane 2: ((12 * 0.5 - 16.5) * 0.5 - 1.5) * 0.5 + 4 = 0.625.
    for (const auto& c : cases) {
        GrVec4A point;
        GrVec4A derivative;
        MathCatmullRomEval(segment, GrCurveSplat(c.t), &point);
        MathCatmullRomEvalDerivative(segment, GrCurveSplat(c.t), &derivative);
        for (int lane = 0; lane < 4; ++lane) {
            EXPECT_FLOAT_EQ(point.v[lane], c.point.v[lane]) << "t " << c.t << " lane " << lane;
            EXPECT_FLOAT_EQ(derivative.v[lane], c.derivative.v[lane])
                << "t " << c.t << " lane " << lane;
        }
    }
}

TEST(GrCurveTest, LanesTakeTheirOwnParameter) {
    const GrCubicSegment segment = GrCurveTestSegment();
    GrVec4A point;
    MathCatmullRomEval(segment, {{0.25f, 1.0f, 0.0f, 0.5f}}, &point);
    EXPECT_FLOAT_EQ(point.v[0], 1.25f);
    EXPECT_FLOAT_EQ(point.v[1], 1.0f);
    EXPECT_FLOAT_EQ(point.v[2], 4.0f);
    EXPECT_FLOAT_EQ(point.v[3], 0.0f);
}
