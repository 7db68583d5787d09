/*
 * Tests scene creation by listening to what it hands to its sink. Most cases use a recorder that
 * turns each call into a line of text, so one vector comparison checks content, count and order
 * together. The box and colour tests compare returned values directly. The last test goes further:
 * it takes a tile from the terrain walk, builds a physics body from it and casts rays at it,
 * comparing the hits with a surface computed separately from the terrain's heights.
 */
#include "Engine/Map/Collide/CollideCreate.h"
#include "Engine/Map/Collide/CollideGeometry.h"
#include "Engine/Map/Collide/CollideModelTerrain.h"
#include "Engine/Map/Collide/CollideWrite.h"

#include "Services/Packfile/PackFile.h"
#include "Tests/LogCatcher.h"
#include "Tests/TestTerrain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace MapCollide;

namespace {

// What creation asks for, as text lines.
class CCollideCreateRecorder final : public ICollideCreateSink {
public:
    void OnTerrainTile(const Vec3& kitPosition, const MapSampleRect& rect) override {
        Add("tile " + Num(kitPosition.x) + " " + Num(kitPosition.y) + " " + Num(kitPosition.z) + " samples " +
            std::to_string(rect.x0) + "," + std::to_string(rect.y0) + "-" + std::to_string(rect.x1) + "," +
            std::to_string(rect.y1));
    }
    void OnObstacle(CGeometry* geometry, const PackMapCollideObstacleV14& record) override {
        Add("obstacle " + Name(geometry) + " at " + Num(record.position[0]));
    }
    void OnProp(CGeometry* geometry, const PackMapCollidePropV14& record) override {
        Add("prop " + std::to_string(record.propId) + " " + Name(geometry));
    }
    void OnZone(CGeometry* geometry, const PackMapCollideZoneV14& record) override {
        Add("zone " + Name(geometry) + " scale " + Num(record.scale));
    }

