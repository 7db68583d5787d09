#include "Engine/Map/TerrainClient/TrnVertex.h"

#include "Engine/Gr/GrFvf.h"
#include "Engine/Gr/GrGeo.h"
#include "Engine/Gr/GrGeoTestUtil.h"
#include "Engine/Map/TerrainClient/TrnTable.h"
#include "Engine/Map/TerrainClient/TrnTestHeights.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include "Core/Basics/MathHalf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr uint32_t VERT_TEST_FVF2 = 0x30009;  // position, normal, two half sets
constexpr uint32_t VERT_TEST_FVF3 = 0x70009;

#pragma pack(push, 1)
struct VertTestVertex3 {
    Vec3 p;
    Vec3 n;
    Half2 uv[3];
};
struct VertTestVertex2 {
    Vec3 p;
    Vec3 n;
    Half2 uv[2];
};
#pragma pack(pop)
static_assert(sizeof(VertTestVertex3) == 36 && sizeof(VertTestVertex2) == 32);

// One chunk (5, 2) of a 6 x 3-chunk terrain whose heights come from
// height; the chunk's north-west corner at (x0, y1).
struct VertTestChunk {
    explicit VertTestChunk(const CTrnTestHeights::FHeight& height, uint32_t packFvf = 0x0309)
        : heights(6, 3, height), scratch(std::make_unique<NTerrain::TrnVertexScratch>()) {
        input.chunk = {5, 2};
        input.x0 = 1000.0f;
        input.y1 = 5000.0f;
        input.heights = heights.Chunk(5, 2);
        input.vertexTiles = NTerrain::TrnTable().vertCoord;
        input.packFvf = packFvf;
        input.tiling[1] = 8;
        input.tiling[2] = 3;
        input.terrainFlags = 0x1;
        input.scratch = scratch.get();
    }
    NTerrain::TrnChunkGeoInput& Use(std::vector<uint16_t>* indices) {
        input.indices = indices->data();
        input.indexCount = uint32_t(indices->size());
        return input;
    }

    CTrnTestHeights heights;
    std::unique_ptr<NTerrain::TrnVertexScratch> scratch;
    NTerrain::TrnChunkGeoInput input;
};

std::vector<uint16_t> VertTestFullIndices() {
    const NTerrain::TrnTables& tables = NTerrain::TrnTable();
    return {std::begin(tables.fullIndices), std::end(tables.fullIndices)};
}

template <class V>
std::vector<V> VertTestRead(CIGrGeoset* geoset, std::vector<uint16_t>* indices = nullptr) {
    void* vertices = nullptr;
    uint32_t fvf = 0;
    uint16_t* index = nullptr;
    GrGeoLock(geoset, &vertices, &fvf, &index);
    EXPECT_EQ(GrFvfVertexSize(fvf), sizeof(V));
    std::vector<V> out(GrGeoGetVertexCount(geoset));
    std::memcpy(out.data(), vertices, out.size() * sizeof(V));
    if (indices)
        indices->assign(index, index + GrGeoGetIndexCount(geoset));
    GrGeoUnlock(geoset);
    return out;
}

float VertTestHilly(int vx, int vy) {
    return 300.0f * std::sin(0.37f * float(vx)) + 170.0f * std::cos(0.23f * float(vy)) + 40.0f * float(vx % 5);
}

// The normal as the plain formula gives it, in double.
Vec3 VertTestPlainNormal(const float* h) {
    return TrnTestUnit((double(h[1]) - h[-1]) / 96.0, (double(h[-35]) - h[35]) / 96.0, -2.0);
}

}  // namespace

