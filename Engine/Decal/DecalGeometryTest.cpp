/*
 * Checks DecalBuildGeometry on small meshes whose result is known or can be computed another way.
 * Most tests make a frame, pass it with a triangle list through DecalGeoBuild and look at the
 * vertices and indices that come back. The planar cut is compared by area with Boost.Geometry's
 * polygon intersection, while the other projections are held to the box and to finite values. The
 * remaining cases cover texture scale and mirroring, triangles on a clip plane, empty results, the
 * 16-bit index limit and welding. Expected positions include the builder's lift by one z axis.
 */
#include "Engine/Decal/DecalGeometry.h"

#include "Tests/DecalTestWorld.h"

#include <boost/geometry.hpp>
#include <gtest/gtest.h>

#include <cmath>

namespace {

namespace bg = boost::geometry;
using BgPoint = bg::model::d2::point_xy<double>;
using BgPolygon = bg::model::polygon<BgPoint, false>;  // counter-clockwise
using BgMultiPolygon = bg::model::multi_polygon<BgPolygon>;

// Leaves the projected coordinates unchanged. DecalGeoBuild passes it as the second texture set
// every time, so uv1 serves as a control for what a test does to uv0.
constexpr DecalUvSet kDecalGeoPlainSet = {{1, 1}, {0, 0}};

// A decal lying flat on z = 0, turned by angle about z.
DecalFrame DecalGeoFlatFrame(const Vec3& centre, const Vec3& half, float angle) {
    // x and y are perpendicular unit vectors in the plane, so their cross product is (0, 0, 1) at
    // any angle: the decal faces up and accepts counter-clockwise ground.
    const Vec3 x = {std::cos(angle), std::sin(angle), 0};
    const Vec3 y = {-std::sin(angle), std::cos(angle), 0};
    return {centre, half, x, y, MathCross(x, y)};
}

struct DecalGeoBuilt {
    std::vector<DecalVertex> vertices;
    std::vector<uint16_t> indices;
};

DecalGeoBuilt DecalGeoBuild(const DecalFrame& frame, const std::vector<Vec3>& triangles, uint32_t projection,
                            bool computeFrames = false, const DecalUvSet& set0 = kDecalGeoPlainSet,
                            uint32_t indexBase = 0) {
    DecalGeoBuilt b;
    // Both arrays start empty, so with a base of 0 the indices address b.vertices directly; with
    // another base a test must subtract it first.
    DecalBuildGeometry(frame, set0, kDecalGeoPlainSet, triangles, indexBase, &b.vertices, &b.indices, projection,
                       computeFrames);
    return b;
}

BgPolygon DecalGeoPolygon(std::initializer_list<Vec3> points) {
    BgPolygon polygon;
    for (const Vec3& p : points)
        bg::append(polygon.outer(), BgPoint(p.x, p.y));
    // Closes the ring and reverses it if it runs clockwise. Callers may thus pass corners in
    // either order and still get a positive area.
    bg::correct(polygon);
    return polygon;
}

// The area the decal's rectangle cuts out of the triangles, by Boost.Geometry.
double DecalGeoReferenceArea(const DecalFrame& f, const std::vector<Vec3>& triangles) {
    // The rectangle is taken in x and y alone. That matches the builder's cut only for a frame
    // whose z axis is the world's and a mesh lying within the box's depth, as in the planar test.
    const Vec3 hx = f.xAxis * f.halfExtents.x, hy = f.yAxis * f.halfExtents.y;
    const BgPolygon rect =
        DecalGeoPolygon({f.centre - hx - hy, f.centre + hx - hy, f.centre + hx + hy, f.centre - hx + hy});
    double area = 0;
    for (size_t t = 0; t < triangles.size(); t += 3) {
        BgMultiPolygon cut;
        bg::intersection(rect, DecalGeoPolygon({triangles[t], triangles[t + 1], triangles[t + 2]}), cut);
        // Summing triangle by triangle is right because the ground's triangles do not overlap;
        // overlapping ones would be counted twice here and in the built area alike.
        area += bg::area(cut);
    }
    return area;
}

double DecalGeoBuiltArea(const DecalGeoBuilt& b) {
    double area = 0;
    for (size_t i = 0; i < b.indices.size(); i += 3) {
        const Vec3 a = b.vertices[b.indices[i]].position, c = b.vertices[b.indices[i + 1]].position,
                   d = b.vertices[b.indices[i + 2]].position;
        // The area is signed: a counter-clockwise triangle adds and a clockwise one subtracts. A
        // fan with flipped winding therefore makes the sum too small instead of passing unseen.
        area += 0.5 * MathCross(c - a, d - a).z;
    }
    return area;
}

void DecalGeoExpectInsideBox(const DecalFrame& f, const DecalGeoBuilt& b) {
    // The tolerance grows with the size of the coordinates, as float rounding does. Centre (0, 0,
    // 0) with half extents (50, 30, 10) gives 1e-3 * (1 + 59.2), about 0.06.
    const float slack = 1e-3f * (1 + MathLength(f.centre) + MathLength(f.halfExtents));
    for (const DecalVertex& v : b.vertices) {
        // Takes the lift of one z axis off again, since the clipping was done before it and a
        // lifted vertex may stand outside the box.
        const Vec3 d = v.position - f.zAxis - f.centre;
        EXPECT_LE(std::fabs(MathDot(d, f.xAxis)), f.halfExtents.x + slack);
        EXPECT_LE(std::fabs(MathDot(d, f.yAxis)), f.halfExtents.y + slack);
        EXPECT_LE(std::fabs(MathDot(d, f.zAxis)), f.halfExtents.z + slack);
        for (float c : {v.uv0.x, v.uv0.y, v.normal.x, v.tangent.y, v.binormal.z})
            EXPECT_TRUE(std::isfinite(c));
    }
    for (uint16_t index : b.indices)
        EXPECT_LT(index, b.vertices.size());
}

TEST(DecalGeometryTest, PlanarCutOfFlatGroundMatchesBoostIntersection) {
    // Eight cells of 100 from -400 reach to 400, so the decal centred at x = 390 hangs over the
    // edge and loses part of its area.
    const std::vector<Vec3> ground = DecalTestFlatGround(8, 100, {-400, -400});
    struct Case {
        Vec3 centre;
        Vec3 half;
        float angle;
    };
    const Case cases[] = {
        {{0, 0, 0}, {50, 30, 10}, 0},          // inside, axis-aligned
        {{13, -27, 2}, {80, 45, 10}, 0.52f},   // turned across many cells
        {{390, 0, 0}, {40, 40, 5}, 0.3f},      // over the ground's edge
        {{100, 100, 0}, {100, 100, 1}, 0},     // edges on the grid lines
        {{-250, 170, -3}, {5, 120, 4}, 2.1f},  // thin
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "decal at " << c.centre.x << ", " << c.centre.y);
        const DecalFrame frame = DecalGeoFlatFrame(c.centre, c.half, c.angle);
        const DecalGeoBuilt b = DecalGeoBuild(frame, ground, DECAL_PROJECTION_PLANAR);
        DecalGeoExpectInsideBox(frame, b);
        const double expected = DecalGeoReferenceArea(frame, ground);
        // Guards against a case that misses the ground, where 0 would match 0. The tolerance is
        // relative: the first decal covers 100 x 60 = 6000 and may be off by 0.6.
        EXPECT_GT(expected, 0);
        EXPECT_NEAR(DecalGeoBuiltArea(b), expected, 1e-4 * expected);
    }
}

