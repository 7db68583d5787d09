/*
 * Checks that a map's zone chunk stored at an older version comes out of MfTestFilter at the
 * current one, with a broadphase built from the zones' vertex rectangles. Input files come from a
 * text description stored at the wanted version, or from records filled in by hand. MfTestBoxes
 * reads a chunk back into plain boxes and identifiers, which the placement tests compare with
 * worked values or with the same map in its newest layout. The remaining tests cover refused
 * chunks, the converted values of layers and models, and loading into a zone context.
 */
#include "Engine/Map/Format/MfOldTerrainZones.h"

#include "Engine/Map/Format/MfOldTerrainTestUtil.h"
#include "Engine/Map/Zones/ZnContext.h"
#include "Engine/Map/Zones/ZnContextTestUtil.h"
#include "Services/Broadphase/Broadphase.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A client map of two zones at a version, with a "parm" rectangle when rect
// is given.
MapPackTestFile MfTestZonesFile(uint32_t version, const std::string& rect, const std::string& secondZone) {
    // The pieces are joined as they stand, so rect and secondZone must end in a newline when they
    // are not empty. The eight colour values differ from each other, as do the four height
    // offsets, which lets a test tell which value landed where.
    return MapPackTestOpen(MapPackTestParse("type mapc\n" + rect +
                                            "zonedef 7\n"
                                            "zonelayer 0 1 0 0.5 1 100 200\n"
                                            "zonelayerset hsl 0.1 0.2 0.3 0.4 0.5 0.6 0.7 0.8\n"
                                            "zonemodel Plants/a.cvmdl2 1 0 3 4\n"
                                            "zonesubmodel Plants/b.cvmdl2 1 0 5 6\n"
                                            "zonearea 7 1 2 3 4 5\nzonefill 1\n" +
                                            secondZone + "oldterrain zon2 " + std::to_string(version) + "\n"));
}

struct MfTestZoneBoxes {
    std::vector<BroadphaseRect> boxes;  // of broadIds 1, 2, ...
    // Runs parallel to boxes: one entry per zone, in the order of the chunk.
    std::vector<uint16_t> broadIds;
    uint16_t maxBroadId = 0;
};

// The zones' identifiers and the boxes of the chunk's broadphase by them.
MfTestZoneBoxes MfTestBoxes(IPackFile* file) {
    MfTestZoneBoxes out;
    TMfTestLock<PackMapZones> zones(file, MapZone::ZONE_CHUNK_FOURCC, MapZone::ZONE_CHUNK_VERSION, g_packMapZonesDef);
    // An EXPECT with a return, since gtest's ASSERT macros need a function returning void; the
    // caller's checks then fail on the empty result.
    EXPECT_TRUE(zones.Get());
    if (!zones.Get())
        return out;
    out.maxBroadId = zones->maxBroadId;
    const auto& blob = zones->broadPhase.broadphaseData;
    IBroadphase* broadphase = BroadphaseCreateStaticFromData(blob.Count(), blob.Data(), out.maxBroadId);
    for (uint32_t i = 0; i < zones->zoneArray.Count(); ++i) {
        const uint16_t id = zones->zoneArray.Data()[i].broadId;
        out.broadIds.push_back(id);
        // An identifier without a valid box gives -1 on all four sides: the zone keeps its place
        // in the list, and a comparison with a worked box fails instead of reading through null.
        const BroadphaseRect* box = broadphase->IsBoxValid(id) ? broadphase->GetBox(id) : nullptr;
        out.boxes.push_back(box ? *box : BroadphaseRect{-1, -1, -1, -1});
    }
    // The boxes were copied by value above, so the result outlives the broadphase.
    broadphase->Destroy();
    return out;
}

// Equality without a tolerance works because the worked edges are small whole numbers, which a
// float holds exactly.
void MfTestExpectBox(const BroadphaseRect& box, const BroadphaseRect& want) {
    EXPECT_EQ(box.minX, want.minX);
    EXPECT_EQ(box.minY, want.minY);
    EXPECT_EQ(box.maxX, want.maxX);
    EXPECT_EQ(box.maxY, want.maxY);
}

