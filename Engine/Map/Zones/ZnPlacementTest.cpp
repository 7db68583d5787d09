/*
 * Checks zone placement against a second working of the same rules. ZnPlaceTestRefZone seeds a
 * generator for each cell and passes its code to ZnPlaceTestRefCode, which builds instances
 * through ZnPlaceTestRefInstance; ZnPlaceTestExpectGroups then compares them with what PlaceZone
 * or PlacePage produced. The order of random draws is part of what is compared: one draw more or
 * less changes the values that follow in that cell. The fixture loads definitions and zones
 * through the test writer, and its ground counts calls, so a test can tell when collide data took
 * the ground's place.
 */
#include "Engine/Map/Zones/ZnPlacement.h"

#include "Engine/Map/Zones/ZnPage.h"
#include "Engine/Map/Zones/ZnTables.h"
#include "Engine/Map/Zones/ZnTestUtil.h"
#include "Engine/Map/Zones/ZnZoneDefinition.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

using MapZone::PlacementInstance;
using MapZone::PlacementResult;
using MapZone::ZnVertRect;
using MapZone::ZoneLayer;

// 12288 units a side: 256 steps of 48 between vertices, or 8 chunks of 32 steps (1536 units).
// Vertex (0, 0) lies at the corner (-6144, -6144).
constexpr MathRect ZN_PLACE_TEST_BOUNDS = {-6144.0f, -6144.0f, 6144.0f, 6144.0f};

// Heights that cross 0 inside the map, and tilted normals.
float ZnPlaceTestHeight(float x, float y) {
    // Along y = 0 the height is 0 at x = -2000, 60 at x = 1000 and -40 at x = -4000, so rules that
    // depend on the sign of the ground meet both cases.
    return 0.02f * (x + 5000.0f) - 0.01f * y - 60.0f;
}

// A unit normal with up as negative z. Neither nx nor ny exceeds 0.3 in size, so the value under
// the root stays at 0.82 or more.
Vec3 ZnPlaceTestNormal(float x, float y) {
    const float nx = 0.3f * std::sin(x * 0.002f);
    const float ny = 0.3f * std::cos(y * 0.003f);
    return {nx, ny, -std::sqrt(1.0f - nx * nx - ny * ny)};
}

class CZnPlaceTestGround final : public MapZone::IZnGround {
public:
    MathRect GetBounds() override { return ZN_PLACE_TEST_BOUNDS; }
    float GetHeight(float x, float y) override {
        ++m_heights;
        return ZnPlaceTestHeight(x, y);
    }
    Vec3 GetNormal(float x, float y) override {
        ++m_normals;
        return ZnPlaceTestNormal(x, y);
    }
    // Counts of calls made through the interface. The reference calls the two free functions
    // directly, so it never adds to them.
    int m_heights = 0;
    int m_normals = 0;
};

// ---------------------------------------------------------------------------
// The reference: groups worked out from the placement rules, instance by
// instance, with the generator drawn in the rules' order.

using ZnPlaceTestGroups = std::vector<std::vector<PlacementInstance>>;

// One code with the world position of its vertex. collide is null when the zone carries no collide
// data, and then height and normal come from the ground.
struct ZnPlaceTestCell {
    uint8_t code;
    float x, y;
    const PackMapZoneCollideData* collide;
};

// Takes one draw for the angle and, unless positive is set, a second for its sign. The number of
// draws therefore depends on the flags, and later values of the instance depend on that number.
float ZnPlaceTestRefTilt(CRandom& random, const float range[2], float start, bool positive) {
    const float value = (start + range[0] + random.GetFloat() * (range[1] - range[0])) * 0.017453292f;
    if (positive)
        return value;
    return random.GetFloat() > 0.5f ? -value : value;
}

// Draws in a fixed order: jitter in x, then y, the random height if its case is reached, the turn
// about z, the tilts, and last the scale. Moving a step changes each value drawn after it.
PlacementInstance ZnPlaceTestRefInstance(const ZoneLayer& layer, const char16_t* file, float x, float y, float zOffset,
                                         uint32_t flags, const PackMapZoneCollideData* collide, CRandom& random) {
    PlacementInstance out = {file, {}, {}, 0.0f, flags};
    // Jitter reaches 24 either way, half the step of 48 between vertices. With flag 0x1 the two
    // draws are not made at all, so the later ones move forward.
    if (!(flags & 0x1)) {
        x += 24.0f - 48.0f * random.GetFloat();
        y += 24.0f - 48.0f * random.GetFloat();
    }
    // Clamping follows the jitter and comes before the height, so the ground is sampled at the
    // final position. A point at x = 7000 is placed, and its height read, at 6144.
    x = std::min(std::max(x, ZN_PLACE_TEST_BOUNDS.x0), ZN_PLACE_TEST_BOUNDS.x1);
    y = std::min(std::max(y, ZN_PLACE_TEST_BOUNDS.y0), ZN_PLACE_TEST_BOUNDS.y1);
    float h = ZnPlaceTestHeight(x, y);
    // The first case that fits wins. Flag 0x8000 over ground above 0 gives 0 even with collide
    // data; over ground at or below 0 it falls through to the cases below.
    if ((flags & 0x8000) && h > 0.0f)
        h = 0.0f;
    else if (collide)
        h = collide->zPos;
    else if ((flags & 0x40) && (flags & 0x4000))
        h = std::max(random.GetFloat() * h, 120.0f);
    out.position = {x, y, h + zOffset};

    Vec3& r = out.rotation;
    r.x = (flags & 0x80) ? 3.1415927f : 0.0f;
    // Drawn even when flag 0x100 replaces r.z further down, because the scale's draw must stay at
    // the same place in the sequence.
    r.z = (layer.rotRange[2][0] + random.GetFloat() * (layer.rotRange[2][1] - layer.rotRange[2][0])) * 0.017453292f;
    // Tilt wins over alignment: flags 0x32 take this branch and the normal is not used.
    if (flags & 0x30) {
        r.x = ZnPlaceTestRefTilt(random, layer.rotRange[0], r.x, flags & 0x20);
        r.y = ZnPlaceTestRefTilt(random, layer.rotRange[1], r.y, flags & 0x20);
    } else if (flags & 0xE) {
        Vec3 n = ZnPlaceTestNormal(x, y);
        // Collide data holds only x and y of the normal, so z is rebuilt from unit length. It
        // comes out positive where the ground's is negative, which makes no difference here since
        // the angles use only its square.
        if (collide)
            n = {collide->normalX, collide->normalY,
                 std::sqrt(1.0f - collide->normalX * collide->normalX - collide->normalY * collide->normalY)};
        // For the normal (0.6, 0, 0.8) this gives no turn about x and atan2(0.6, 0.8), about
        // 0.6435 radians, about y.
        r.x = -std::atan2(n.y, std::sqrt(n.x * n.x + n.z * n.z));
        r.y = std::atan2(n.x, std::sqrt(n.y * n.y + n.z * n.z));
        if (flags & 0x100)
            r.z = -std::atan2(n.y, n.x) - 1.5707964f;
        // The quarter turn goes to y when the normal leans more in x, and otherwise to x. Ties go
        // to x, and as n.y = 0 is not above 0, flat ground gets +1.5707964 there.
        if ((flags & 0x4) && std::fabs(n.y) < std::fabs(n.x))
            r.y += n.x > 0.0f ? 1.5707964f : -1.5707964f;
        else if (flags & 0x4)
            r.x -= n.y > 0.0f ? 1.5707964f : -1.5707964f;
        // Comes after the quarter turn, so with both flags set that turn is damped as well.
        if (flags & 0x8) {
            r.x *= 0.35f;
            r.y *= 0.35f;
        }
    }
    // The scale is rounded to sixteenths counted from the minimum, not from 0. With a range of 1
    // to 2, a draw of 0.53 is 8.48 steps, rounded to 8, so the scale is 1.5.
    const float lo = layer.scaleRange[0];
    const float s = lo + random.GetFloatInclusive() * (layer.scaleRange[1] - lo);
    out.scale = lo + std::round((s - lo) * 16.0f) / 16.0f;
    return out;
}

