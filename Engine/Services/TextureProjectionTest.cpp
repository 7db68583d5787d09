/*
 * Builds small meshes whose facings are known by hand, runs them through
 * TextureProjectionCreateGeoset and compares the geoset read back with expected vertices, indices
 * and log lines. Most cases share PROJ_TEST_STEPPED, under which a height of 0 and one of 10.7
 * fall on neighbouring steps, so a wrong step, sign or coordinate changes the stored half. Further
 * tests cover the refusals with their error lines, the 16-bit vertex limit from both sides, and
 * inputs that assert but still give a geoset. Vertices are compared in order, so the first-use
 * order of the rebuilt mesh is part of what is pinned down.
 */
#include "Engine/Services/TextureProjection.h"

#include "Engine/Gr/GrFvf.h"
#include "Engine/Gr/GrGeoTestUtil.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include "Core/Basics/MathHalf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

// Vertices with one half set (format PROJ_TEST_FVF1) or three (PROJ_TEST_FVF3).
#pragma pack(push, 1)
struct ProjTestVertex1 {
    // Packed so that the struct matches the vertex format byte for byte: 12 bytes of position and
    // 4 per half set, 16 here and 24 for three sets. Padding would break both the stride and the
    // memcmp comparison.
    Vec3 p;
    Half2 uv;
};
struct ProjTestVertex3 {
    Vec3 p;
    Half2 uv[3];
};
#pragma pack(pop)

constexpr uint32_t PROJ_TEST_FVF1 = GR_FVF_POSITION | 0x10000;
// One bit per half set counting up from 0x10000, so 0x70000 stands for sets 0, 1 and 2.
constexpr uint32_t PROJ_TEST_FVF3 = GR_FVF_POSITION | 0x70000;

constexpr Half PROJ_TEST_ONE = 0x3C00;  // 1.0
constexpr Half PROJ_TEST_TWO = 0x4000;  // 2.0

// Expected values go through the same conversion as the code, because not all of them are exact
// halves: between 4096 and 8192 halves are 4 apart, so -6250 lies midway between -6248 and -6252.
Half ProjTestHalf(float value) {
    return Half(MathFloatToHalf(value));
}

// The geoset's vertices and indices, read back.
template <class V>
struct ProjTestOutput {
    // Own copies, so they can be used after the geoset is unlocked.
    std::vector<V> vertices;
    std::vector<uint16_t> indices;
};

// V must have the layout of the locked vertices. The size check reports a mismatch but does not
// stop the copy, which takes sizeof(V) bytes per vertex.
template <class V>
ProjTestOutput<V> ProjTestRead(CIGrGeoset* geoset) {
    void* vertices = nullptr;
    uint32_t fvf = 0;
    uint16_t* indices = nullptr;
    GrGeoLock(geoset, &vertices, &fvf, &indices);
    EXPECT_EQ(GrFvfVertexSize(fvf), sizeof(V));
    ProjTestOutput<V> out;
    out.vertices.resize(GrGeoGetVertexCount(geoset));
    std::memcpy(out.vertices.data(), vertices, out.vertices.size() * sizeof(V));
    out.indices.assign(indices, indices + GrGeoGetIndexCount(geoset));
    GrGeoUnlock(geoset);
    return out;
}

// The projection parameters of the projected sets, in set order.
struct ProjTestSets {
    // Needs an entry for each half set of the format, since the code reads the flag of every set.
    // The other three need entries only for flagged sets and may be empty when no flag is set.
    std::vector<uint32_t> flags;
    std::vector<float> offsets;
    std::vector<float> scales;
    std::vector<float> divisors;
};

// Asks for a single buffer in the source's own format, so the bytes read back can be compared
// directly with the source vertices.
template <class V>
GrGeoTestPtr ProjTestCreate(const std::vector<V>& vertices, uint32_t fvf, const std::vector<uint16_t>& indices,
                            const ProjTestSets& sets) {
    return GrGeoTestPtr(TextureProjectionCreateGeoset(
        1, &fvf, uint32_t(vertices.size()), vertices.data(), fvf, indices.data(), uint32_t(indices.size()),
        sets.flags.data(), sets.offsets.data(), sets.scales.data(), sets.divisors.data(), GR_GEOSET_MEM_CATEGORY));
}