TEST(DecalGeometryTest, EveryProjectionStaysInsideTheBoxOnBoxAndSphere) {
    std::vector<Vec3> meshes = DecalTestBox({-40, -40, -40}, {40, 40, 40});
    const std::vector<Vec3> sphere = DecalTestSphere({100, 0, 0}, 50, 24, 16);
    meshes.insert(meshes.end(), sphere.begin(), sphere.end());
    const Vec3 centres[] = {{0, 0, 40}, {40, 10, 0}, {100, 0, 50}, {60, 0, 0}, {100, 30, 30}};
    const Vec3 yAxes[] = {{0, 1, 0}, {0, 0, 1}, {0.6f, 0.8f, 0}};
    for (uint32_t projection = 0; projection <= DECAL_PROJECTION_CYLINDRICAL; ++projection)
        for (const Vec3& centre : centres)
            for (const Vec3& y : yAxes) {
                // Points from the middle of the nearer mesh to the decal: the sphere's at x = 100
                // for centres past 50, else the box's at the origin. Centre (60, 0, 0) gives (-40,
                // 0, 0), hence (-1, 0, 0).
                const Vec3 toward = MathNormalizeCopy(centre - Vec3{centre.x > 50 ? 100.0f : 0.0f, 0, 0}, 1e-6f);
                Vec3 x = MathNormalizeCopy(MathCross(y, toward), 1e-6f);
                // The chosen y runs along the projection, as (0, 0, 1) does at centre (0, 0, 40),
                // so no x axis can be derived and the combination is skipped.
                if (MathLengthSq(x) == 0)
                    continue;
                // y is derived again from the other two axes, which makes the frame orthonormal
                // even where the listed y was slanted. The box check needs that, as it measures
                // along each axis separately.
                const DecalFrame frame = {centre, {30, 20, 25}, x, MathCross(toward, x), toward};
                SCOPED_TRACE(testing::Message() << "projection " << projection << " at " << centre.x << ", " << centre.y
                                                << ", " << centre.z);
                for (bool computeFrames : {false, true}) {
                    const DecalGeoBuilt b = DecalGeoBuild(frame, meshes, projection, computeFrames);
                    // Without geometry the checks inside DecalGeoExpectInsideBox would loop over
                    // nothing and pass.
                    EXPECT_FALSE(b.indices.empty());
                    DecalGeoExpectInsideBox(frame, b);
                }
            }
}