// A format comes from the map file: what the chunk's vertices cannot be
// written in is refused with an Error line and the chunk takes position,
// normal and two half sets.
TEST(TrnVertexTest, FormatsAreTakenOrRefusedForTheFallback) {
    const struct {
        uint32_t packFvf;
        bool fullDetail;
        const char* refusal;  // null: taken
        uint32_t fvf;
    } cases[] = {
        {0x0309, true, nullptr, 0x30009},
        {0x0709, true, nullptr, 0x70009},
        {0x0409, true, nullptr, 0x70009},  // the highest set counts: a gap is a set
        {0x0101, false, nullptr, 0x10001},
        {0x0001, false, nullptr, 0x00001},
        {0x7F0B, false, nullptr, 0x7F000B},  // weights and seven sets: 56 bytes
        {0x0109, true, "full detail", VERT_TEST_FVF2},
        {0x0F09, true, "full detail", VERT_TEST_FVF2},
        {0x0301, true, "full detail", VERT_TEST_FVF2},
        {0x0308, false, "no position", VERT_TEST_FVF2},
        {0x030D, false, "group", VERT_TEST_FVF2},
        {0x0319, false, "colour", VERT_TEST_FVF2},
        {0x0329, false, "tangent", VERT_TEST_FVF2},
        {0x0349, false, "tangent", VERT_TEST_FVF2},
        {0x0389, false, "tangent", VERT_TEST_FVF2},
        {0xFF09, false, "more than 7", VERT_TEST_FVF2},
        {0x01000709, false, "over 80 bytes", VERT_TEST_FVF2},
        {0x01000309, false, "cannot be converted", VERT_TEST_FVF2},  // 80 bytes, not walkable
    };
    for (const auto& c : cases) {
        const std::string name = std::to_string(c.packFvf) + (c.fullDetail ? " full" : " reduced");
        const char* refusal = NTerrain::TrnVertexFormatRefusal(c.packFvf, c.fullDetail);
        EXPECT_EQ(NTerrain::TrnVertexFormatCheck(c.packFvf, c.fullDetail), !c.refusal) << name;
        if (c.refusal) {
            ASSERT_NE(refusal, nullptr) << name;
            EXPECT_NE(std::string(refusal).find(c.refusal), std::string::npos) << name << ": " << refusal;
        }
        NTerrain::TrnChunkGeoInput input;
        input.packFvf = c.packFvf;
        input.fullDetail = c.fullDetail;
        CLogCatcher log;
        EXPECT_EQ(NTerrain::TrnVertexChooseFvf(input), c.fvf) << name;
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), c.refusal ? 1u : 0u) << name;
    }
    EXPECT_EQ(NTerrain::TrnVertexFvfFromPack(NTerrain::TRN_VERTEX_FALLBACK_PACK_FVF), NTerrain::TRN_VERTEX_FALLBACK_FVF);
    EXPECT_TRUE(NTerrain::TrnVertexFormatCheck(NTerrain::TRN_VERTEX_FALLBACK_PACK_FVF, true));
    EXPECT_EQ(NTerrain::TrnVertexSetCount(0x70009), 3u);
    EXPECT_EQ(NTerrain::TrnVertexSetCount(0x9), 0u);
}

// A chunk of two triangles (box 0 not split) is four vertices and six
// indices, numbered in first use; a refused format builds in the fallback.
TEST(TrnVertexTest, AnUnsplitChunkIsFourVerticesAndSixIndices) {
    for (uint32_t packFvf : {0x0309u, 0x0329u}) {
        VertTestChunk chunk(VertTestHilly, packFvf);
        std::vector<uint16_t> indices = {1, 2, 0, 2, 3, 0};
        CLogCatcher log;
        const GrGeoTestPtr geoset(NTerrain::TrnBuildChunkGeoset(chunk.Use(&indices)));
        ASSERT_NE(geoset, nullptr);
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), packFvf == 0x0309 ? 0u : 1u);
        EXPECT_EQ(GrGeoGetFvf(geoset.get()), VERT_TEST_FVF2);
        std::vector<uint16_t> got;
        const std::vector<VertTestVertex2> vertices = VertTestRead<VertTestVertex2>(geoset.get(), &got);
        EXPECT_EQ(got, (std::vector<uint16_t>{0, 1, 2, 1, 3, 2}));
        EXPECT_EQ(indices, got) << "the chunk's list is rewritten";
        ASSERT_EQ(vertices.size(), 4u);
        const Vec3 corners[4] = {{1000, 5000, VertTestHilly(160, 64)},
                                 {4072, 5000, VertTestHilly(192, 64)},
                                 {1000, 1928, VertTestHilly(160, 96)},
                                 {4072, 1928, VertTestHilly(192, 96)}};
        for (int i = 0; i < 4; ++i)
            TrnTestExpectNear(vertices[i].p, corners[i], 0.0f, "corner " + std::to_string(i));
    }
}