template <class V>
void ProjTestExpectBytes(const std::vector<V>& got, const std::vector<V>& want) {
    // Stops this helper on a size mismatch, as the loop would otherwise read past the shorter
    // vector. It does not stop the calling test.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_EQ(std::memcmp(&got[i], &want[i], sizeof(V)), 0) << "vertex " << i;
}

// Stepped heights of divisor 10: trunc((z + 125000) / 10) x 0.25 x sign - 3125,
// so a height of 0 gives 0 (+1) or -6250 (-1), 10.7 gives 0.25 or -6250.25.
const ProjTestSets PROJ_TEST_STEPPED = {{1}, {3125.0f}, {0.25f}, {10.0f}};

// A ground quad at z = 0 and a cliff wall facing +x above its edge x = 1,
// 10.7 high. Set 0 is kept, set 1 stepped by tens, set 2 by single units
// (divisor 1, scale 1, offset 0).
TEST(TextureProjectionTest, CliffMeshGivesTheExpectedBytes) {
    const float top = 10.7f;
    const auto vertex = [](Vec3 p, Half tag) {
        // The tag is a different u for each vertex, which ties a kept coordinate in the result to
        // its source vertex. The v values differ between set 0 and the others.
        return ProjTestVertex3{p, {{tag, PROJ_TEST_ONE}, {tag, PROJ_TEST_TWO}, {tag, PROJ_TEST_TWO}}};
    };
    const std::vector<ProjTestVertex3> source = {
        vertex({0, 0, 0}, 0x3800), vertex({1, 0, 0}, 0x3801), vertex({0, 1, 0}, 0x3802),
        vertex({1, 1, 0}, 0x3803), vertex({1, 0, top}, 0x3804), vertex({1, 1, top}, 0x3805),
    };
    // Two ground triangles, then two wall triangles. In 1, 3, 4 the edges (0, 1, 0) and (0, 0,
    // 10.7) have the cross product (10.7, 0, 0), so the wall faces +x and has its u replaced.
    const std::vector<uint16_t> indices = {0, 1, 2, 1, 3, 2, 1, 3, 4, 3, 5, 4};
    // Set 0 is not flagged, so the first offset, scale and divisor belong to set 1 and the second
    // ones to set 2.
    const ProjTestSets sets = {{0, 1, 1}, {3125.0f, 0.0f}, {0.25f, 1.0f}, {10.0f, 1.0f}};
    const GrGeoTestPtr geoset = ProjTestCreate(source, PROJ_TEST_FVF3, indices, sets);
    ASSERT_NE(geoset, nullptr);
    const ProjTestOutput<ProjTestVertex3> out = ProjTestRead<ProjTestVertex3>(geoset.get());

    // The wall's copies: u of sets 1 and 2 replaced. Set 2 at z = 10.7 is
    // 125010, the half 0x7FA1 (124992); at z = 0, 125000 is the same half.
    const auto wall = [&](const ProjTestVertex3& v, Half u1) {
        // Set 1 steps to 12500 at z = 0 and 12501 at the top, giving 0 and 0.25 (0x3400). In set 2
        // halves of this size are 64 apart, so 125000 and 125010 both round to 124992.
        ProjTestVertex3 copy = v;
        copy.uv[1].x = u1;
        copy.uv[2].x = 0x7FA1;
        return copy;
    };
    // The ground uses vertices 0 to 3 first and keeps them unchanged. The wall then needs its own
    // copies of 1 and 3 besides 4 and 5, so 6 source vertices become 8.
    const std::vector<ProjTestVertex3> want = {
        source[0], source[1], source[2], source[3],
        wall(source[1], 0x0000), wall(source[3], 0x0000), wall(source[4], 0x3400), wall(source[5], 0x3400),
    };
    ProjTestExpectBytes(out.vertices, want);
    // The wall's 1, 3, 4 and 3, 5, 4 turn into 4, 5, 6 and 5, 7, 6: new copies, same winding.
    EXPECT_EQ(out.indices, (std::vector<uint16_t>{0, 1, 2, 1, 3, 2, 4, 5, 6, 5, 7, 6}));
}