TEST(DecalGeometryTest, TextureSetsScaleAndMirror) {
    const std::vector<Vec3> ground = DecalTestFlatGround(2, 20, {-20, -20});
    const DecalFrame frame = DecalGeoFlatFrame({0, 0, 0}, {10, 10, 1}, 0);
    struct Case {
        DecalUvSet set;
        float (*expectedU)(float u);
    };
    const Case cases[] = {
        {{{1, 1}, {0, 0}}, [](float u) { return u; }},
        {{{1, 1}, {-1, 0}}, [](float u) { return -u; }},    // -1 + (1 - u): mirrored
        {{{2, 1}, {0, 0}}, [](float u) { return 2 * u; }},  // repeats twice
        {{{1, 1}, {0.25f, 0}}, [](float u) { return 0.25f + u; }},
    };
    for (const Case& c : cases) {
        const DecalGeoBuilt b = DecalGeoBuild(frame, ground, DECAL_PROJECTION_PLANAR, false, c.set);
        ASSERT_FALSE(b.vertices.empty());
        for (const DecalVertex& v : b.vertices) {
            // The box runs from -10 to 10, so x = 5 gives u = 0.75. The four cases then expect
            // 0.75, -0.75, 1.5 and 1.0.
            const float u = (v.position.x + 10) / 20, vv = (v.position.y + 10) / 20;
            EXPECT_NEAR(v.uv0.x, c.expectedU(u), 1e-5f);
            EXPECT_NEAR(v.uv0.y, vv, 1e-5f);
            EXPECT_NEAR(v.uv1.x, u, 1e-5f);
            EXPECT_EQ(v.position.z, 1.0f);  // lifted along the z axis
        }
    }
}