// Largest number of instances in a filled cell, by tiling (row) and quality (column). There is no
// clamping here: tiling must be 0 to 4 and quality 0 to 2.
uint32_t ZnPlaceTestRefFill(uint32_t tiling, uint32_t quality) {
    static const uint32_t s_counts[5][3] = {{0, 0, 0}, {1, 1, 1}, {1, 2, 2}, {2, 3, 3}, {2, 3, 4}};
    return s_counts[tiling][quality];
}

// Appends one code's instances to its layer's group. The code must not be 0 and must name a layer
// and model the definition has, as nothing is checked here.
void ZnPlaceTestRefCode(const MapZone::ZoneDefinition& definition, const ZnPlaceTestCell& cell, bool fill,
                        uint32_t quality, CRandom& random, ZnPlaceTestGroups* groups) {
    // The high four bits are the layer plus 1, the next three the model, and the lowest marks a
    // fill. Code 0x36 is layer 2, model 3, a single.
    const ZoneLayer& layer = *definition.layers[(cell.code >> 4) - 1];
    const MapZone::ZoneLayerModel& model = layer.models[(cell.code >> 1) & 7];
    // Maps a byte to a lift: 0 gives 36, 255 gives -36 and 128 about -0.14. This is the first draw
    // for the code and is made once, so the instances of one fill share the lift.
    const float zOffset = 36.0f - ((float(model.zOffsets[0]) +
                                    random.GetFloatInclusive() * (float(model.zOffsets[1]) - float(model.zOffsets[0]))) /
                                   255.0f) *
                                      72.0f;
    std::vector<PlacementInstance>& group = (*groups)[(cell.code >> 4) - 1];
    if (!fill) {
        group.push_back(
            ZnPlaceTestRefInstance(layer, model.file, cell.x, cell.y, zOffset, model.flags, cell.collide, random));
        // The probability is drawn only if the layer has a sub-model, and only after the whole
        // first instance. The inclusive draw can reach 1, and <= makes a probability of 1 pass
        // even then.
        if (layer.subModel.file && random.GetFloatInclusive() <= layer.subModel.probability) {
            // A copy instead of a second working: the sub-model stands at the same place with the
            // same turn and scale, and takes no draws for them. Its own flags are not used; only
            // 0x200 may be added.
            PlacementInstance second = group.back();
            second.file = layer.subModel.file;
            second.flags |= (layer.layerFlags & 0x200) ? 0x200 : 0;
            group.push_back(second);
        }
        return;
    }
    const uint32_t most = ZnPlaceTestRefFill(layer.tiling, quality);
    if (!most)
        return;
    // The pattern is drawn before the count, and also when the count turns out to be 1 and no
    // pattern is used.
    const uint32_t pattern = random.GetRange(0, 24);
    const uint32_t count = random.GetRange(1, most);
    for (uint32_t i = 0; i < count; ++i) {
        MapZone::ZnFillOffset offset = {0.0f, 0.0f};
        // The count chooses the table, the drawn pattern the row and i the entry. A count of 1
        // keeps the zero offset.
        if (count == 2)
            offset = MapZone::FillPattern2[pattern][i];
        if (count == 3)
            offset = MapZone::FillPattern3[pattern][i];
        if (count == 4)
            offset = MapZone::FillPattern4[pattern][i];
        // Two or more instances lose their jitter and keep the spacing of the pattern. One alone
        // follows the model's own flag.
        const uint32_t flags = count > 1 ? model.flags | 0x1 : model.flags;
        // Adding 24 moves from the cell's corner vertex to its centre, so a fill is laid out
        // around the middle while a single is placed from the vertex.
        group.push_back(ZnPlaceTestRefInstance(layer, model.file, cell.x + offset.x + 24.0f, cell.y + offset.y + 24.0f,
                                               zOffset, flags, cell.collide, random));
    }
}