TEST(TextureProjectionTest, FlatMeshKeepsItsVerticesInFirstUseOrder) {
    const std::vector<ProjTestVertex1> source = {
        {{0, 0, 5}, {0x3800, PROJ_TEST_ONE}}, {{1, 0, 5}, {0x3801, PROJ_TEST_ONE}},
        {{0, 1, 5}, {0x3802, PROJ_TEST_ONE}}, {{1, 1, 5}, {0x3803, PROJ_TEST_ONE}},
        {{9, 9, 9}, {0x3804, PROJ_TEST_ONE}},  // unused
    };
    // Up and down facing.
    const std::vector<uint16_t> indices = {3, 2, 1, 1, 2, 0, 0, 2, 1};
    const GrGeoTestPtr geoset = ProjTestCreate(source, PROJ_TEST_FVF1, indices, PROJ_TEST_STEPPED);
    ASSERT_NE(geoset, nullptr);
    const ProjTestOutput<ProjTestVertex1> out = ProjTestRead<ProjTestVertex1>(geoset.get());
    // The first triangle names 3, 2, 1, so these become vertices 0, 1, 2 and source vertex 0 comes
    // last. The unused fifth vertex is dropped.
    ProjTestExpectBytes(out.vertices, {source[3], source[2], source[1], source[0]});
    // The last triangle faces down but shares projection 0 with the others, so it reuses their
    // copies.
    EXPECT_EQ(out.indices, (std::vector<uint16_t>{0, 1, 2, 2, 1, 3, 3, 1, 2}));
}

// Each buffer gets the rebuilt vertices in its own format: positions alone
// in buffer 0, positions with the projected coordinates in buffer 1.
TEST(TextureProjectionTest, EveryBufferTakesTheRebuiltVertices) {
    const std::vector<ProjTestVertex1> source = {
        {{0, 0, 0}, {PROJ_TEST_ONE, PROJ_TEST_TWO}}, {{1, 0, 0}, {PROJ_TEST_ONE, PROJ_TEST_TWO}},
        {{0, 1, 0}, {PROJ_TEST_ONE, PROJ_TEST_TWO}}, {{1, 0, 10.7f}, {PROJ_TEST_ONE, PROJ_TEST_TWO}},
        {{1, 1, 0}, {PROJ_TEST_ONE, PROJ_TEST_TWO}},
    };
    // The ground triangle, then a wall facing +x through vertex 1.
    const std::vector<uint16_t> indices = {0, 1, 2, 1, 4, 3};
    const uint32_t formats[] = {GR_FVF_POSITION, PROJ_TEST_FVF1};
    // Called directly, because ProjTestCreate passes a single format.
    const GrGeoTestPtr geoset(TextureProjectionCreateGeoset(
        2, formats, uint32_t(source.size()), source.data(), PROJ_TEST_FVF1, indices.data(), uint32_t(indices.size()),
        PROJ_TEST_STEPPED.flags.data(), PROJ_TEST_STEPPED.offsets.data(), PROJ_TEST_STEPPED.scales.data(),
        PROJ_TEST_STEPPED.divisors.data(), GR_GEOSET_MEM_CATEGORY));
    ASSERT_NE(geoset, nullptr);
    // The buffers are read through the geoset's members so that each can be checked in its own
    // format; ProjTestRead gives back one vertex array.
    const CGrGeosetVertexBuffer* positions = geoset->m_vertex[0];
    const CGrGeosetVertexBuffer* projected = geoset->m_vertex[1];
    ASSERT_NE(projected, nullptr);
    EXPECT_EQ(positions->m_fvf, GR_FVF_POSITION);
    EXPECT_EQ(projected->m_fvf, PROJ_TEST_FVF1);
    const auto wall = [](ProjTestVertex1 v, Half u) {
        v.uv.x = u;
        return v;
    };
    // Vertex 1 appears twice, once as ground and once as wall with u replaced. The wall names 1,
    // 4, 3, so vertex 4 comes before vertex 3.
    const std::vector<ProjTestVertex1> want = {
        source[0], source[1], source[2], wall(source[1], 0), wall(source[4], 0), wall(source[3], 0x3400),
    };
    // Asserted before the copies below, which read want.size() vertices from each buffer.
    ASSERT_EQ(positions->m_count, want.size());
    ASSERT_EQ(projected->m_count, want.size());
    std::vector<Vec3> gotPositions(want.size());
    std::memcpy(gotPositions.data(), positions->m_data, want.size() * sizeof(Vec3));
    std::vector<ProjTestVertex1> gotProjected(want.size());
    std::memcpy(gotProjected.data(), projected->m_data, want.size() * sizeof(ProjTestVertex1));
    for (size_t i = 0; i < want.size(); ++i)
        EXPECT_EQ(gotPositions[i], want[i].p) << "vertex " << i;
    ProjTestExpectBytes(gotProjected, want);
}