// A full-detail chunk is all 1,089 vertices over the full-resolution list,
// by either construction (level ground keeps its vertices in the best
// projection too).
TEST(TrnVertexTest, AFullDetailChunkIsEveryVertex) {
    for (uint32_t flags : {0x0u, 0x1u}) {
        VertTestChunk chunk([](int, int) { return 25.0f; }, 0x0709);
        chunk.input.fullDetail = true;
        chunk.input.terrainFlags = flags;
        std::vector<uint16_t> indices = VertTestFullIndices();
        const GrGeoTestPtr geoset(NTerrain::TrnBuildChunkGeoset(chunk.Use(&indices)));
        ASSERT_NE(geoset, nullptr) << flags;
        EXPECT_EQ(GrGeoGetFvf(geoset.get()), VERT_TEST_FVF3) << flags;
        EXPECT_EQ(GrGeoGetVertexCount(geoset.get()), 1089u) << flags;
        EXPECT_EQ(GrGeoGetIndexCount(geoset.get()), 6144u) << flags;
        EXPECT_EQ(indices, VertTestFullIndices()) << "a full-detail list is not rewritten";
    }
}

// Reduced vertices come in first-use order, each written once, with the
// normal (Newton-refined) of the plain formula; the list is renumbered.
TEST(TrnVertexTest, ReducedVerticesAreCompactInFirstUseOrder) {
    VertTestChunk chunk(VertTestHilly);
    std::vector<uint16_t> indices = {7, 100, 7, 300, 100, 5, 300, 7, 5};
    const std::vector<uint16_t> numbers = {7, 100, 300, 5};
    const uint32_t count = NTerrain::TrnVertexCalcLoRes(chunk.Use(&indices), VERT_TEST_FVF2, chunk.scratch->bytes);
    ASSERT_EQ(count, 4u);
    EXPECT_EQ(indices, (std::vector<uint16_t>{0, 1, 0, 2, 1, 3, 2, 0, 3}));
    const auto* vertices = reinterpret_cast<const VertTestVertex2*>(chunk.scratch->bytes);
    for (uint32_t i = 0; i < count; ++i) {
        const NTerrain::TrnTileXY tile = NTerrain::TrnTable().vertCoord[numbers[i]];
        const float* h = chunk.input.heights + 35 * tile.y + tile.x;
        const std::string what = "vertex " + std::to_string(numbers[i]);
        TrnTestExpectNear(vertices[i].p, {1000.0f + 96.0f * tile.x, 5000.0f - 96.0f * tile.y, *h}, 0.0f, what);
        TrnTestExpectNear(vertices[i].n, VertTestPlainNormal(h), 2e-6f, what);
    }
}