// The zone's groups for the chunk, from its raw codes.
ZnPlaceTestGroups ZnPlaceTestRefZone(const ZnTestZone& zone, const MapZone::ZoneDefinition& definition, int32_t chunkX,
                                     int32_t chunkY, uint32_t quality) {
    // One group for each layer, also for layers that get no instances; the comparison expects the
    // same number of groups from PlaceZone.
    ZnPlaceTestGroups groups(definition.layers.Count());
    const ZnVertRect& r = zone.vertRect;
    const int32_t width = r.x1 - r.x0;
    size_t collide = 0;
    if (!zone.collide.empty()) {
        // Counts the chunk columns the zone touches. For x from 0 to 40 that is (40 + 31) / 32 - 0
        // = 2, so collideStart holds one row of starts after another, two to a row.
        const int32_t chunkColumns = (r.x1 + 31) / 32 - r.x0 / 32;
        collide = zone.collideStart[size_t((chunkY - r.y0 / 32) * chunkColumns + (chunkX - r.x0 / 32))];
    }
    CRandom random;
    // Walks only the overlap of zone and chunk, with the upper ends left out. A zone with x from
    // 20 to 90 has vertices 64 to 89 in chunk column 2.
    for (int32_t y = std::max(r.y0, 32 * chunkY); y < std::min(r.y1, 32 * chunkY + 32); ++y) {
        for (int32_t x = std::max(r.x0, 32 * chunkX); x < std::min(r.x1, 32 * chunkX + 32); ++x) {
            const uint32_t row = uint32_t(y - r.y0);
            const uint32_t col = uint32_t(x - r.x0);
            const uint32_t index = row * uint32_t(width) + col;
            // Seeded from the row and column within the zone, so a cell's draws depend neither on
            // the chunk order nor on its neighbours. For row 1, column 2 and seed 0 the left part
            // is (4 ^ 2) << 14 = 98304, which is then combined with a table entry.
            random.Seed(((((row << 2) ^ col) << 6 ^ zone.seed) << 8) ^ MapZone::RandomTable[(index + row * col) & 255]);
            const uint8_t code = zone.codes[index];
            if (!code)
                continue;
            // Collide entries exist for cells with a code only. The index therefore moves on after
            // the empty cells have been skipped; counting those too would pair later cells with
            // the wrong entries.
            const ZnPlaceTestCell cell = {code, ZN_PLACE_TEST_BOUNDS.x0 + float(48 * x),
                                          ZN_PLACE_TEST_BOUNDS.y0 + float(48 * y),
                                          zone.collide.empty() ? nullptr : &zone.collide[collide++]};
            ZnPlaceTestRefCode(definition, cell, code & 1, quality, random, &groups);
        }
    }
    return groups;
}

// The ASSERT on the counts guards the indexing below it. It leaves only this function, so a caller
// carries on with its next comparison.
void ZnPlaceTestExpectGroups(const PlacementResult& result, const ZnPlaceTestGroups& expected) {
    ASSERT_EQ(result.size(), expected.size());
    for (size_t g = 0; g < expected.size(); ++g) {
        const auto& instances = result[g].instances;
        ASSERT_EQ(instances.Count(), expected[g].size()) << "group " << g;
        for (size_t i = 0; i < expected[g].size(); ++i) {
            SCOPED_TRACE(testing::Message() << "group " << g << " instance " << i);
            const PlacementInstance& got = instances[uint32_t(i)];
            const PlacementInstance& want = expected[g][i];
            EXPECT_EQ(got.file, want.file);
            EXPECT_EQ(got.flags, want.flags);
            EXPECT_NEAR(got.position.x, want.position.x, 1e-3f);
            EXPECT_NEAR(got.position.y, want.position.y, 1e-3f);
            EXPECT_NEAR(got.position.z, want.position.z, 1e-3f);
            EXPECT_NEAR(got.rotation.x, want.rotation.x, 1e-5f);
            EXPECT_NEAR(got.rotation.y, want.rotation.y, 1e-5f);
            EXPECT_NEAR(got.rotation.z, want.rotation.z, 1e-5f);
            // Scales are compared exactly: rounding to sixteenths removes the small float
            // differences that positions and rotations are allowed.
            EXPECT_EQ(got.scale, want.scale);
        }
    }
}

// Turns b into plain vectors, so two results go through the same comparison as a result and its
// reference.
void ZnPlaceTestExpectSame(const PlacementResult& a, const PlacementResult& b) {
    ZnPlaceTestGroups groups;
    for (const MapZone::PlacementGroup& group : b)
        groups.emplace_back(group.instances.begin(), group.instances.end());
    ZnPlaceTestExpectGroups(a, groups);
}

// ---------------------------------------------------------------------------

ZnTestModel ZnPlaceTestModel(const char16_t* file, uint32_t fileFlags, uint8_t lo = 128, uint8_t hi = 128,
                             float probability = 0.25f) {
    return ZnTestModel{file, probability, fileFlags, {}, {lo, hi}};
}