// One triangle per case; its two vertices at z = 0 and the one at zTop
// get (u, v) as listed.
TEST(TextureProjectionTest, EachFacingReplacesItsCoordinateWithItsSign) {
    const float edge = 1.7320508f;  // (0, -edge, 1) has the unit z 0.5 exactly
    // With sign +1 the low value is 3125 - 3125 = 0, with sign -1 it is -3125 - 3125 = -6250. The
    // coordinate that is not replaced must keep its source value, 1 for u or 2 for v.
    const struct {
        const char* facing;
        std::vector<Vec3> p;
        Half2 low, top;
    } cases[] = {
        {"+x", {{1, 0, 0}, {1, 1, 0}, {1, 0, 10.7f}}, {ProjTestHalf(0), PROJ_TEST_TWO}, {0x3400, PROJ_TEST_TWO}},
        {"-x", {{1, 0, 0}, {1, 0, 10.7f}, {1, 1, 0}},
         {ProjTestHalf(-6250.0f), PROJ_TEST_TWO}, {ProjTestHalf(-6250.25f), PROJ_TEST_TWO}},
        {"-y", {{0, 0, 0}, {1, 0, 0}, {0, 0, 10.7f}}, {PROJ_TEST_ONE, ProjTestHalf(0)}, {PROJ_TEST_ONE, 0x3400}},
        {"+y", {{0, 0, 0}, {0, 0, 10.7f}, {1, 0, 0}},
         {PROJ_TEST_ONE, ProjTestHalf(-6250.0f)}, {PROJ_TEST_ONE, ProjTestHalf(-6250.25f)}},
        // Turned walls: x wins over y only when larger (normals (2, 1, 0) and (1, -1, 0)).
        {"+x turned", {{0, 0, 0}, {-1, 2, 0}, {0, 0, 10.7f}}, {ProjTestHalf(0), PROJ_TEST_TWO}, {0x3400, PROJ_TEST_TWO}},
        {"x and y equal", {{0, 0, 0}, {1, 1, 0}, {0, 0, 10.7f}}, {PROJ_TEST_ONE, ProjTestHalf(0)}, {PROJ_TEST_ONE, 0x3400}},
        // Unit z exactly 0.5 counts as facing up; a little less faces -y.
        {"z 0.5", {{0, 1, edge}, {0, 0, 0}, {1, 0, 0}}, {PROJ_TEST_ONE, PROJ_TEST_TWO}, {PROJ_TEST_ONE, PROJ_TEST_TWO}},
        {"z below 0.5", {{0, 1, 1.7320567f}, {0, 0, 0}, {1, 0, 0}}, {PROJ_TEST_ONE, 0}, {PROJ_TEST_ONE, 0}},
    };
    // The corners are given in the order CalcGeoset passes them, so rounding is the same as in the
    // code under test. This proves that the two threshold cases really lie at 0.5 and just below
    // it; otherwise they could pass without testing the boundary.
    ASSERT_EQ(MathTriangleNormal({0, 0, 0}, {1, 0, 0}, {0, 1, edge}).z, 0.5f);
    ASSERT_LT(MathTriangleNormal({0, 0, 0}, {1, 0, 0}, {0, 1, 1.7320567f}).z, 0.5f);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.facing);
        std::vector<ProjTestVertex1> source;
        for (const Vec3& p : c.p)
            source.push_back({p, {PROJ_TEST_ONE, PROJ_TEST_TWO}});
        const GrGeoTestPtr geoset = ProjTestCreate(source, PROJ_TEST_FVF1, {0, 1, 2}, PROJ_TEST_STEPPED);
        ASSERT_NE(geoset, nullptr);
        const ProjTestOutput<ProjTestVertex1> out = ProjTestRead<ProjTestVertex1>(geoset.get());
        // One triangle has one projection, so no vertex is doubled, and with indices 0, 1, 2
        // output vertex i is source vertex i.
        ASSERT_EQ(out.vertices.size(), 3u);
        for (size_t i = 0; i < 3; ++i) {
            // Heights are 0, 10.7 or about 1.73, so 1 separates low from top. At 1.73 the step is
            // still 12500, which is why the case below 0.5 expects 0 for both.
            const Half2 want = c.p[i].z > 1.0f ? c.top : c.low;
            EXPECT_EQ(out.vertices[i].uv.x, want.x) << "vertex " << i;
            EXPECT_EQ(out.vertices[i].uv.y, want.y) << "vertex " << i;
        }
    }
}