TEST(DecalGeometryTest, TriangleOnAClipPlaneIsKeptWhole) {
    // The ground lies exactly in the box's bottom face.
    const std::vector<Vec3> triangle = {{-5, -5, 0}, {5, -5, 0}, {0, 5, 0}};
    // The box spans z from 0 to 20, so all three corners have distance 0 to the bottom plane. They
    // must count as inside, without being dropped or doubled by the clipper.
    const DecalGeoBuilt b =
        DecalGeoBuild(DecalGeoFlatFrame({0, 0, 10}, {10, 10, 10}, 0), triangle, DECAL_PROJECTION_PLANAR);
    ASSERT_EQ(b.vertices.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(b.vertices[i].position, (triangle[i] + Vec3{0, 0, 1}));
    EXPECT_EQ(b.indices, (std::vector<uint16_t>{0, 1, 2}));
}

TEST(DecalGeometryTest, BuildsNothingFromMissedFacingAwayOrUnknownProjection) {
    const std::vector<Vec3> facing = {{-5, -5, 0}, {5, -5, 0}, {0, 5, 0}};
    // The same corners with the last two swapped: the normal becomes (0, 0, -1), against the
    // frame's z axis.
    const std::vector<Vec3> away = {{-5, -5, 0}, {0, 5, 0}, {5, -5, 0}};
    const DecalFrame frame = DecalGeoFlatFrame({0, 0, 0}, {10, 10, 10}, 0);
    EXPECT_TRUE(DecalGeoBuild(DecalGeoFlatFrame({100, 0, 0}, {10, 10, 10}, 0), facing, DECAL_PROJECTION_PLANAR)
                    .vertices.empty());
    EXPECT_TRUE(DecalGeoBuild(frame, away, DECAL_PROJECTION_PLANAR).vertices.empty());
    EXPECT_TRUE(DecalGeoBuild(frame, facing, 3).vertices.empty());
    // The control: the same frame and triangle do build with a known projection, so the empty
    // results above come from the one thing each changed.
    EXPECT_EQ(DecalGeoBuild(frame, facing, DECAL_PROJECTION_PLANAR).vertices.size(), 3u);
}

TEST(DecalGeometryTest, CentreAndAxisGiveZeroUNotNaN) {
    // A vertex at the decal's centre (spherical: zero length) and one on its
    // axis (zero sine; cylindrical: zero radius).
    const DecalFrame frame = DecalGeoFlatFrame({0, 0, 0}, {10, 10, 10}, 0);
    const std::vector<Vec3> triangle = {{0, 0, 0}, {5, 1, 0}, {1, 5, 0}};
    const std::vector<Vec3> onAxis = {{0, 0, 4}, {5, 1, 4}, {1, 5, 4}};
    for (uint32_t projection : {DECAL_PROJECTION_SPHERICAL, DECAL_PROJECTION_CYLINDRICAL})
        for (const auto* mesh : {&triangle, &onAxis}) {
            SCOPED_TRACE(testing::Message() << "projection " << projection);
            // Nothing is clipped in these meshes, so the vertices keep the input's order and
            // vertex 0 is the special one. The other two must have a non-zero u, or a projection
            // that returned 0 everywhere would pass.
            const DecalGeoBuilt b = DecalGeoBuild(frame, *mesh, projection);
            ASSERT_EQ(b.vertices.size(), 3u);
            EXPECT_EQ(b.vertices[0].uv0.x, 0.0f);
            EXPECT_TRUE(std::isfinite(b.vertices[0].uv0.y));
            for (size_t i = 1; i < 3; ++i)
                EXPECT_NE(b.vertices[i].uv0.x, 0.0f);
        }
}

TEST(DecalGeometryTest, PolygonsPastSixteenBitIndicesAreLeftOut) {
    const std::vector<Vec3> triangle = {{-5, -5, 0}, {5, -5, 0}, {0, 5, 0}};
    const DecalFrame frame = DecalGeoFlatFrame({0, 0, 0}, {10, 10, 10}, 0);
    // Base 65532 plus 3 vertices is exactly 65535, so the polygon stays and its last index is
    // 65534. One higher makes 65536 and the whole triangle goes.
    const DecalGeoBuilt fits =
        DecalGeoBuild(frame, triangle, DECAL_PROJECTION_PLANAR, false, kDecalGeoPlainSet, DECAL_MAX_VERTICES - 3);
    EXPECT_EQ(fits.indices, (std::vector<uint16_t>{65532, 65533, 65534}));
    EXPECT_TRUE(
        DecalGeoBuild(frame, triangle, DECAL_PROJECTION_PLANAR, false, kDecalGeoPlainSet, DECAL_MAX_VERTICES - 2)
            .vertices.empty());
}

TEST(DecalGeometryTest, ComputedFramesWeldSharedVerticesAndFollowTheSurface) {
    const std::vector<Vec3> ground = DecalTestFlatGround(2, 10, {-10, -10});
    const DecalFrame frame = DecalGeoFlatFrame({0, 0, 0}, {20, 20, 5}, 0);
    const DecalGeoBuilt plain = DecalGeoBuild(frame, ground, DECAL_PROJECTION_PLANAR, false);
    // Base 7 shows that welded indices are offset too: the nine vertices are named 7 to 15.
    const DecalGeoBuilt welded = DecalGeoBuild(frame, ground, DECAL_PROJECTION_PLANAR, true, kDecalGeoPlainSet, 7);
    EXPECT_EQ(plain.vertices.size(), 24u);
    // 2 x 2 cells are 8 triangles with 24 corners, which share a grid of 3 x 3 points.
    ASSERT_EQ(welded.vertices.size(), 9u);
    EXPECT_EQ(welded.indices.size(), plain.indices.size());
    for (size_t i = 0; i < welded.indices.size(); ++i) {
        ASSERT_GE(welded.indices[i], 7);
        // Welding may reorder vertices but not corners, so the two results are compared corner by
        // corner through their indices.
        EXPECT_EQ(welded.vertices[welded.indices[i] - 7].position, plain.vertices[plain.indices[i]].position);
    }
    for (const DecalVertex& v : welded.vertices) {
        EXPECT_NEAR(v.normal.z, 1, 1e-5f);
        EXPECT_NEAR(v.tangent.x, 1, 1e-5f);
        EXPECT_NEAR(v.binormal.y, 1, 1e-5f);
    }
}

}  // namespace