// Layer 0: fills of tiling 4; 1: tilted singles with a sub-model; 2:
// ground-aligned singles and heights; 3: fills of kind 1 and tiling 2.
ZnTestDefinition ZnPlaceTestDefinition() {
    ZnTestDefinition definition;
    definition.layers.assign(4, ZnTestLayer{});
    ZnTestLayer& fills = definition.layers[0];
    fills.tiling = 4;
    fills.layerFlags = 0x1C0;
    fills.scaleRange[0] = 0.5f;
    fills.scaleRange[1] = 1.5f;
    fills.material = u"Materials/Grass.cvmat";
    // These are the flags written to the file. The reference reads them from the loaded
    // definition, so both sides of a comparison work with the same loaded values.
    fills.models = {ZnPlaceTestModel(u"Plants/GrassA.cvmdl2", 0x0), ZnPlaceTestModel(u"Plants/GrassB.cvmdl2", 0x1, 0, 255)};
    ZnTestLayer& tilted = definition.layers[1];
    tilted.type = 2;
    tilted.layerFlags = 0x3A8;
    tilted.rotRange[0][1] = 30.0f;
    tilted.rotRange[1][0] = 5.0f;
    tilted.models = {ZnPlaceTestModel(u"Plants/Bush.cvmdl2", 0x8), ZnPlaceTestModel(u"Plants/Reed.cvmdl2", 0x8 | 0x20000 | 0x20)};
    tilted.subModel = ZnPlaceTestModel(u"Plants/Berries.cvmdl2", 0, 128, 128, 0.5f);
    ZnTestLayer& aligned = definition.layers[2];
    // Tiling 0 allows no fills, which FillOnTilingZeroPlacesNothing relies on. The singles of this
    // layer are placed as usual.
    aligned.tiling = 0;
    aligned.scaleRange[1] = 2.0f;
    aligned.models = {ZnPlaceTestModel(u"Rocks/A.cvmdl2", 0x2 | 0x200, 20, 40),
                      ZnPlaceTestModel(u"Rocks/B.cvmdl2", 0x200000), ZnPlaceTestModel(u"Rocks/C.cvmdl2", 0x4 | 0x2),
                      ZnPlaceTestModel(u"Rocks/D.cvmdl2", 0x10 | 0x800), ZnPlaceTestModel(u"Rocks/E.cvmdl2", 0x1000 | 0x2 | 0x20)};
    // With the two defaults of 0.25 the layer's five probabilities now add up to 0.9; left alone
    // they would come to 1.25.
    aligned.models[1].probability = 0.2f;
    aligned.models[3].probability = 0.1f;
    aligned.models[4].probability = 0.1f;
    ZnTestLayer& kindOne = definition.layers[3];
    kindOne.type = 2;
    kindOne.tiling = 2;
    kindOne.models = {ZnPlaceTestModel(u"Plants/Moss.cvmdl2", 0x1)};
    return definition;
}

// Spreads 16 codes over the vertices in a repeatable way. Vertex (1, 1) gives 7 + 3 + 1 = 11,
// which is 0x41, a fill of layer 3. Each code other than 0 names a layer and model of
// ZnPlaceTestDefinition, so a new entry must do so too.
uint8_t ZnPlaceTestCode(int32_t x, int32_t y) {
    static const uint8_t s_codes[] = {0,    0x11, 0x13, 0x10, 0x20, 0x22, 0x30, 0x32,
                                      0x34, 0x36, 0x38, 0x41, 0x40, 0x21, 0x12, 0};
    return s_codes[uint32_t(x * 7 + y * 3 + x * y) % 16];
}

// Codes are chosen by map vertex but stored row by row from the rectangle's own corner. Filling
// with 0 first gives the array its size.
ZnTestZone ZnPlaceTestZone(const ZnVertRect& rect) {
    ZnTestZone zone = ZnTestZoneFilled(rect, 0);
    for (int32_t y = rect.y0; y < rect.y1; ++y) {
        for (int32_t x = rect.x0; x < rect.x1; ++x)
            zone.codes[size_t((y - rect.y0) * (rect.x1 - rect.x0) + (x - rect.x0))] = ZnPlaceTestCode(x, y);
    }
    return zone;
}

// Loads the shared definition once per test and keeps loaded zones until the test ends. Members
// are destroyed in reverse order, so the zones go before the definitions.
class ZnPlacementTest : public testing::Test {
protected:
    ZnPlacementTest() {
        LogCatcherUnthrottle();
        m_definitions.Init(nullptr, nullptr);
        // EXPECT and not ASSERT, because a fatal assertion returns from the function and cannot be
        // used in a constructor.
        EXPECT_TRUE(m_definitions.LoadDefinition(m_writer.WriteDefinition(ZnPlaceTestDefinition()), nullptr));
    }
    ~ZnPlacementTest() override { LogSetThrottleClock(nullptr); }

    // The returned pointer belongs to the fixture. If loading fails the test is marked as failed,
    // but the zone is still returned.
    MapZone::CIZone* Load(const ZnTestZone& description) {
        m_zones.push_back(std::make_unique<MapZone::CIZone>(nullptr));
        EXPECT_TRUE(MapZone::ZoneLoad(m_zones.back().get(), m_writer.WriteZone(description), ZN_PLACE_TEST_BOUNDS));
        return m_zones.back().get();
    }
    PlacementResult Place(const MapZone::CIZone& zone, int32_t chunkX, int32_t chunkY, uint32_t quality = 2) {
        PlacementResult result;
        MapZone::PlaceZone(zone, chunkX, chunkY, {&m_ground, &m_definitions, quality}, &result);
        return result;
    }
    // Dereferences the lookup at once, so call it only while a definition with token 2 is loaded.
    // Tests that load one under another token look that up themselves.
    const MapZone::ZoneDefinition& Definition() { return *m_definitions.FindDefinition(2); }

    CZnTestFileTable m_files;
    CZnTestWriter m_writer;
    CZnPlaceTestGround m_ground;
    MapZone::ZoneDefaultDefinition m_definitions;
    // Holding zones by unique_ptr keeps their addresses fixed when the vector grows, so a pointer
    // from an earlier Load survives later ones.
    std::vector<std::unique_ptr<MapZone::CIZone>> m_zones;
};

TEST_F(ZnPlacementTest, ZoneGroupsFollowTheRules) {
    // The rectangle starts and ends inside chunks, so the three by two chunks tested include
    // partly covered ones at each edge.
    const ZnTestZone raw = ZnPlaceTestZone({20, 10, 90, 55});
    const ZnTestZone coded = ZnTestZoneRunLength(raw);
    // Makes sure the second zone really is encoded; otherwise the loop would compare the raw form
    // twice.
    ASSERT_FALSE(coded.encoding.empty());
    const MapZone::CIZone* zones[] = {Load(raw), Load(coded)};
    for (uint32_t quality = 0; quality < 3; ++quality) {
        for (int32_t cy = 0; cy < 2; ++cy) {
            for (int32_t cx = 0; cx < 3; ++cx) {
                SCOPED_TRACE(testing::Message() << "chunk " << cx << ", " << cy << " quality " << quality);
                const ZnPlaceTestGroups expected = ZnPlaceTestRefZone(raw, Definition(), cx, cy, quality);
                for (const MapZone::CIZone* zone : zones)
                    ZnPlaceTestExpectGroups(Place(*zone, cx, cy, quality), expected);
            }
        }
    }
}