// A mesh the rebuild cannot handle safely gives no geoset and an error line.
TEST(TextureProjectionTest, UnsafeMeshesAreRefused) {
    // Faces +x, so a case that is accepted really goes through a side projection choice.
    const std::vector<ProjTestVertex1> wall = {
        {{1, 0, 0}, {}}, {{1, 1, 0}, {}}, {{1, 0, 10.7f}, {}},
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The smallest divisor, 1e-45, is not zero, but its inverse is beyond the float range and
    // becomes infinite. A zero divisor is refused even without triangles, because the sets are
    // checked before any triangle is read, while a set that is not flagged has no divisor to
    // check.
    const struct {
        const char* name;
        uint32_t fvf;
        std::vector<uint16_t> indices;
        ProjTestSets sets;
        const char* error;  // null: accepted
    } cases[] = {
        {"divisor 0", PROJ_TEST_FVF1, {0, 1, 2}, {{1}, {0}, {1}, {0.0f}}, "height divisor"},
        {"divisor -0", PROJ_TEST_FVF1, {0, 1, 2}, {{1}, {0}, {1}, {-0.0f}}, "height divisor"},
        {"divisor NaN", PROJ_TEST_FVF1, {0, 1, 2}, {{1}, {0}, {1}, {nan}}, "height divisor"},
        {"divisor 1e-45", PROJ_TEST_FVF1, {0, 1, 2}, {{1}, {0}, {1}, {1e-45f}}, "height divisor"},
        {"divisor 0 of a set kept", PROJ_TEST_FVF1, {0, 1, 2}, {{0}, {}, {}, {}}, nullptr},
        {"divisor 0, no triangles", PROJ_TEST_FVF1, {}, {{1}, {0}, {1}, {0.0f}}, "height divisor"},
        {"index past the vertices", PROJ_TEST_FVF1, {0, 1, 3}, PROJ_TEST_STEPPED, "at or above the vertex count"},
        {"no full position", 0x10000 | GR_FVF_POSITION_COMPRESSED, {0, 1, 2}, PROJ_TEST_STEPPED, "vertex format"},
        {"fields that do not fill it", GR_FVF_POSITION | 0x40000, {0, 1, 2}, PROJ_TEST_STEPPED, "vertex format"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CLogCatcher log;
        // The accepted case flags no set and so fires the assertion on m_projCount, which would
        // otherwise disturb the run.
        CAssertCatcher asserts;
        // Two cases pass a format that does not describe these vertices. The format is checked
        // before any vertex is read, so the data does not matter there.
        const GrGeoTestPtr geoset = ProjTestCreate(wall, c.fvf, c.indices, c.sets);
        const std::vector<std::u16string> errors = log.Texts(LOG_SEVERITY_ERROR);
        if (!c.error) {
            EXPECT_NE(geoset, nullptr);
            EXPECT_TRUE(errors.empty());
            continue;
        }
        EXPECT_EQ(geoset, nullptr);
        // Exactly one line, as the first failed check ends the work. Asserted because errors[0] is
        // read next.
        ASSERT_EQ(errors.size(), 1u);
        // Narrows each UTF-16 unit to a char, enough for the ASCII messages searched here.
        const std::string text(errors[0].begin(), errors[0].end());
        EXPECT_NE(text.find("Texture projection refused: "), std::string::npos) << text;
        EXPECT_NE(text.find(c.error), std::string::npos) << text;
    }
}

// Up-facing triangles of three vertices each.
std::vector<ProjTestVertex1> ProjTestFan(uint32_t vertexCount) {
    std::vector<ProjTestVertex1> vertices(vertexCount);
    for (uint32_t i = 0; i < vertexCount; ++i) {
        // Integer division gives three consecutive vertices the same base, so each group is a
        // separate triangle: vertices 3, 4, 5 are (1, 0, 0), (2, 0, 0), (1, 1, 0).
        const float base = float(i / 3);
        const Vec3 corner[] = {{base, 0, 0}, {base + 1, 0, 0}, {base, 1, 0}};
        vertices[i] = {corner[i % 3], {PROJ_TEST_ONE, PROJ_TEST_TWO}};
    }
    return vertices;
}

TEST(TextureProjectionTest, ResultPastSixteenBitsIsRefused) {
    constexpr uint32_t LIMIT = TEXTURE_PROJECTION_MAX_VERTICES;
    // 65535 is 3 x 21845, so the fan consists of whole triangles and uses each vertex once,
    // filling the result exactly to its limit.
    std::vector<uint16_t> fan(LIMIT);
    for (uint32_t i = 0; i < LIMIT; ++i)
        fan[i] = uint16_t(i);
    // The last triangle reuses two vertices, facing up as they were used.
    const struct {
        // In the accepted case the last triangle finds copies for all three corners. In the
        // refused one its third corner is the additional source vertex 65535, whose copy would be
        // the 65536th.
        const char* name;
        std::vector<Vec3> extra;
        std::vector<uint16_t> last;
        bool accepted;
    } cases[] = {
        {"65535 vertices", {}, {0, 1, 2}, true},
        {"65536 vertices", {{0, 1, 0}}, {0, 1, uint16_t(LIMIT)}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<ProjTestVertex1> vertices = ProjTestFan(LIMIT);
        for (const Vec3& p : c.extra)
            vertices.push_back({p, {}});
        std::vector<uint16_t> indices = fan;
        indices.insert(indices.end(), c.last.begin(), c.last.end());
        CLogCatcher log;
        const GrGeoTestPtr geoset = ProjTestCreate(vertices, PROJ_TEST_FVF1, indices, PROJ_TEST_STEPPED);
        EXPECT_EQ(geoset != nullptr, c.accepted);
        if (geoset) {
            EXPECT_EQ(GrGeoGetVertexCount(geoset.get()), LIMIT);
            // The limit applies to vertices alone; the index count may pass 16 bits.
            EXPECT_EQ(GrGeoGetIndexCount(geoset.get()), LIMIT + 3);
        }
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), c.accepted ? 0u : 1u);
    }

    // 40,000 vertices, each used by an up-facing, a y-facing and an x-facing
    // triangle, need 90,000 copies.
    std::vector<ProjTestVertex1> vertices;
    // Each group of four vertices carries three triangles facing up, +y and +x, so none of the
    // nine corners can share a copy: 10,000 x 9 = 90,000. The source itself stays well below the
    // limit, so the refusal comes from the copies.
    std::vector<uint16_t> indices;
    for (uint16_t g = 0; g < 10000; ++g) {
        const float x = float(g) * 2;
        // At most 39996, so a + 3 still fits 16 bits.
        const uint16_t a = uint16_t(4 * g);
        for (const Vec3& p : {Vec3{x, 0, 0}, Vec3{x + 1, 0, 0}, Vec3{x, 1, 0}, Vec3{x, 0, 1}})
            vertices.push_back({p, {}});
        indices.insert(indices.end(), {a, uint16_t(a + 1), uint16_t(a + 2), a, uint16_t(a + 3), uint16_t(a + 1),
                                       uint16_t(a + 2), uint16_t(a + 3), a});
    }
    CLogCatcher log;
    EXPECT_EQ(ProjTestCreate(vertices, PROJ_TEST_FVF1, indices, PROJ_TEST_STEPPED), nullptr);
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 1u);
}

