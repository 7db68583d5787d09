// The surfaces module: sounds by the terrain's surface index and by the hit
// prop shape's, the prop and terrain overrides, the cast under the point,
// and maps without a usable "surf" chunk.

#include "Engine/Map/Surface/Surface.h"

#include "Apps/MapPack/MapPackTestUtil.h"
#include "Engine/Map/MapModuleRegistry.h"
#include "Engine/Map/MapObjectInt.h"
#include "Engine/Map/MapParams.h"
#include "Engine/Map/Surface/SurfaceFormat.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace NMap::ISurface;

namespace {

// A terrain whose surface index and cell the test sets; it keeps the last
// position it was asked about.
class CSurfaceTestTerrain final : public ITerrain {
public:
    bool GetAltitudeDisc(float, float, float, float*) override { return false; }
    bool GetAltitudePoint(float, float, float*) override { return false; }
    MapSampleRect GetSampleExtent() override { return {}; }
    uint32_t GetTileFlags(uint32_t, uint32_t) override { return 0; }
    void GetHeightSource(TrnHeightSource*, const MapSampleRect&) override {}
    float GetSampleHeight(const TrnHeightSource&, uint32_t, uint32_t) override { return 0.0f; }
    uint32_t GetSurfaceIndex(float x, float y, uint32_t* cell) override {
        m_asked = {x, y};
        *cell = 0;
        return m_index;
    }
    bool GetCell(float, float, uint32_t* cell) override {
        if (m_cell)
            *cell = *m_cell;
        return m_cell.has_value();
    }

    uint32_t m_index = 0;
    std::optional<uint32_t> m_cell;
    Vec2 m_asked = {};
};

// A collision scene that answers every cast with the hit the test sets.
class CSurfaceTestCollide final : public IMapCollide {
public:
    uint32_t Cast(const Vec3& a, const Vec3& b, int32_t filter, MapCollideResult* result) override {
        m_from = a;
        m_to = b;
        m_filter = filter;
        *result = m_hit.value_or(MapCollideResult{});
        return m_hit.has_value();
    }
    uint32_t Query(uint32_t, uint32_t, uint32_t, uint32_t) override { return 0; }
    void ResetForVisit() override {}
    void DebugUpdate(const Vec3&, const Vec3&, const Vec3&) override {}

    std::optional<MapCollideResult> m_hit;
    Vec3 m_from = {}, m_to = {};
    int32_t m_filter = 0;
};

constexpr MapRect kSurfaceTestRect = {-6144.0f, -3072.0f, 6144.0f, 3072.0f};
constexpr uint64_t kSurfaceTestPaving = 0xA0000000000000F1ull;
constexpr uint64_t kSurfaceTestMoss = 0xA0000000000000F2ull;

// Three surfaces (sounds 0x5000 + index), overrides of prop 77 and of
// terrain chunk (1, 0).
const char* const kSurfaceTestDesc =
    "type mapc\n"
    "surface 0xA000 0x5000\n"
    "surface 0xA001 0x5001 3\n"
    "surface 0xA002 0x5002\n"
    "surfaceprop 77 0xA0000000000000F1 3\n"
    "surfaceprop 77 0xA0000000000000F2 3 40\n"
    "surfaceterrain 1 0 0xA0000000000000F2 5 1023\n";

SMapPackDesc SurfaceTestDesc(const char* text) {
    SMapPackDesc desc;
    std::string error;
    EXPECT_TRUE(MapPackParse(text, &desc, &error)) << error;
    return desc;
}

// Where chunk "surf" of a saved map file starts: its fourcc, then its size,
// its 16-bit version and the 16-bit size of its header, whose end is where
// its data start.
struct SurfaceTestChunk {
    size_t version = 0;
    size_t data = 0;
};

SurfaceTestChunk SurfaceTestFindChunk(const std::vector<uint8_t>& bytes) {
    for (size_t at = 12; at + 12 <= bytes.size(); ++at) {
        uint32_t fourcc = 0;
        std::memcpy(&fourcc, &bytes[at], 4);
        if (fourcc == MAP_SURFACE_FOURCC) {
            uint16_t header = 0;
            std::memcpy(&header, &bytes[at + 10], 2);
            return {at + 8, at + header};
        }
    }
    ADD_FAILURE() << "no chunk \"surf\"";
    return {};
}

// A map with parameters, the test's terrain and collision scene, and the
// surfaces module over a file.
class SurfaceTest : public ::testing::Test {
protected:
    SurfaceTest() : m_map(u"maps/surface", MAP_TYPE_CLIENT, 0, &m_registry), m_params(kSurfaceTestRect, 0, kNoGuid) {
        m_map.ReserveModules(MODULE_COUNT_MAX - 1);
        m_map.SetModule(MAP_MODULE_PARAMS, &m_params);
        m_map.SetModule(MAP_MODULE_TERRAIN, &m_terrain);
        m_map.SetModule(MAP_MODULE_COLLIDE, &m_collide);
    }
    ~SurfaceTest() override {
        for (uint32_t id : {MAP_MODULE_PARAMS, MAP_MODULE_TERRAIN, MAP_MODULE_COLLIDE})
            m_map.SetModule(id, nullptr);
    }

