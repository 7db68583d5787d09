/*
 * Builds small chains and checks the point normals and strips made from them. Apart from the
 * normals, each test runs ShoreBuildStrip on one cell and reads the vertices by position: outer
 * ones are even, inner ones odd, so pair p is at 2 * p and 2 * p + 1. The size checks use ASSERT,
 * which leaves the test before a short strip could be indexed.
 */
#include "Engine/Map/Shore2/ShoreGeometry.h"

#include "Core/Basics/MathHalf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr MathRect kShoreGeoCell0 = {0.0f, 0.0f, 1024.0f, 1024.0f};

// The chain is returned as a temporary, which C++17 builds directly in the caller's variable.
// CShoreChain cannot be copied, so returning a named local would not compile.
CShoreChain ShoreGeoChain(const std::vector<Vec2>& points, bool looped, ShoreChainDesc desc = {}) {
    return CShoreChain(1, points.data(), uint32_t(points.size()), looped, desc);
}

float ShoreGeoU(const ShoreVertex& vertex) {
    return MathHalfToFloat(vertex.u);
}

// The normal at a point is the normalised sum of the left perpendiculars of
// exactly the segments listed (segment s runs from point s to s + 1).
struct ShoreNormalCase {
    const char* name;
    std::vector<Vec2> points;
    bool looped;
    uint32_t index;
    std::vector<uint32_t> segments;
};

TEST(ShoreGeometryTest, PointNormalsSumThePerpendicularsAroundThePoint) {
    const std::vector<Vec2> five = {{0, 0}, {100, 10}, {150, 120}, {60, 200}, {-40, 90}};
    const std::vector<Vec2> eight = {{0, 0},     {100, 5},   {210, 30},  {260, 140},
                                     {220, 260}, {100, 300}, {-20, 220}, {-60, 100}};
    // For point 1 of the loop of 8 the segments run from -1 to 2, and -1 wraps to 7. For point 7
    // of the open chain they run from 5 to 8, but only segments 0 to 6 exist, which leaves 5 and
    // 6.
    const ShoreNormalCase cases[] = {
        {"a loop of 5 takes one segment each side", five, true, 0, {4, 0}},
        {"a loop of 5 wraps at its last point", five, true, 4, {3, 4}},
        {"a loop of 8 takes two segments each side", eight, true, 1, {7, 0, 1, 2}},
        {"an open chain has no segment before its first point", eight, false, 0, {0, 1}},
        {"an open chain has none after its last point", eight, false, 7, {5, 6}},
        {"inside an open chain", eight, false, 3, {1, 2, 3, 4}},
    };
    for (const ShoreNormalCase& c : cases) {
        const CShoreChain chain = ShoreGeoChain(c.points, c.looped);
        const uint32_t n = uint32_t(c.points.size());
        Vec2 sum = {0, 0};
        for (uint32_t s : c.segments) {
            // The remainder closes a loop: segment 4 of the five points runs from point 4 to point
            // 0.
            const Vec2 d = c.points[(s + 1) % n] - c.points[s];
            sum = sum + Vec2{-d.y, d.x};
        }
        const float length = MathLength(sum);
        const Vec2 normal = ShorePointNormal(chain, c.index);
        EXPECT_NEAR(normal.x, sum.x / length, 1e-3f) << c.name;
        EXPECT_NEAR(normal.y, sum.y / length, 1e-3f) << c.name;
    }
}