// The checks that assert and go on: what they leave.
TEST(TextureProjectionTest, AssertedInputsStillGiveAGeoset) {
    // A wall facing +x, whose top vertex gets the u of 0.25 under the stepped parameters.
    const std::vector<ProjTestVertex1> source = {
        {{1, 0, 0}, {PROJ_TEST_ONE, PROJ_TEST_TWO}}, {{1, 1, 0}, {PROJ_TEST_ONE, PROJ_TEST_TWO}},
        {{1, 0, 10.7f}, {PROJ_TEST_ONE, PROJ_TEST_TWO}},
    };
    {
        // A partial triangle at the end is dropped.
        CAssertCatcher asserts;
        const GrGeoTestPtr geoset = ProjTestCreate(source, PROJ_TEST_FVF1, {0, 1, 2, 0}, PROJ_TEST_STEPPED);
        // The exact list also shows that no other assertion fired.
        EXPECT_EQ(asserts.Texts(), std::vector<std::string>{"m_srcIndexCount % 3 == 0"});
        ASSERT_NE(geoset, nullptr);
        EXPECT_EQ(GrGeoGetIndexCount(geoset.get()), 3u);
    }
    {
        // No projected set: the mesh is only split by facing.
        CAssertCatcher asserts;
        const GrGeoTestPtr geoset = ProjTestCreate(source, PROJ_TEST_FVF1, {0, 1, 2}, {{0}, {}, {}, {}});
        EXPECT_EQ(asserts.Texts(), std::vector<std::string>{"m_projCount > 0"});
        ASSERT_NE(geoset, nullptr);
        // Without a projected set the wall's copies get no coordinate written, and a single facing
        // doubles nothing, so the result equals the source.
        ProjTestExpectBytes(ProjTestRead<ProjTestVertex1>(geoset.get()).vertices, source);
    }
    {
        // Eight half sets, the last one projected.
        struct Vertex8 {
            // Needs no packing: 12 bytes of floats and 32 of halves leave no gap, 44 bytes in all.
            Vec3 p;
            Half2 uv[8];
        };
        std::vector<Vertex8> wide(3);
        for (size_t i = 0; i < 3; ++i) {
            wide[i].p = source[i].p;
            for (Half2& uv : wide[i].uv)
                uv = {PROJ_TEST_ONE, PROJ_TEST_TWO};
        }
        CAssertCatcher asserts;
        // Only set 7 is flagged, so the single offset, scale and divisor belong to it.
        const ProjTestSets sets = {{0, 0, 0, 0, 0, 0, 0, 1}, {3125.0f}, {0.25f}, {10.0f}};
        const GrGeoTestPtr geoset = ProjTestCreate(wide, GR_FVF_POSITION | 0xFF0000, {0, 1, 2}, sets);
        // The assertion wants fewer than eight sets; after it the work goes on, and the one
        // projected set takes entry 0 of the parameter arrays.
        EXPECT_EQ(asserts.Texts(), std::vector<std::string>{"texCoordCount < MAX_UV_COUNT"});
        ASSERT_NE(geoset, nullptr);
        const std::vector<Vertex8> out = ProjTestRead<Vertex8>(geoset.get()).vertices;
        ASSERT_EQ(out.size(), 3u);
        // The top vertex has 0.25 in set 7, and set 6 next to it is untouched, so the write landed
        // in the right pair, 28 bytes after the first.
        EXPECT_EQ(out[2].uv[7].x, 0x3400);
        EXPECT_EQ(out[2].uv[6].x, PROJ_TEST_ONE);
    }
}

}  // namespace