    // The module over the bytes of a file (none: no pack file).
    std::unique_ptr<CSurfaceContext> Create(const std::vector<uint8_t>* bytes) {
        MapPackTestFile file(bytes ? PackFileCreateDefault(0, uint32_t(bytes->size()), bytes->data()) : nullptr);
        const MapModuleCreateParams params = {6144, 6144, {}, 0};
        return std::unique_ptr<CSurfaceContext>(
            static_cast<CSurfaceContext*>(SurfaceCreate(&m_map, &params, file.get())));
    }
    // The module over the test's description.
    std::unique_ptr<CSurfaceContext> Surfaces() {
        const std::vector<uint8_t> bytes = Bytes(kSurfaceTestDesc);
        return Create(&bytes);
    }
    std::vector<uint8_t> Bytes(const char* text) {
        MapPackTestFile file = MapPackTestOpen(SurfaceTestDesc(text));
        TFArray<uint8_t> saved;
        file->Save(&saved);
        return std::vector<uint8_t>(saved.begin(), saved.end());
    }
    void Hit(uint64_t objectId, uint16_t material, uint16_t shapeKey) {
        MapCollideResult hit = {};
        hit.hitPosition = {1, 2, 3};
        hit.objectId = objectId;
        hit.material = material;
        hit.shapeKey = shapeKey;
        m_collide.m_hit = hit;
    }
    // The sound under the point and whether one was found.
    std::pair<uint64_t, uint32_t> Sound(CSurfaceContext* surfaces, const Vec3& position, bool ignoreOverrides) {
        uint64_t sound = 0xDEAD;
        const uint32_t found = surfaces->GetSurfaceSound(position, &sound, ignoreOverrides);
        return {sound, found};
    }