    std::vector<std::string> lines;

private:
    void Add(const std::string& line) { lines.push_back(line); }
    // The %g format drops trailing zeros, so 192.0f reads as 192 in the expected lines.
    static std::string Num(float value) {
        char text[32];
        std::snprintf(text, sizeof(text), "%g", value);
        return text;
    }
    // Narrows each UTF-16 unit to a char, which is enough for plain ASCII names such as G0.
    static std::string Name(const CGeometry* geometry) {
        std::string name;
        for (const char16_t* c = geometry->GetName(); *c; ++c)
            name += char(*c);
        return name;
    }
};

TEST(CollideCreateTest, SceneBoxesFromTheChunkOrTheMapRectangle) {
    const MathRect map = {0, 0, 6144, 3072};
    PackMapCollideV14 placed = {};
    const float placedMin[3] = {-10, -20, -30};
    const float placedMax[3] = {300, 200, 100};
    std::memcpy(placed.boundsMin, placedMin, sizeof(placedMin));
    std::memcpy(placed.boundsMax, placedMax, sizeof(placedMax));
    // The minimum stays at zero while the maximum is set, which proves that the maximum alone does
    // not make the chunk's box count.
    PackMapCollideV14 unplaced = {};
    unplaced.boundsMax[2] = 55;
    // In the first row the inner box comes from the clip: 1024 / 32 + 3 = 35 and 512 / 32 + 3 = 19
    // for the minimum, 2048 / 32 - 3 = 61 and 1024 / 32 - 3 = 29 for the maximum, with z from the
    // chunk. The other rows end with the whole map as clip, so their inner box runs from 3 to 189
    // and from 3 to 93.
    const struct {
        const char* what;
        MathRect clipSource;
        const PackMapCollideV14* chunk;
        MathRect clip;
        Vec3 worldMin, worldMax, innerMin, innerMax;
    } cases[] = {
        {"placed chunk", {1024, 512, 2048, 1024}, &placed, {1024, 512, 2048, 1024},
         {-10, -20, -30}, {300, 200, 100}, {35, 19, -30}, {61, 29, 100}},
        {"clip outside the map", {0, 0, 0, 0}, &placed, map,
         {-10, -20, -30}, {300, 200, 100}, {3, 3, -30}, {189, 93, 100}},
        {"chunk box at the origin", {-100, -100, 1e6f, 1e6f}, &unplaced, map,
         {0, 0, -468.75f}, {192, 96, 937.5f}, {3, 3, -468.75f}, {189, 93, 937.5f}},
        {"no chunk", {1024, 512, 2048, 1024}, nullptr, map,
         {0, 0, -468.75f}, {192, 96, 937.5f}, {3, 3, -468.75f}, {189, 93, 937.5f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CollideSceneBoxes boxes = CollideSceneBoxesFor(map, c.clipSource, c.chunk);
        EXPECT_EQ(boxes.clipRect, c.clip);
        EXPECT_EQ(boxes.mapRect, map);
        EXPECT_EQ(boxes.worldMin, c.worldMin);
        EXPECT_EQ(boxes.worldMax, c.worldMax);
        EXPECT_EQ(boxes.innerMin, c.innerMin);
        EXPECT_EQ(boxes.innerMax, c.innerMax);
        // The growth is written as a number here, so a change to the constant makes this test
        // fail.
        const Vec3 grownMin = {c.worldMin.x - 192, c.worldMin.y - 192, c.worldMin.z - 192};
        EXPECT_EQ(boxes.broadphaseMin, grownMin);
        EXPECT_EQ(boxes.broadphaseMax.x, c.worldMax.x + 192);
    }
}

TEST(CollideCreateTest, TerrainTilesSkipFlaggedTilesAndThoseOutsideTheClip) {
    CTestTerrain terrain(3, 2, 0, 6144, [](uint32_t, uint32_t) { return 0.0f; });
    // This is the middle tile of the northern row, so the expected list has no tile starting at
    // samples 32,0.
    terrain.SetTileFlags(1, 0, TRN_TILE_FLAG_NO_COLLISION);
    const MathRect map = {0, 0, 9216, 6144};
    CCollideCreateRecorder all;
    CollideCreateTerrain(&terrain, CollideSceneBoxesFor(map, map, nullptr), &all);
    const std::vector<std::string> expected = {
        "tile 0 192 0 samples 0,0-33,33",     "tile 192 192 0 samples 64,0-97,33",
        "tile 0 96 0 samples 0,32-33,65",     "tile 96 96 0 samples 32,32-65,65",
        "tile 192 96 0 samples 64,32-97,65",
    };
    EXPECT_EQ(all.lines, expected);

    // Only the south-west tile overlaps this clip rectangle.
    PackMapCollideV14 chunk = {};
    // A chunk is passed, even one with no box, because without one the clip source is ignored. The
    // clip ends at 3072 in x and y, just where the eastern and northern neighbours begin; touching
    // edges do not count, so one tile is left.
    CCollideCreateRecorder clipped;
    CollideCreateTerrain(&terrain, CollideSceneBoxesFor(map, {100, 100, 3072, 3072}, &chunk), &clipped);
    EXPECT_EQ(clipped.lines, std::vector<std::string>{"tile 0 96 0 samples 0,32-33,65"});

    // The smallest terrain, one tile, must give exactly one call: its last sample row and column
    // do not start another.
    CTestTerrain single(1, 1, 0, 3072, [](uint32_t, uint32_t) { return 0.0f; });
    CCollideCreateRecorder one;
    CollideCreateTerrain(&single, CollideSceneBoxesFor({0, 0, 3072, 3072}, {}, nullptr), &one);
    EXPECT_EQ(one.lines, std::vector<std::string>{"tile 0 96 0 samples 0,0-33,33"});
}

TEST(CollideCreateTest, ImportKeepsRecordsInsideTheClipAndSkipsBadGeometryIndices) {
    CollideChunkDesc desc;
    CollideMeshDesc mesh;
    const float lo[3] = {-1, -1, -1};
    const float hi[3] = {1, 1, 1};
    CollideMeshAddBox(&mesh, lo, hi);
    mesh.surfaces = {1};
    desc.meshes = {mesh};
    desc.animations = {{{0xDF07C8BA, 44}, {0}, {}}};
    desc.geometries = {{1, {0}}, {0, {0}}};  // G0: 128 game units; G1: radius 0
    // In order: inside the clip; too far east and dropped silently; just as far but with G1, which
    // the expected list still keeps; and an index one past the chunk's two geometries.
    desc.obstacles = {{{500, 500, 0}, 0}, {{5000, 500, 0}, 0}, {{5000, 500, 0}, 1}, {{500, 500, 0}, 2}};
    // The clip used below ends at x 1000. With a reach of 128, the prop at 1090 extends back to
    // 962 and is kept, while the one at 1200 gets only to 1072 and is dropped.
    desc.props = {{77, {0, 0}, 1.0f, {1090, 500, 0}, {0, 0, 0}, 0},
                  {78, {0, 0}, 1.0f, {1200, 500, 0}, {0, 0, 0}, 0}};
    // The second zone has a bad geometry index. The third has a valid one but a NaN in its
    // rotation, so it must fail the placement check even though its position is fine.
    desc.zones = {{2.0f, {10, 10, 0}, {0, 0, 0}, 1}, {1.0f, {10, 10, 0}, {0, 0, 0}, 7},
                  {1.0f, {10, 10, 0}, {0, __builtin_nanf(""), 0}, 1}};
    // Appended last, so it is obstacle 4 in the log; its geometry is valid and only the infinite x
    // rules it out.
    desc.obstacles.push_back({{__builtin_inff(), 500, 0}, 0});
    IPackFile* file = PackFileCreateEmpty(PackFourcc('m', 'a', 'p', 'c'));
    ASSERT_TRUE(CollideWriteChunk(file, desc));
    const auto* chunk = static_cast<const PackMapCollideV14*>(
        file->LockChunkChecked(COLLIDE_FOURCC, COLLIDE_VERSION, g_packMapCollideV14Def));
    ASSERT_NE(chunk, nullptr);
    CGeometrySet set;
    // A chunk with a single geometry is loaded first, so that the tested chunk starts at index 1
    // of the set. With a start of 0, an import that forgot to add the offset would go unnoticed.
    CollideChunkDesc earlier = desc;
    earlier.geometries.resize(1);
    IPackFile* earlierFile = PackFileCreateEmpty(PackFourcc('m', 'a', 'p', 'c'));
    ASSERT_TRUE(CollideWriteChunk(earlierFile, earlier));
    set.LoadGeometryChunk(static_cast<const PackMapCollideV14*>(earlierFile->LockChunkChecked(
                              COLLIDE_FOURCC, COLLIDE_VERSION, g_packMapCollideV14Def)),
                          u"Earlier");
    const uint32_t first = set.LoadGeometryChunk(chunk, nullptr);
    ASSERT_EQ(first, 1u);

    CLogCatcher log;
    CCollideCreateRecorder recorder;
    CollideSceneImport(chunk, set, first, {0, 0, 1000, 1000}, &recorder);
    const std::vector<std::string> expected = {
        "obstacle G0 at 500", "obstacle G1 at 5000", "prop 77 G0", "zone G1 scale 2",
    };
    EXPECT_EQ(recorder.lines, expected);
    // The message gives the index as the record stores it, 2, although the lookup used 1 + 2 = 3,
    // which is not below the set's count of 3.
    EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR, u"Collide: skipping obstacle 3: geometry 2 is past the set's 3"));
    EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR, u"Collide: skipping zone 1: geometry 7 is past the set's 3"));
    EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR, u"Collide: skipping zone 2: its placement is out of reach"));
    EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR, u"Collide: skipping obstacle 4: its placement is out of reach"));
    // The chunks stay locked until here because the import reads its records straight from the
    // locked memory.
    file->UnlockChunk(COLLIDE_FOURCC);
    earlierFile->UnlockChunk(COLLIDE_FOURCC);
    file->Release();
    earlierFile->Release();
}