TEST(ShoreGeometryTest, AnOpenStripFadesInAndOutOnTheShoreSide) {
    ShoreChainDesc desc;
    desc.edgeSize = {40.0f, 30.0f};
    desc.opacity = 0.5f;
    // The inner height is -2 - 1 = -3 and the outer height half of that, -1.5.
    desc.offset = 2.0f;
    const CShoreChain chain = ShoreGeoChain({{100, 100}, {200, 100}, {300, 100}}, false, desc);
    ShoreStrip strip;
    ASSERT_TRUE(ShoreBuildStrip(chain, kShoreGeoCell0, &strip));
    ASSERT_EQ(strip.vertices.size(), 6u);
    // The two segments start at vertices 0 and 2 and share the middle pair, 2 and 3.
    EXPECT_EQ(strip.indices, (std::vector<uint16_t>{0, 3, 1, 0, 2, 3, 2, 5, 3, 2, 4, 5}));
    // The middle alpha is floor(0.5 * 255) = 127; the ends are 0 because the chain is open.
    const uint8_t innerAlphas[3] = {0, 127, 0};
    for (uint32_t p = 0; p < 3; ++p) {
        const ShoreVertex& outer = strip.vertices[2 * p];
        const ShoreVertex& inner = strip.vertices[2 * p + 1];
        const float x = 100.0f + 100.0f * float(p);
        // Along +x the normal is +y: the outer edge lies a width away.
        EXPECT_FLOAT_EQ(outer.x, x);
        EXPECT_FLOAT_EQ(outer.y, 130.0f);
        EXPECT_FLOAT_EQ(outer.z, -1.5f);
        EXPECT_FLOAT_EQ(inner.x, x);
        EXPECT_FLOAT_EQ(inner.y, 100.0f);
        EXPECT_FLOAT_EQ(inner.z, -3.0f);
        EXPECT_EQ(outer.colour[3], 0);
        EXPECT_EQ(inner.colour[3], innerAlphas[p]) << p;
        EXPECT_EQ(inner.colour[0], 255);
        // Each segment is 100 long and a repeat is 40, so u grows by 100 / 40 = 2.5 per point,
        // which a half stores exactly.
        EXPECT_FLOAT_EQ(ShoreGeoU(outer), 2.5f * float(p));
        EXPECT_FLOAT_EQ(ShoreGeoU(inner), 2.5f * float(p));
        EXPECT_FLOAT_EQ(MathHalfToFloat(outer.v), 1.0f);
        EXPECT_FLOAT_EQ(MathHalfToFloat(inner.v), 0.0f);
    }
}

TEST(ShoreGeometryTest, AStripTakesTheSegmentsThatStartInTheCell) {
    // Segment 0 leaves cell 0; segments 1 and 2 start in cell 1.
    const CShoreChain chain = ShoreGeoChain({{900, 10}, {1100, 10}, {1200, 10}, {1300, 10}}, false);
    ShoreStrip strip;
    ASSERT_TRUE(ShoreBuildStrip(chain, kShoreGeoCell0, &strip));
    // Segment 0 starts at x = 900 inside the cell and ends at 1100 outside it, so a closing pair
    // follows its first pair.
    ASSERT_EQ(strip.vertices.size(), 4u);
    EXPECT_FLOAT_EQ(strip.vertices[3].x, 1100.0f);
    EXPECT_EQ(strip.vertices[3].colour[3], 255);  // not the chain's end

    // The same strip is used again: ShoreBuildStrip clears it first, so the 6 vertices are those
    // of points 1 to 3 alone.
    ASSERT_TRUE(ShoreBuildStrip(chain, {1024.0f, 0.0f, 2048.0f, 1024.0f}, &strip));
    ASSERT_EQ(strip.vertices.size(), 6u);
    EXPECT_FLOAT_EQ(strip.vertices[1].x, 1100.0f);
    EXPECT_EQ(strip.vertices[1].colour[3], 255);
    EXPECT_EQ(strip.vertices[5].colour[3], 0);   // the chain's last point
    EXPECT_FLOAT_EQ(ShoreGeoU(strip.vertices[0]), 0.0f);  // each cell's strip starts its texture

    // No point lies in this cell. The call must also drop the vertices left from the previous one.
    EXPECT_FALSE(ShoreBuildStrip(chain, {0.0f, 1024.0f, 1024.0f, 2048.0f}, &strip));
    EXPECT_TRUE(strip.vertices.empty());
}