// Zones stored before their spatial index are placed from the origin of the
// map rectangle: vertices of 48 units, identifiers from 1.
TEST(MfOldTerrainZones, OldZonesEnterTheBroadphaseFromTheMapOrigin) {
    for (const uint32_t version : {11u, 14u, 15u, 16u}) {
        MapPackTestFile file = MfTestZonesFile(version, "rect -1000 500 1000 2500\n", "zonearea 7 2 0 0 1 1\n");
        ASSERT_TRUE(file);
        // Confirms that the file holds the old version before it is filtered; with a current chunk
        // the box checks would say nothing about the conversion.
        ASSERT_EQ(file->GetChunkVersion(MapZone::ZONE_CHUNK_FOURCC), version);
        const MfTestZoneBoxes got = MfTestBoxes(MfTestFilter(file));
        ASSERT_EQ(got.boxes.size(), 2u) << version;
        EXPECT_EQ(got.broadIds, (std::vector<uint16_t>{1, 2}));
        // One above the highest identifier, so two zones give 3.
        EXPECT_EQ(got.maxBroadId, 3u);
        // The rectangle 2 3 4 5 times 48 is 96 144 192 240; added to the origin (-1000, 500) that
        // makes -904 644 -808 740.
        MfTestExpectBox(got.boxes[0], {-904, 644, -808, 740});
        // The rectangle 0 0 1 1 starts on the origin itself and ends 48 units further, at -952 and
        // 548.
        MfTestExpectBox(got.boxes[1], {-1000, 500, -952, 548});
    }
}

// Without "parm" the origin is (0, 0), with an Error line.
TEST(MfOldTerrainZones, WithoutParametersTheOriginIsZero) {
    MapPackTestFile file = MfTestZonesFile(16, "", "");
    const MfTestZoneBoxes got = MfTestBoxes(MfTestFilter(file));
    ASSERT_EQ(got.boxes.size(), 1u);
    // The same rectangle 2 3 4 5 times 48, with nothing added.
    MfTestExpectBox(got.boxes[0], {96, 144, 192, 240});
}

// A version 15 chunk of zones with these vertex rectangles.
MapPackTestFile MfTestZonesV15(const std::vector<std::array<int32_t, 4>>& rects) {
    NPackFile::CRecordHeap heap(64u << 20);
    // The root is filled through the version 16 struct but stored as version 15, so both versions
    // must agree on where zoneArray lies.
    auto* root = static_cast<PackMapZonesV16Rec*>(heap.Alloc(sizeof(PackMapZonesV16Rec)));
    auto* zones = static_cast<PackMapZone*>(heap.Alloc(unsigned(rects.size() * sizeof(PackMapZone))));
    for (size_t i = 0; i < rects.size(); ++i)
        std::memcpy(zones[i].vertRect, rects[i].data(), sizeof(zones[i].vertRect));
    root->zoneArray.Set(zones, uint32_t(rects.size()));
    return MfTestFileWith(MapZone::ZONE_CHUNK_FOURCC, 15, g_mfZoneVersions[15].rootType, root);
}

// Zones the broadphase cannot take refuse the chunk instead of asserting
// in it: an inverted vertex rectangle, more zones than 16-bit identifiers.
TEST(MfOldTerrainZones, ZonesTheBroadphaseCannotTakeRefuseTheChunk) {
    // Only the second rectangle is inverted, its minimum x of 4 lying above its maximum of 2: one
    // bad zone is enough to lose the whole chunk.
    const std::vector<std::array<int32_t, 4>> inverted = {{0, 0, 2, 2}, {4, 0, 2, 1}};
    EXPECT_EQ(MfTestFilter(MfTestZonesV15(inverted))->GetChunkVersion(MapZone::ZONE_CHUNK_FOURCC), UINT32_MAX);
    // 0xFFFF zones numbered from 1 would need a maxBroadId of 0x10000, one more than 16 bits can
    // hold.
    const std::vector<std::array<int32_t, 4>> tooMany(0xFFFF, {0, 0, 1, 1});
    EXPECT_EQ(MfTestFilter(MfTestZonesV15(tooMany))->GetChunkVersion(MapZone::ZONE_CHUNK_FOURCC), UINT32_MAX);
    // The largest count that fits: identifiers 1 to 0xFFFE and a maxBroadId of 0xFFFF.
    const std::vector<std::array<int32_t, 4>> most(0xFFFE, {0, 0, 1, 1});
    MapPackTestFile file = MfTestZonesV15(most);
    EXPECT_EQ(MfTestFilter(file)->GetChunkVersion(MapZone::ZONE_CHUNK_FOURCC), MapZone::ZONE_CHUNK_VERSION);
}