TEST(CollideCreateTest, DebugColours) {
    EXPECT_EQ(CollideObstacleColour(0), 0xFF6000C0u);
    EXPECT_EQ(CollideObstacleColour(3), 0xFFC00060u);
    EXPECT_EQ(CollideObstacleColour(4), CollideObstacleColour(0));
    EXPECT_EQ(CollidePropColour(1), 0xFF0080A0u);
}

// Keeps the nearest hit of a ray. On equal fractions the earlier hit stays, since only a strictly
// smaller one replaces it.
class CCollideTestClosest final : public IPhysRayCollector {
public:
    void AddHit(const PhysRayHit& hit) override {
        if (hit.fraction < m_best.fraction)
            m_best = hit;
    }
    // Reports the best fraction so far as the early-out limit, as hits farther along the ray could
    // not replace it.
    float GetEarlyOutFraction() const override { return m_best.fraction; }
    const PhysRayHit& Best() const { return m_best; }

private:
    // Starts at the ray's end with no collidable, so a ray that misses leaves a null that the test
    // can detect.
    PhysRayHit m_best = {nullptr, 1.0f, {0, 0, 0}, {0, 0, 0}, 0, -1, -1};
};

// The kit height (kit z) of the tile's surface at fractional sample (u, v),
// over the cell split from (i + 1, j) to (i, j + 1), straight from the
// terrain's heights.
float CollideTestSurface(CTestTerrain& terrain, const MapSampleRect& rect, float u, float v) {
    // Terrain heights have the opposite sign to kit z and are in game units: a height of -320
    // becomes a kit z of 10.
    const auto h = [&](uint32_t i, uint32_t j) {
        TrnHeightSource source;
        terrain.GetHeightSource(&source, rect);
        return -terrain.GetSampleHeight(source, rect.x0 + i, rect.y0 + j) / 32.0f;
    };
    // The whole part picks the cell and the fraction the place inside it. Both u and v must stay
    // below 32, or i + 1 and j + 1 would go past the tile's 33 samples.
    const uint32_t i = uint32_t(u);
    const uint32_t j = uint32_t(v);
    const float fx = u - float(i);
    const float fz = v - float(j);
    // Beyond the diagonal the plane is anchored at the far corner: fx 0.75 and fz 0.5 weigh (i +
    // 1, j + 1) by 0.25, (i, j + 1) by 0.25 and (i + 1, j) by 0.5. On the diagonal itself both
    // formulas give the same height.
    if (fx + fz > 1.0f)
        return h(i + 1, j + 1) + (1 - fx) * (h(i, j + 1) - h(i + 1, j + 1)) +
               (1 - fz) * (h(i + 1, j) - h(i + 1, j + 1));
    return h(i, j) + fx * (h(i + 1, j) - h(i, j)) + fz * (h(i, j + 1) - h(i, j));
}