TEST_F(ZnPlacementTest, GroupsCarryTheLayerSettings) {
    const PlacementResult result = Place(*Load(ZnPlaceTestZone({0, 0, 32, 32})), 0, 0, 1);
    ASSERT_EQ(result.size(), 4u);
    for (const MapZone::PlacementGroup& group : result)
        EXPECT_GT(group.instances.Count(), 0u);
    // Layer flag bits 6 to 8 appear as bits 4 to 6 of the group: 0x1C0 gives 0x70, 0x3A8 gives
    // 0x60 and 0x8F gives 0x20.
    EXPECT_EQ(result[0].flags, 0x71);  // fills: layer flags 6 to 8, ground cover
    EXPECT_EQ(result[1].flags, 0x6A);  // singles of layer flags 0x3A8
    EXPECT_EQ(result[2].flags, 0x22);  // singles of the default 0x8F
    EXPECT_EQ(result[3].flags, 0x25);  // fills of kind 1
    EXPECT_EQ(result[0].material, MapFileTableResolve(u"Materials/Grass.cvmat"));
    EXPECT_EQ(result[0].fadeNear, 3000.0f * 0.925f);
    EXPECT_EQ(result[0].fadeFar, 7500.0f * 0.925f);
    EXPECT_FALSE(result[1].material);
}

TEST_F(ZnPlacementTest, OneChunkPlacedTwiceIsTheSame) {
    const MapZone::CIZone* zone = Load(ZnPlaceTestZone({0, 0, 64, 64}));
    const PlacementResult first = Place(*zone, 1, 1);
    // Placing other chunks in between would show up in the comparison if a generator or counter
    // were carried from one call to the next.
    Place(*zone, 0, 0);
    Place(*zone, 0, 1);
    ZnPlaceTestExpectSame(Place(*zone, 1, 1), first);
    // Groups already in the result stay and gain the chunk's instances.
    PlacementResult twice = Place(*zone, 1, 1);
    MapZone::PlaceZone(*zone, 1, 1, {&m_ground, &m_definitions, 2}, &twice);
    EXPECT_EQ(twice[0].instances.Count(), 2 * first[0].instances.Count());
}

TEST_F(ZnPlacementTest, ChunksOffTheZonePlaceNothing) {
    // Vertices 40 to 59 lie wholly in chunk (1, 1), which covers 32 to 63. The chunks below are
    // neighbours or further off, and for them not even empty groups are made.
    const MapZone::CIZone* zone = Load(ZnPlaceTestZone({40, 40, 60, 60}));
    for (const auto& chunk : {std::pair{0, 0}, std::pair{2, 1}, std::pair{1, 2}, std::pair{-1, 1}}) {
        PlacementResult result;
        MapZone::PlaceZone(*zone, chunk.first, chunk.second, {&m_ground, &m_definitions, 2}, &result);
        EXPECT_TRUE(result.empty());
    }
    EXPECT_EQ(m_ground.m_heights, 0);
}

TEST(ZnPlacement, FillCountByQuality) {
    const uint32_t expected[5][3] = {{0, 0, 0}, {1, 1, 1}, {1, 2, 2}, {2, 3, 3}, {2, 3, 4}};
    for (uint8_t tiling = 0; tiling <= 4; ++tiling) {
        ZoneLayer layer;
        layer.tiling = tiling;
        for (uint32_t quality = 0; quality < 3; ++quality)
            EXPECT_EQ(MapZone::LayerFillCount(layer, quality), expected[tiling][quality]) << int(tiling) << quality;
        // A quality above 2 counts as 2, unlike in the reference table, which has no column for
        // it.
        EXPECT_EQ(MapZone::LayerFillCount(layer, 7), expected[tiling][2]);
    }
}

TEST_F(ZnPlacementTest, FilledCellsHoldAtMostTheFillCount) {
    const MapZone::ZoneDefinition& definition = Definition();
    // Layer 0 has tiling 4, so the limits are the last row of the fill table: 2, 3 and 4.
    for (const auto& [quality, most] : {std::pair{0u, 2u}, std::pair{1u, 3u}, std::pair{2u, 4u}}) {
        uint32_t largest = 0;
        for (uint32_t cell = 0; cell < 400; ++cell) {
            CRandom random(cell * 7919 + 1);
            // FillPlacement is called directly here, so the result is given its four groups, one
            // for each layer, beforehand.
            PlacementResult result(4);
            ASSERT_TRUE(MapZone::FillPlacement(m_ground, 0x11, 0, {100.0f, 200.0f}, definition, nullptr, quality,
                                               random, &result));
            const uint32_t count = result[0].instances.Count();
            EXPECT_GE(count, 1u);
            largest = std::max(largest, count);
        }
        EXPECT_EQ(largest, most) << quality;
    }
}

TEST_F(ZnPlacementTest, FillOnTilingZeroPlacesNothing) {
    CRandom random(5);
    PlacementResult result(4);
    // Placing nothing still returns true: code 0x31 is valid, and a layer without fills is not an
    // error.
    EXPECT_TRUE(MapZone::FillPlacement(m_ground, 0x31, 0, {0.0f, 0.0f}, Definition(), nullptr, 2, random, &result));
    EXPECT_EQ(result[2].instances.Count(), 0u);
}