// Full detail: every vertex in rows from the north, its normal within the
// approximate reciprocal square root's 12 bits of the plain formula, the
// chunk's border samples giving its edge normals.
TEST(TrnVertexTest, FullDetailVerticesFollowThePlainFormula) {
    std::mt19937 random(82);
    std::vector<float> noise(40 * 40 * 8);
    std::uniform_real_distribution<float> spread(-900.0f, 900.0f);
    for (float& h : noise)
        h = spread(random);
    const auto height = [&](int vx, int vy) { return noise[size_t((vy + 1) % 120) * 40 + size_t(vx + 1) % 40]; };
    VertTestChunk chunk(height, 0x0709);
    chunk.input.fullDetail = true;
    std::vector<uint16_t> indices = VertTestFullIndices();
    ASSERT_EQ(NTerrain::TrnVertexCalcHiRes(chunk.Use(&indices), VERT_TEST_FVF3, chunk.scratch->bytes), 1089u);
    const auto* vertices = reinterpret_cast<const VertTestVertex3*>(chunk.scratch->bytes);
    for (uint32_t ty = 0; ty <= 32; ++ty) {
        for (uint32_t tx = 0; tx <= 32; ++tx) {
            const VertTestVertex3& vertex = vertices[33 * ty + tx];
            const float* h = chunk.input.heights + 35 * ty + tx;
            const std::string what = std::to_string(tx) + ", " + std::to_string(ty);
            TrnTestExpectNear(vertex.p, {1000.0f + 96.0f * tx, 5000.0f - 96.0f * ty, *h}, 0.0f, what);
            TrnTestExpectNear(vertex.n, VertTestPlainNormal(h), 1.6f / 4096.0f, what);
        }
    }
}

// Set 0 addresses the chunk's quarter of its page half a texel in; sets 1
// and 2 repeat their tiling across the chunk, centred on it.
TEST(TrnVertexTest, TextureSetsAddressThePageAndTheTiling) {
    VertTestChunk chunk([](int, int) { return 0.0f; }, 0x0709);
    chunk.input.fullDetail = true;
    std::vector<uint16_t> indices = VertTestFullIndices();
    NTerrain::TrnVertexCalcHiRes(chunk.Use(&indices), VERT_TEST_FVF3, chunk.scratch->bytes);
    const auto* vertices = reinterpret_cast<const VertTestVertex3*>(chunk.scratch->bytes);
    const double texel = (1.0 - 1.0 / 128.0) / 128.0;
    const struct {
        uint32_t set, tx, ty;
        double u, v;
    } cases[] = {
        {0, 0, 0, 0.25 + 1.0 / 1024, 0.5 + 1.0 / 1024},  // chunk (5, 2): column 1, row 2 of its page
        {0, 32, 32, 0.25 + 1.0 / 1024 + 32 * texel, 0.5 + 1.0 / 1024 + 32 * texel},
        {0, 7, 19, 0.25 + 1.0 / 1024 + 7 * texel, 0.5 + 1.0 / 1024 + 19 * texel},
        {1, 0, 0, -4.0, -4.0},  // tiling 8
        {1, 16, 32, 0.0, 4.0},
        {1, 1, 3, -3.75, -3.25},
        {2, 0, 32, -1.5, 1.5},  // tiling 3
        {2, 16, 8, 0.0, -0.75},
    };
    for (const auto& c : cases) {
        const Half2 uv = vertices[33 * c.ty + c.tx].uv[c.set];
        const std::string what = "set " + std::to_string(c.set) + " at " + std::to_string(c.tx) + ", " +
                                 std::to_string(c.ty);
        // Within half a unit in the last place of a half.
        EXPECT_NEAR(MathHalfToFloat(uv.x), c.u, std::abs(c.u) / 2048.0 + 1e-9) << what;
        EXPECT_NEAR(MathHalfToFloat(uv.y), c.v, std::abs(c.v) / 2048.0 + 1e-9) << what;
    }
}