// Vertical rays on the tile's body meet the surface of the split triangles
// of the terrain's samples, at the tile's place in the kit's frame.
TEST(CollideCreateTest, TerrainTileSurfaceFollowsTheSplitOfItsSamples) {
    // The modulo term makes the heights jump between neighbouring samples, so a cell's corners
    // rarely share a plane and a split along the wrong diagonal would show. The sum stays below
    // 800 game units, or 25 in kit units, well within the rays' span of 100 to -100.
    CTestTerrain terrain(2, 2, 0, 6144, [](uint32_t c, uint32_t r) {
        return -(400.0f * std::sin(float(c) * 0.9f) + 300.0f * std::cos(float(r) * 0.7f) + 13.0f * float(c * r % 7));
    });
    const MathRect map = {0, 0, 6144, 6144};
    struct Tile {
        Vec3 position;
        MapSampleRect rect;
    };
    // The recorder's text would not do here, as the model needs the position and sample rectangle
    // themselves.
    struct CTileList final : ICollideCreateSink {
        void OnTerrainTile(const Vec3& p, const MapSampleRect& r) override { tiles.push_back({p, r}); }
        void OnObstacle(CGeometry*, const PackMapCollideObstacleV14&) override {}
        void OnProp(CGeometry*, const PackMapCollidePropV14&) override {}
        void OnZone(CGeometry*, const PackMapCollideZoneV14&) override {}
        std::vector<Tile> tiles;
    } list;
    CollideCreateTerrain(&terrain, CollideSceneBoxesFor(map, map, nullptr), &list);
    ASSERT_EQ(list.tiles.size(), 4u);
    // The walk goes row by row, so the fourth tile is the south-eastern one. Its offset is nonzero
    // in both directions, which exposes a tile placed at the origin or read from the wrong
    // samples.
    const Tile& tile = list.tiles[3];  // samples 32..65 both ways
    CModelTerrain model(&terrain, tile.rect);
    CPhysBody* body = model.CreateBody(tile.position, 0x1000);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->GetLayer(), COLLIDE_LAYER_TERRAIN);
    EXPECT_EQ(body->GetUserData(), 0x1000u);
    PhysWorldInfo info;
    info.broadphase = {{-1000, -1000, -1000}, {1000, 1000, 1000}};
    CPhysWorld* world = CPhysWorld::Create(info);
    world->AddBody(body);
    uint32_t seed = 12345;
    // A fixed seed gives the same rays on each run. The shift leaves 24 bits, which a float holds
    // exactly, so the result is at least 0 and always below 1.
    const auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return float(seed >> 8) / float(1u << 24);
    };
    for (int k = 0; k < 300; ++k) {
        // The factor just under 32 keeps the point inside the last cell.
        const float u = next() * 31.999f;
        const float v = next() * 31.999f;
        // One sample step is 3 kit units, 96 for the tile over 32 cells; y decreases because v
        // counts rows southwards.
        const float x = tile.position.x + 3.0f * u;
        const float y = tile.position.y - 3.0f * v;
        CCollideTestClosest hit;
        world->CastRay({{x, y, 100.0f}, {x, y, -100.0f}, 1u << COLLIDE_LAYER_TERRAIN}, &hit);
        // Stops at the first miss, as the height comparison would mean nothing without a hit; u
        // and v are printed to locate the ray.
        ASSERT_EQ(hit.Best().collidable, body) << u << " " << v;
        EXPECT_NEAR(hit.Best().position.z, CollideTestSurface(terrain, tile.rect, u, v), 2e-3f) << u << " " << v;
    }
    world->RemoveBody(body);
    world->Release();
}

}  // namespace