TEST_F(ZnPlacementTest, CodeCases) {
    // In 0x0F the layer bits are 0, and taking 1 away wraps to 255 in a byte. Layer 0 is therefore
    // reached by 0x1x, never by 0x0x.
    struct {
        uint8_t code;
        size_t group;
        uint32_t least, most;  // instances in the group
        bool placed;
    } const cases[] = {
        {0x11, 0, 1, 4, true},   // layer 0, model 0, fill
        {0x10, 0, 1, 1, true},   // layer 0, model 0, single
        {0x0F, 0, 0, 0, false},  // layer index 255
        {0x1E, 0, 0, 0, false},  // model 7 of two
        {0x61, 0, 0, 0, false},  // layer 5 of four
        {0x20, 1, 1, 2, true},   // a single and perhaps its sub-model
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << int(test.code));
        CLogCatcher log;
        // The rectangle holds a single vertex, so one code is tried. The four groups exist even
        // when it is skipped, and a skipped code logs one error.
        const PlacementResult result = Place(*Load(ZnTestZoneFilled({3, 3, 4, 4}, test.code)), 0, 0);
        ASSERT_EQ(result.size(), 4u);
        EXPECT_GE(result[test.group].instances.Count(), test.least);
        EXPECT_LE(result[test.group].instances.Count(), test.most);
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), test.placed ? 0u : 1u);
    }
}

TEST_F(ZnPlacementTest, SubModelByProbability) {
    for (const float probability : {1.0f, 0.0f}) {
        ZnTestDefinition description;
        description.token = 7;
        description.layers[0].models[0].file = u"Plants/Stem.cvmdl2";
        description.layers[0].layerFlags = 0x200;
        // The sub-model's own flag 0x4 is there to be ignored: the flags expected below are those
        // of the first instance plus 0x200.
        description.layers[0].subModel = ZnPlaceTestModel(u"Plants/Bloom.cvmdl2", 0x4, 128, 128, probability);
        m_definitions.Init(nullptr, nullptr);
        ASSERT_TRUE(m_definitions.LoadDefinition(m_writer.WriteDefinition(description), nullptr));
        ZnTestZone zone = ZnTestZoneFilled({0, 0, 32, 32}, 0x10);
        zone.defToken = 7;
        const PlacementResult result = Place(*Load(zone), 0, 0);
        const auto& instances = result[0].instances;
        // 32 by 32 singles make 1024, and a sub-model for each doubles that. Each one directly
        // follows its first instance, hence the step of 2 below.
        ASSERT_EQ(instances.Count(), probability > 0.0f ? 2048u : 1024u);
        for (uint32_t i = 0; probability > 0.0f && i < instances.Count(); i += 2) {
            EXPECT_EQ(std::u16string(instances[i + 1].file), u"Plants/Bloom.cvmdl2");
            EXPECT_EQ(instances[i + 1].flags, instances[i].flags | 0x200);
            EXPECT_EQ(instances[i + 1].position, instances[i].position);
            EXPECT_EQ(instances[i + 1].rotation, instances[i].rotation);
            EXPECT_EQ(instances[i + 1].scale, instances[i].scale);
        }
    }
}

TEST_F(ZnPlacementTest, ScalesAreSixteenthsAboveTheMinimum) {
    const PlacementResult result = Place(*Load(ZnTestZoneFilled({0, 0, 32, 32}, 0x30)), 0, 0);
    ASSERT_EQ(result[2].instances.Count(), 1024u);
    // Rounding gives the two ends half a step each, about one draw in 32, so among 1024 instances
    // both should turn up.
    bool sawMin = false, sawMax = false;
    for (const PlacementInstance& instance : result[2].instances) {
        const float steps = (instance.scale - 1.0f) * 16.0f;
        EXPECT_EQ(steps, std::round(steps));
        EXPECT_GE(instance.scale, 1.0f);
        EXPECT_LE(instance.scale, 2.0f);
        sawMin |= instance.scale == 1.0f;
        sawMax |= instance.scale == 2.0f;
    }
    EXPECT_TRUE(sawMin && sawMax);
}

TEST(ZnPlacement, HeightOffsetCases) {
    // Equal bytes leave nothing to chance, so least and most are the same. Only the last row
    // depends on the draw, and it spans the full range of 72.
    struct {
        uint8_t lo, hi;
        float least, most;
    } const cases[] = {
        {0, 0, 36.0f, 36.0f},
        {255, 255, -36.0f, -36.0f},
        {128, 128, 36.0f - 128.0f / 255.0f * 72.0f, 36.0f - 128.0f / 255.0f * 72.0f},
        {0, 255, -36.0f, 36.0f},
    };
    for (const auto& test : cases) {
        ZoneLayer layer;
        MapZone::ZoneLayerModel model;
        model.zOffsets[0] = test.lo;
        model.zOffsets[1] = test.hi;
        layer.models.Add(model);
        for (uint32_t seed = 1; seed < 50; ++seed) {
            CRandom random(seed);
            const float h = MapZone::LayerHeightOffset(layer, 0, random);
            EXPECT_GE(h, test.least - 1e-4f);
            EXPECT_LE(h, test.most + 1e-4f);
        }
    }
}

TEST_F(ZnPlacementTest, CollideDataStandsForTheGround) {
    ZnTestZone zone = ZnPlaceTestZone({0, 0, 40, 32});
    // The models that neither keep low nor ask the map for random heights.
    for (uint8_t& code : zone.codes) {
        // A model that keeps low has to read the ground even when collide data is there, which
        // would break the count of 0 checked at the end.
        if (code == 0x36 || code == 0x38)
            code = 0x30;
    }
    // Chunk 0 takes the first rows' entries; chunk 1 starts after them.
    uint16_t firstOfChunk1 = 0;
    // Counts the codes in columns 0 to 31, each of which uses up one entry. The total is where
    // chunk 1 begins in the collide array.
    for (int32_t y = 0; y < 32; ++y) {
        for (int32_t x = 0; x < 32; ++x)
            firstOfChunk1 += zone.codes[size_t(y * 40 + x)] ? 1 : 0;
    }
    // Entries are in placement order: reorder them chunk by chunk.
    std::vector<PackMapZoneCollideData> ordered;
    for (int32_t chunk = 0; chunk < 2; ++chunk) {
        for (int32_t y = 0; y < 32; ++y) {
            for (int32_t x = 32 * chunk; x < std::min(40, 32 * chunk + 32); ++x) {
                // Normal x reaches 0.39 and normal y -0.31; their squares add up to about 0.25, so
                // the z rebuilt from them is real. The height 7x + y changes from each vertex to
                // the next, so an entry off by one is noticed.
                if (zone.codes[size_t(y * 40 + x)])
                    ordered.push_back({0.01f * float(x), -0.01f * float(y), float(7 * x + y)});
            }
        }
    }
    zone.collide = ordered;
    zone.collideStart = {0, firstOfChunk1};
    zone.zoneFlags = 0x2;
    const MapZone::CIZone* loaded = Load(zone);
    for (int32_t chunk = 0; chunk < 2; ++chunk) {
        SCOPED_TRACE(chunk);
        const PlacementResult result = Place(*loaded, chunk, 0);
        ZnPlaceTestExpectGroups(result, ZnPlaceTestRefZone(zone, Definition(), chunk, 0, 2));
    }
    EXPECT_EQ(m_ground.m_heights, 0);
    EXPECT_EQ(m_ground.m_normals, 0);
}