    static constexpr uint8_t kNoGuid[16] = {};
    CMapModuleRegistry m_registry;
    NMap::CMap m_map;
    NMap::CMapParams m_params;
    CSurfaceTestTerrain m_terrain;
    CSurfaceTestCollide m_collide;
};

TEST_F(SurfaceTest, TheChunkFillsTheTableAndTheOverrides) {
    auto surfaces = Surfaces();
    ASSERT_EQ(surfaces->AttributeCount(), 3u);
    EXPECT_EQ(surfaces->Attribute(1).id, 0xA001u);
    EXPECT_EQ(surfaces->Attribute(1).sound, 0x5001u);
    EXPECT_EQ(surfaces->Attribute(1).flags, 3u);
    const CSurfaceOverrideList* prop = surfaces->FindPropOverrides(77);
    ASSERT_TRUE(prop);
    ASSERT_EQ(prop->m_overrides.size(), 2u);
    EXPECT_EQ(prop->m_overrides[1].surfaceId, kSurfaceTestMoss);
    EXPECT_EQ(prop->m_overrides[1].bits, (std::vector<uint32_t>{1u << 3, 1u << 8}));
    const CSurfaceOverrideList* chunk = surfaces->FindTerrainOverrides(1, 0);
    ASSERT_TRUE(chunk);
    EXPECT_EQ(chunk->m_overrides[0].bits.size(), 32u);
    EXPECT_EQ(chunk->m_overrides[0].bits[31], 1u << 31);
    EXPECT_FALSE(surfaces->FindTerrainOverrides(0, 1));
    EXPECT_FALSE(surfaces->FindPropOverrides(78));
}

// The stored bytes as the chunk lays them out: the root's four arrays
// (count, then a pointer relative to its own field), 20-byte attributes,
// 16-byte prop entries and overrides, little-endian throughout.
TEST_F(SurfaceTest, TheChunksRecordsLieAsStored) {
    MapPackTestFile file = MapPackTestOpen(SurfaceTestDesc("type mapc\n"
                                                           "surface 0x0102030405060708 0x1112131415161718 0x21222324\n"
                                                           "surfaceprop 0x3132333435363738 0x4142434445464748 33\n"));
    uint32_t bytes = 0;
    const auto* data = static_cast<const uint8_t*>(file->LockChunk(MAP_SURFACE_FOURCC, MAP_SURFACE_VERSION, &bytes));
    ASSERT_TRUE(data);
    ASSERT_GE(bytes, 32u);
    const auto word = [&](const uint8_t* at) {
        uint32_t value = 0;
        std::memcpy(&value, at, 4);
        return value;
    };
    const auto target = [&](const uint8_t* field) { return field + int32_t(word(field)); };
    const auto expectBytes = [&](const uint8_t* at, const std::vector<uint8_t>& expected, const char* what) {
        ASSERT_LE(size_t(at - data) + expected.size(), bytes) << what;
        EXPECT_EQ(std::vector<uint8_t>(at, at + expected.size()), expected) << what;
    };
    EXPECT_EQ(word(data), 1u) << "attributes";
    EXPECT_EQ(word(data + 8), 0u) << "editor data";
    EXPECT_EQ(word(data + 16), 0u) << "terrain overrides";
    EXPECT_EQ(word(data + 24), 1u) << "prop overrides";
    expectBytes(target(data + 4),
                {8, 7, 6, 5, 4, 3, 2, 1, 0x18, 0x17, 0x16, 0x15, 0x14, 0x13, 0x12, 0x11, 0x24, 0x23, 0x22, 0x21},
                "attribute");
    const uint8_t* prop = target(data + 28);
    expectBytes(prop, {0x38, 0x37, 0x36, 0x35, 0x34, 0x33, 0x32, 0x31, 1, 0, 0, 0}, "prop id, override count");
    const uint8_t* entry = target(prop + 12);
    expectBytes(entry, {0x48, 0x47, 0x46, 0x45, 0x44, 0x43, 0x42, 0x41, 2, 0, 0, 0}, "surface id, word count");
    expectBytes(target(entry + 12), {0, 0, 0, 0, 2, 0, 0, 0}, "bit 33");
    file->UnlockChunk(MAP_SURFACE_FOURCC);
}

// Without an override: the hit prop shape's surface index, else the
// terrain's at the point; an index past the table has no sound.
TEST_F(SurfaceTest, SoundsComeFromThePropShapeOrTheTerrainIndex) {
    auto surfaces = Surfaces();
    struct Case {
        const char* name;
        bool hit;
        uint64_t objectId;
        uint16_t material;
        uint32_t terrainIndex;
        uint64_t sound;
    };
    const Case cases[] = {
        {"no hit: the terrain's index", false, 0, 1, 2, 0x5002},
        {"a terrain hit: the terrain's index", true, 0, 1, 1, 0x5001},
        {"a prop hit: its shape's index", true, 78, 2, 0, 0x5002},
        {"a prop shape's index past the table", true, 78, 3, 0, 0},
        {"a terrain index past the table", false, 0, 0, 3, 0},
        {"a terrain index far past the table", true, 0, 0, 0xFFFFFFFFu, 0},
    };
    for (const Case& c : cases) {
        m_collide.m_hit.reset();
        if (c.hit)
            Hit(c.objectId, c.material, 0);
        m_terrain.m_index = c.terrainIndex;
        EXPECT_EQ(Sound(surfaces.get(), {-100, 200, 0}, false), std::make_pair(c.sound, uint32_t(c.sound != 0)))
            << c.name;
    }
}

// An override of the hit prop's shape, or of the terrain cell of the chunk
// under the point (chunks 3,072 units from the rectangle's minimum corner),
// wins over the table unless overrides are ignored; the first in order that
// holds the bit wins, and a bit past an override's array never matches.
TEST_F(SurfaceTest, OverridesReassignPropShapesAndTerrainCells) {
    auto surfaces = Surfaces();
    struct Case {
        const char* name;
        uint64_t objectId;
        uint16_t shapeKey;
        std::optional<uint32_t> cell;
        Vec3 position;
        bool ignoreOverrides;
        uint64_t sound;
    };
    const Vec3 chunk10 = {-6144 + 3072 + 10, -3072 + 3000, 0};
    const Case cases[] = {
        {"the first override of the shape", 77, 3, {}, {}, false, kSurfaceTestPaving},
        {"the second override's shape", 77, 40, {}, {}, false, kSurfaceTestMoss},
        {"a shape no override holds", 77, 41, {}, {}, false, 0x5001},
        {"a shape past the bit arrays", 77, 64, {}, {}, false, 0x5001},
        {"a shape far past the bit arrays", 77, 0xFFFF, {}, {}, false, 0x5001},
        {"a prop without overrides", 78, 3, {}, {}, false, 0x5001},
        {"overrides ignored", 77, 3, {}, {}, true, 0x5001},
        {"a prop hit looks at no terrain cell", 77, 41, 5, chunk10, false, 0x5001},
        {"the terrain cell of chunk (1, 0)", 0, 0, 5, chunk10, false, kSurfaceTestMoss},
        {"its last cell", 0, 0, 1023, chunk10, false, kSurfaceTestMoss},
        {"a cell it does not hold", 0, 0, 6, chunk10, false, 0x5002},
        {"terrain overrides ignored", 0, 0, 5, chunk10, true, 0x5002},
        {"no cell at the point", 0, 0, {}, chunk10, false, 0x5002},
        {"the cell in chunk (0, 0)", 0, 0, 5, {-6144 + 3071, -3072 + 10, 0}, false, 0x5002},
        {"the cell in chunk (1, 1)", 0, 0, 5, {-6144 + 3072, 1, 0}, false, 0x5002},
        {"a point left of the rectangle", 0, 0, 5, {-6144 - 3072 * 2, 0, 0}, false, 0x5002},
    };
    for (const Case& c : cases) {
        Hit(c.objectId, 1, c.shapeKey);
        m_terrain.m_cell = c.cell;
        m_terrain.m_index = 2;
        EXPECT_EQ(Sound(surfaces.get(), c.position, c.ignoreOverrides), std::make_pair(c.sound, 1u)) << c.name;
    }
    // Overrides apply to hits only: without one, the terrain's index.
    m_collide.m_hit.reset();
    m_terrain.m_cell = 5;
    EXPECT_EQ(Sound(surfaces.get(), chunk10, false), std::make_pair(uint64_t(0x5002), 1u));
}

TEST_F(SurfaceTest, TheCastRunsThroughThePointOverPropsAndTerrain) {
    auto surfaces = Surfaces();
    m_terrain.m_index = 1;
    EXPECT_EQ(Sound(surfaces.get(), {10, 20, -30}, false).first, 0x5001u);
    EXPECT_EQ(m_collide.m_from, (Vec3{10, 20, 70}));
    EXPECT_EQ(m_collide.m_to, (Vec3{10, 20, -40}));
    EXPECT_EQ(m_collide.m_filter, 0x600);
    EXPECT_EQ(m_terrain.m_asked, (Vec2{10, 20}));
}

// The caller's own hit: the same answers, and its position handed back.
TEST_F(SurfaceTest, AHitTheCallerHasAnswersTheSameAndHandsBackItsPosition) {
    auto surfaces = Surfaces();
    m_terrain.m_index = 2;
    MapCollideResult hit = {};
    hit.hitPosition = {4, 5, 6};
    hit.objectId = 77;
    hit.shapeKey = 40;
    uint64_t sound = 0;
    Vec3 at = {};
    EXPECT_EQ(surfaces->GetSurfaceSoundFromHit({1, 1, 1}, &hit, &sound, &at, false), 1u);
    EXPECT_EQ(sound, kSurfaceTestMoss);
    EXPECT_EQ(at, (Vec3{4, 5, 6}));
    EXPECT_EQ(surfaces->GetSurfaceSoundFromHit({1, 1, 1}, &hit, &sound, nullptr, true), 1u);
    EXPECT_EQ(sound, 0x5000u) << "shape index 0 of the prop's own surfaces";
    EXPECT_EQ(surfaces->GetSurfaceSoundFromHit({7, 8, 9}, nullptr, &sound, &at, false), 1u);
    EXPECT_EQ(sound, 0x5002u);
    EXPECT_EQ(at, (Vec3{7, 8, 9})) << "without a hit, the point itself";
    EXPECT_EQ(m_collide.m_filter, 0) << "no cast of its own";
}

TEST_F(SurfaceTest, ANullOutputIsAnAssertionAndWritesNothing) {
    auto surfaces = Surfaces();
    m_terrain.m_index = 1;
    const MapCollideResult hit = {};
    Vec3 at = {9, 9, 9};
    CAssertCatcher asserts;
    EXPECT_EQ(surfaces->GetSurfaceSound({0, 0, 0}, nullptr, false), 0u);
    EXPECT_EQ(surfaces->GetSurfaceSoundFromHit({0, 0, 0}, &hit, nullptr, &at, false), 0u);
    EXPECT_EQ(asserts.Texts(), (std::vector<std::string>{"sound", "sound"}));
    EXPECT_EQ(at, (Vec3{9, 9, 9}));
}

// No chunk, no pack file, a chunk at another version and one whose arrays
// run past its data: no sound for any point (the last two with an Error line).
TEST_F(SurfaceTest, AMapWithoutAUsableChunkHasNoSounds) {
    const std::vector<uint8_t> good = Bytes(kSurfaceTestDesc);
    const SurfaceTestChunk chunk = SurfaceTestFindChunk(good);
    std::vector<uint8_t> otherVersion = good;
    otherVersion[chunk.version] = 3;
    std::vector<uint8_t> pastItsData = good;
    pastItsData[chunk.data + 1] = 0x10;  // attributeData's count: 4,099
    const std::vector<uint8_t> none = Bytes("type mapc\n");
    struct Case {
        const char* name;
        const std::vector<uint8_t>* bytes;
        const char16_t* error;
    };
    const Case cases[] = {
        {"no chunk", &none, nullptr},
        {"no pack file", nullptr, nullptr},
        {"version 3", &otherVersion, u"Surface: chunk \"surf\" is at version 3, not 2; the map has no surfaces"},
        {"past its data", &pastItsData, u"Surface: chunk \"surf\" runs past its data; the map has no surfaces"},
    };
    for (const Case& c : cases) {
        CLogCatcher log;
        auto surfaces = Create(c.bytes);
        ASSERT_TRUE(surfaces) << c.name;
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR),
                  c.error ? std::vector<std::u16string>{c.error} : std::vector<std::u16string>{})
            << c.name;
        EXPECT_EQ(surfaces->AttributeCount(), 0u) << c.name;
        for (const bool hit : {false, true}) {
            m_collide.m_hit.reset();
            if (hit)
                Hit(77, 0, 3);
            EXPECT_EQ(Sound(surfaces.get(), {0, 0, 0}, false), std::make_pair(uint64_t(0), 0u)) << c.name;
        }
    }
}

// Without a map the module has no terrain and no cast: no sound.
TEST(SurfaceContextTest, WithoutAMapNoPointHasASound) {
    NMap::ISurface::CSurfaceContext surfaces(nullptr);
    uint64_t sound = 1;
    EXPECT_EQ(surfaces.GetSurfaceSound({0, 0, 0}, &sound, false), 0u);
    EXPECT_EQ(sound, 0u);
}

}  // namespace