// The best projection rebuilds set 1 of steep ground unless the chunk's
// terrain flag 0x1 is set or the format has fewer than two sets.
TEST(TrnVertexTest, FlagOneNeverUsesTheBestProjection) {
    const struct {
        uint32_t flags;
        uint32_t packFvf;
        bool projected;
    } cases[] = {
        {0x0, 0x0309, true},
        {0x1, 0x0309, false},
        {0x3, 0x0709, false},
        {0x0, 0x0109, false},
    };
    for (const auto& c : cases) {
        // Rising 400 units a tile to the east: every triangle faces the side.
        VertTestChunk chunk([](int vx, int) { return -400.0f * float(vx); }, c.packFvf);
        chunk.input.terrainFlags = c.flags;
        std::vector<uint16_t> indices = {1, 2, 0, 2, 3, 0};
        const GrGeoTestPtr geoset(NTerrain::TrnBuildChunkGeoset(chunk.Use(&indices)));
        ASSERT_NE(geoset, nullptr) << c.flags;
        void* vertices = nullptr;
        uint32_t fvf = 0;
        uint16_t* index = nullptr;
        GrGeoLock(geoset.get(), &vertices, &fvf, &index);
        const uint32_t stride = GrFvfVertexSize(fvf);
        // Set 1 follows position, normal and set 0; tiling 8 gives u = -4
        // on the west edge and 4 on the east edge.
        bool tiled = true;
        for (uint32_t i = 0; GrFvfTexCoordCountF16(fvf) >= 2 && i < GrGeoGetVertexCount(geoset.get()); ++i) {
            const auto* vertex = static_cast<const uint8_t*>(vertices) + i * stride;
            Half2 uv1 = {};
            float x = 0;
            std::memcpy(&uv1, vertex + 28, sizeof(uv1));
            std::memcpy(&x, vertex, sizeof(x));
            tiled = tiled && MathHalfToFloat(uv1.x) == (x < 2000.0f ? -4.0f : 4.0f);
        }
        GrGeoUnlock(geoset.get());
        EXPECT_EQ(!tiled, c.projected) << c.flags << " " << c.packFvf;
    }
}

// The geoset's bound is the chunk's square over its height range.
TEST(TrnVertexTest, TheGeosetIsBoundedByTheChunkAndItsHeights) {
    VertTestChunk chunk(VertTestHilly);
    chunk.input.zRange = {-300.0f, 100.0f};
    std::vector<uint16_t> indices = {1, 2, 0, 2, 3, 0};
    const GrGeoTestPtr geoset(NTerrain::TrnBuildChunkGeoset(chunk.Use(&indices)));
    ASSERT_NE(geoset, nullptr);
    ASSERT_EQ(GrGeoGetGroupBoundCount(geoset.get()), 1u);
    const GrGeosetBound& bound = geoset->m_boundArray->m_elements[0];
    TrnTestExpectNear(bound.centre, {2536.0f, 3464.0f, -100.0f}, 0.0f, "centre");
    TrnTestExpectNear(bound.extent, {1536.0f, 1536.0f, 200.0f}, 0.0f, "extent");
    EXPECT_FLOAT_EQ(bound.radius, std::sqrt(4718592.0f + 40000.0f));
}

// What a chunk cannot be built from gives no geoset, an Error line and the
// index list as it was.
TEST(TrnVertexTest, InputThatCannotBeBuiltGivesNoGeoset) {
    const struct {
        const char* name;
        std::vector<uint16_t> indices;
        bool noHeights;
        bool noTiles;
    } cases[] = {
        {"vertex number past the chunk", {1, 2, 1089}, false, false},
        {"not whole triangles", {1, 2, 0, 2}, false, false},
        {"no triangles", {}, false, false},
        {"more than a chunk", std::vector<uint16_t>(6147, 0), false, false},
        {"no heights", {1, 2, 0}, true, false},
        {"no vertex table", {1, 2, 0}, false, true},
    };
    for (const auto& c : cases) {
        VertTestChunk chunk(VertTestHilly);
        std::vector<uint16_t> indices = c.indices;
        chunk.Use(&indices);
        if (c.noHeights)
            chunk.input.heights = nullptr;
        if (c.noTiles)
            chunk.input.vertexTiles = nullptr;
        CLogCatcher log;
        CAssertCatcher asserts;
        const GrGeoTestPtr geoset(NTerrain::TrnBuildChunkGeoset(chunk.input));
        EXPECT_EQ(geoset, nullptr) << c.name;
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 1u) << c.name;
        EXPECT_EQ(indices, c.indices) << c.name;
        EXPECT_EQ(asserts.Count(), 0u) << c.name;
    }
}