TEST(ShoreGeometryTest, ALoopClosesFromItsLastPointToItsFirst) {
    const CShoreChain chain = ShoreGeoChain({{100, 100}, {300, 100}, {200, 300}}, true);
    ShoreStrip strip;
    ASSERT_TRUE(ShoreBuildStrip(chain, kShoreGeoCell0, &strip));
    // Three segments need four pairs: the first point appears again at the end, because its u
    // there is the whole perimeter and not 0.
    ASSERT_EQ(strip.vertices.size(), 8u);
    EXPECT_EQ(strip.indices.size(), 18u);
    for (uint32_t p = 0; p < 4; ++p)
        EXPECT_EQ(strip.vertices[2 * p + 1].colour[3], 255) << p;
    EXPECT_FLOAT_EQ(strip.vertices[7].x, 100.0f);
    EXPECT_FLOAT_EQ(strip.vertices[7].y, 100.0f);
    const float perimeter = 200.0f + 2.0f * std::sqrt(100.0f * 100.0f + 200.0f * 200.0f);
    // The perimeter is about 647.2, so u is about 12.94. Halves between 8 and 16 are 1/128 apart,
    // hence the wide tolerance.
    EXPECT_NEAR(ShoreGeoU(strip.vertices[7]), perimeter / 50.0f, 0.02f);
}

TEST(ShoreGeometryTest, ADownwardTriangleSwapsItsOuterVertices) {
    // A negative width puts the outer edge on the right of the chain, so
    // each segment's second triangle faces down.
    ShoreChainDesc desc;
    desc.edgeSize = {50.0f, -20.0f};
    const CShoreChain chain = ShoreGeoChain({{100, 100}, {200, 100}}, false, desc);
    ShoreStrip strip;
    ASSERT_TRUE(ShoreBuildStrip(chain, kShoreGeoCell0, &strip));
    ASSERT_EQ(strip.vertices.size(), 4u);
    // The triangle's cross product has z = 20 * 100 = 2000, which is not negative, so vertices 0
    // and 2 change places. They move whole: vertex 0 now carries the second point's x and its u of
    // 100 / 50 = 2.
    EXPECT_FLOAT_EQ(strip.vertices[0].x, 200.0f);
    EXPECT_FLOAT_EQ(ShoreGeoU(strip.vertices[0]), 2.0f);
    EXPECT_FLOAT_EQ(strip.vertices[2].x, 100.0f);
    EXPECT_FLOAT_EQ(ShoreGeoU(strip.vertices[2]), 0.0f);
    // The normal along +x is +y, so a width of -20 puts the outer edge at 100 - 20 = 80.
    EXPECT_FLOAT_EQ(strip.vertices[0].y, 80.0f);
}

TEST(ShoreGeometryTest, AChainOfFewerThanTwoPointsDrawsNothing) {
    for (uint32_t count : {0u, 1u}) {
        const std::vector<Vec2> points(count, Vec2{10, 10});
        // A looped single point would count one segment from the point to itself, so the point
        // count has to be tested before the segments are.
        for (bool looped : {false, true}) {
            const CShoreChain chain = ShoreGeoChain(points, looped);
            ShoreStrip strip;
            EXPECT_FALSE(ShoreBuildStrip(chain, kShoreGeoCell0, &strip)) << count << looped;
            EXPECT_TRUE(strip.vertices.empty());
            EXPECT_TRUE(strip.indices.empty());
        }
    }
}

TEST(ShoreGeometryTest, AStripStopsWhereSixteenBitIndicesEnd) {
    // The points form 200 rows of 200, reaching 995 in x and y. They all lie in the cell, so only
    // the index limit can end the strip before its 80000 vertices.
    std::vector<Vec2> points;
    for (uint32_t p = 0; p < 40000; ++p)
        points.push_back({float(p % 200) * 5.0f, float(p / 200) * 5.0f});
    const CShoreChain chain = ShoreGeoChain(points, false);
    ShoreStrip strip;
    ASSERT_TRUE(ShoreBuildStrip(chain, kShoreGeoCell0, &strip));
    // The last segment starts at vertex 65532, the first base where base + 6 passes 65536. Its own
    // pair and the closing pair then fill the strip exactly.
    EXPECT_EQ(strip.vertices.size(), SHORE_STRIP_MAX_VERTICES);
    // 32768 pairs bound 32767 segments of six indices each.
    EXPECT_EQ(strip.indices.size(), 6u * (SHORE_STRIP_MAX_VERTICES / 2 - 1));
    uint16_t highest = 0;
    for (uint16_t index : strip.indices)
        highest = std::max(highest, index);
    EXPECT_EQ(highest, SHORE_STRIP_MAX_VERTICES - 1);
}

}  // namespace