TEST_F(ZnPlacementTest, CodesPastTheCollideDataAreSkipped) {
    // 64 codes share 10 entries. The first ten in row order are placed and the other 54 are
    // skipped, reported in a single message for the whole zone.
    ZnTestZone zone = ZnTestZoneFilled({0, 0, 8, 8}, 0x30);
    zone.collide.assign(10, {0.0f, 0.0f, 5.0f});
    zone.collideStart = {0};
    CLogCatcher log;
    const PlacementResult result = Place(*Load(zone), 0, 0);
    EXPECT_EQ(result[2].instances.Count(), 10u);
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR),
              std::vector<std::u16string>{u"Zones: zone 0: 54 codes skipped (layer or model past the definition, or "
                                          u"past the collide data)."});
}

TEST_F(ZnPlacementTest, PageCellsAreFills) {
    ZnTestPage page;
    page.chunkX = -2;
    page.chunkY = 1;
    page.seed = 0xA7;
    for (uint32_t i = 0; i < 1024; ++i)
        page.codes[i] = ZnPlaceTestCode(int32_t(i % 32), int32_t(i / 32));
    ZnTestDefinition description = ZnPlaceTestDefinition();
    description.token = 9;
    description.pageTable = true;
    description.pages = {page};
    ASSERT_TRUE(m_definitions.LoadDefinition(m_writer.WriteDefinition(description), nullptr));
    const MapZone::ZoneDefinition& definition = *m_definitions.FindDefinition(9);
    const MapZone::ZonePage* loaded = MapZone::FindPage(definition.pageSet, -2, 1);
    ASSERT_TRUE(loaded);
    for (uint32_t quality = 0; quality < 3; ++quality) {
        ZnPlaceTestGroups expected(4);
        CRandom random;
        for (uint32_t e = 0; e < 32; ++e) {
            for (uint32_t i = 0; i < 32; ++i) {
                const uint8_t code = page.codes[32 * e + i];
                if (!code)
                    continue;
                // The same seed formula as for a zone, with the width fixed at 32: e is the row, i
                // the column and 32 * e + i the index.
                random.Seed(((((e << 2) ^ i) << 6 ^ page.seed) << 8) ^ MapZone::RandomTable[(32 * e + i + i * e) & 255]);
                // Chunk column -2 begins at x = -6144 - 3072 = -9216, west of the bounds, so the
                // clamp in ZnPlaceTestRefInstance moves these instances to x = -6144.
                const ZnPlaceTestCell cell = {code, -6144.0f + 48.0f * float(i) + 1536.0f * -2.0f,
                                              -6144.0f + 48.0f * float(e) + 1536.0f, nullptr};
                // The fill argument is true whatever the lowest bit says, so a code such as 0x10,
                // a single in a zone, is a fill in a page.
                ZnPlaceTestRefCode(definition, cell, true, quality, random, &expected);
            }
        }
        PlacementResult result;
        MapZone::PlacePage(*loaded, m_ground, definition, quality, &result);
        ZnPlaceTestExpectGroups(result, expected);
    }
}

}  // namespace