// What each version's step gives the layers and models: from version 16,
// and from each later version with a step.
TEST(MfOldTerrainZones, LayersAndModelsEndWithTheirVersionsColourRangesAndHeightOffsets) {
    // The file's text gives ranges 0.1 to 0.8 and offsets 3 4 and 5 6. Height offsets survive from
    // version 17 and are 128 before it; the first three colour ranges survive from 18 and the
    // fourth from 20, with fixed defaults before that.
    const struct {
        uint32_t version;
        float hsl[4][2];
        uint8_t zOffsets[2];     // of the model
        uint8_t subOffsets[2];   // of the sub-model
    } cases[] = {
        {16, {{0, 0}, {0, 0}, {0.5f, 0.5f}, {1, 1}}, {128, 128}, {128, 128}},
        {17, {{0, 0}, {0, 0}, {0.5f, 0.5f}, {1, 1}}, {3, 4}, {5, 6}},
        {18, {{0.1f, 0.2f}, {0.3f, 0.4f}, {0.5f, 0.6f}, {1, 1}}, {3, 4}, {5, 6}},
        {19, {{0.1f, 0.2f}, {0.3f, 0.4f}, {0.5f, 0.6f}, {1, 1}}, {3, 4}, {5, 6}},
        {20, {{0.1f, 0.2f}, {0.3f, 0.4f}, {0.5f, 0.6f}, {0.7f, 0.8f}}, {3, 4}, {5, 6}},
    };
    for (const auto& c : cases) {
        MapPackTestFile file = MfTestZonesFile(c.version, "rect -1000 500 1000 2500\n", "");
        TMfTestLock<PackMapZones> zones(MfTestFilter(file), MapZone::ZONE_CHUNK_FOURCC, MapZone::ZONE_CHUNK_VERSION,
                                        g_packMapZonesDef);
        ASSERT_TRUE(zones.Get()) << c.version;
        ASSERT_EQ(zones->zoneDefArray.Count(), 1u);
        const auto& layers = zones->zoneDefArray.Data()[0].layerDefArray;
        ASSERT_EQ(layers.Count(), 1u);
        const PackMapZoneLayerDef& layer = layers.Data()[0];
        for (unsigned i = 0; i < 4; ++i) {
            EXPECT_FLOAT_EQ(layer.hslRanges[i][0], c.hsl[i][0]) << c.version << " range " << i;
            EXPECT_FLOAT_EQ(layer.hslRanges[i][1], c.hsl[i][1]) << c.version << " range " << i;
        }
        ASSERT_EQ(layer.modelArray.Count(), 1u);
        const PackMapZoneModel& model = layer.modelArray.Data()[0];
        EXPECT_EQ(model.zOffsets[0], c.zOffsets[0]) << c.version;
        EXPECT_EQ(model.zOffsets[1], c.zOffsets[1]) << c.version;
        // The sub-model hangs on the layer by its own pointer, outside modelArray, so its offsets
        // need their own check.
        ASSERT_TRUE(layer.subModel.Get());
        EXPECT_EQ(layer.subModel.Get()->zOffsets[0], c.subOffsets[0]) << c.version;
        EXPECT_EQ(layer.subModel.Get()->zOffsets[1], c.subOffsets[1]) << c.version;
        EXPECT_EQ(MapPackTestText(model.filename), u"Plants/a.cvmdl2");
    }
}

// Map 15's ground cover from the oldest layout loads into the zone context
// with the zone at its place.
TEST(MfOldTerrainZones, Map15ZonesFromTheOldestLayoutLoadIntoTheZoneContext) {
    MapPackTestFile newest = MfTestMap15("");
    MapPackTestFile old = MfTestMap15("oldterrain zon2 11\n");
    ASSERT_TRUE(newest && old);
    IPackFile* filtered = MfTestFilter(old);
    ASSERT_EQ(filtered->GetChunkVersion(MapZone::ZONE_CHUNK_FOURCC), MapZone::ZONE_CHUNK_VERSION);
    const MfTestZoneBoxes want = MfTestBoxes(newest.get()), got = MfTestBoxes(filtered);
    ASSERT_EQ(got.boxes.size(), want.boxes.size());
    // Two empty lists would also match in size, so at least one zone is needed for the comparison
    // to mean anything.
    ASSERT_FALSE(got.boxes.empty());
    EXPECT_EQ(got.broadIds, want.broadIds);
    EXPECT_EQ(got.maxBroadId, want.maxBroadId);
    for (size_t i = 0; i < got.boxes.size(); ++i)
        MfTestExpectBox(got.boxes[i], want.boxes[i]);

    CZnTestMap map;
    const MapModuleCreateParams params = {};
    // Declared after map, so the context is destroyed first, while the map it was created with
    // still exists.
    std::unique_ptr<MapZone::CIZoneContext> context(
        static_cast<MapZone::CIZoneContext*>(MapZone::ZoneContextCreate(map.Get(), &params, filtered)));
    ASSERT_TRUE(context);
    EXPECT_EQ(context->GetZoneCount(), uint32_t(want.boxes.size()));
    EXPECT_TRUE(context->FindZone(1));
}

}  // namespace