namespace {

// One layer of one model whose placement flags are given, no turn about z
// and scale 1, so an instance's rotation follows from its flags and normal.
struct ZnPlaceTestOneLayer {
    explicit ZnPlaceTestOneLayer(uint32_t flags) : definition(5) {
        auto* layer = new ZoneLayer;
        // Equal ends fix the tilts at 10 and 20 degrees whatever is drawn.
        layer->rotRange[0][0] = layer->rotRange[0][1] = 10.0f;
        layer->rotRange[1][0] = layer->rotRange[1][1] = 20.0f;
        layer->rotRange[2][1] = 0.0f;
        MapZone::ZoneLayerModel model;
        model.file = u"Rocks/Flat.cvmdl2";
        model.flags = flags;
        model.zOffsets[0] = model.zOffsets[1] = 0;  // lifted by 36
        layer->models.Add(model);
        definition.layers.Add(layer);
    }
    MapZone::ZoneDefinition definition;
};

TEST(ZnPlacement, RotationAndHeightCases) {
    constexpr float k = 0.017453292f;
    constexpr float quarter = 1.5707964f;
    // A normal with x = 0.6 has z = 0.8, and atan(0.6 / 0.8) is the slope's angle.
    const float slope = std::atan(0.75f);
    // The rows with a tilt all carry 0x20, which keeps the sign positive, so the expected angles
    // hold for any seed. With 0x80 alone no alignment flag is set and the normal is ignored.
    struct {
        const char* name;
        uint32_t flags;
        float nx, ny;  // of the collide entry
        Vec3 rotation;
    } const cases[] = {
        {"flat, aligned", 0x2, 0.0f, 0.0f, {0.0f, 0.0f, 0.0f}},
        {"flat, quarter turn", 0x4, 0.0f, 0.0f, {quarter, 0.0f, 0.0f}},
        {"slope in x", 0x2, 0.6f, 0.0f, {0.0f, slope, 0.0f}},
        {"slope in x, quarter turn", 0x4, 0.6f, 0.0f, {0.0f, slope + quarter, 0.0f}},
        {"slope in -x, quarter turn", 0x4, -0.6f, 0.0f, {0.0f, -slope - quarter, 0.0f}},
        {"slope in x, damped", 0x8, 0.6f, 0.0f, {0.0f, slope * 0.35f, 0.0f}},
        {"slope in x, down the slope", 0x102, 0.6f, 0.0f, {0.0f, slope, -quarter}},
        {"slope in -y", 0x2, 0.0f, -0.6f, {slope, 0.0f, 0.0f}},
        {"slope in -y, quarter turn", 0x4, 0.0f, -0.6f, {slope + quarter, 0.0f, 0.0f}},
        {"slope in y, quarter turn", 0x4, 0.0f, 0.6f, {-slope - quarter, 0.0f, 0.0f}},
        {"slope in -y, down the slope", 0x102, 0.0f, -0.6f, {slope, 0.0f, 0.0f}},
        {"upside down", 0x80, 0.6f, 0.0f, {3.1415927f, 0.0f, 0.0f}},
        {"positive tilt", 0x30, 0.6f, 0.0f, {10.0f * k, 20.0f * k, 0.0f}},
        {"positive tilt alone", 0x20, 0.6f, 0.0f, {10.0f * k, 20.0f * k, 0.0f}},
        {"upside down, tilted", 0xB0, 0.6f, 0.0f, {(3.1415927f + 10.0f) * k, 20.0f * k, 0.0f}},
        {"tilt wins over alignment", 0x32, 0.6f, 0.0f, {10.0f * k, 20.0f * k, 0.0f}},
    };
    CZnPlaceTestGround ground;
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        const ZnPlaceTestOneLayer one(test.flags | MapZone::PLACE_FLAG_NO_JITTER);
        const MapZone::ZoneCollide entry = {test.nx, test.ny, 250.0f};
        CRandom random(3);
        PlacementResult result(1);
        ASSERT_TRUE(MapZone::SinglePlacement(ground, 0x10, MapZone::ZONE_FLAG_COLLIDE_DATA, {480.0f, -960.0f},
                                             one.definition, &entry, 2, random, &result));
        ASSERT_EQ(result[0].instances.Count(), 1u);
        const PlacementInstance& instance = result[0].instances[0];
        // Without jitter the position is the one passed in, and the height is the entry's 250 plus
        // the lift of 36.
        EXPECT_EQ(instance.position, (Vec3{480.0f, -960.0f, 286.0f}));
        EXPECT_NEAR(instance.rotation.x, test.rotation.x, 1e-5f);
        EXPECT_NEAR(instance.rotation.y, test.rotation.y, 1e-5f);
        EXPECT_NEAR(instance.rotation.z, test.rotation.z, 1e-5f);
        EXPECT_EQ(instance.scale, 1.0f);
    }
    EXPECT_EQ(ground.m_heights, 0);
    EXPECT_EQ(ground.m_normals, 0);
}

TEST(ZnPlacement, HeightRules) {
    // The ground is 60 at x = 1000 and -40 at x = -4000. A random height over 60 is a fraction of
    // 60 raised to at least 120, so both of its limits are 120. At x = 7000 the height is that of
    // 6144, about 162.9.
    struct {
        const char* name;
        uint32_t flags;
        Vec2 at;
        bool collide;
        float least, most;  // of the instance's height less its lift of 36
    } const cases[] = {
        {"ground", 0x0, {1000.0f, 0.0f}, false, ZnPlaceTestHeight(1000.0f, 0.0f), ZnPlaceTestHeight(1000.0f, 0.0f)},
        {"kept low over positive ground", 0x8000, {1000.0f, 0.0f}, false, 0.0f, 0.0f},
        {"kept low over negative ground", 0x8000, {-4000.0f, 0.0f}, false, ZnPlaceTestHeight(-4000.0f, 0.0f),
         ZnPlaceTestHeight(-4000.0f, 0.0f)},
        {"kept low wins over collide data", 0x8000, {1000.0f, 0.0f}, true, 0.0f, 0.0f},
        {"collide data", 0x0, {1000.0f, 0.0f}, true, 250.0f, 250.0f},
        {"random height", 0x4040, {1000.0f, 0.0f}, false, 120.0f, std::max(120.0f, ZnPlaceTestHeight(1000.0f, 0.0f))},
        {"random height needs both flags", 0x40, {1000.0f, 0.0f}, false, ZnPlaceTestHeight(1000.0f, 0.0f),
         ZnPlaceTestHeight(1000.0f, 0.0f)},
        {"clamped into the map", 0x0, {7000.0f, 0.0f}, false, ZnPlaceTestHeight(6144.0f, 0.0f),
         ZnPlaceTestHeight(6144.0f, 0.0f)},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        const ZnPlaceTestOneLayer one(test.flags | MapZone::PLACE_FLAG_NO_JITTER);
        // 250 differs from the ground's 60 at the tested point, so the height shows which source
        // was used.
        const MapZone::ZoneCollide entry = {0.0f, 0.0f, 250.0f};
        CZnPlaceTestGround ground;
        // Many seeds are tried because the flags decide whether a draw affects the height; in the
        // other rows it must come out the same for each seed.
        for (uint32_t seed = 1; seed < 20; ++seed) {
            CRandom random(seed);
            PlacementResult result(1);
            ASSERT_TRUE(MapZone::SinglePlacement(ground, 0x10, test.collide ? uint32_t(MapZone::ZONE_FLAG_COLLIDE_DATA) : 0u,
                                                 test.at, one.definition, test.collide ? &entry : nullptr, 2, random,
                                                 &result));
            const float h = result[0].instances[0].position.z - 36.0f;
            EXPECT_GE(h, test.least - 1e-3f);
            EXPECT_LE(h, test.most + 1e-3f);
        }
    }
}

}  // namespace
