// The description's ground-cover lines and chunk "zon2" read back: the
// definitions with their layers, models and pages, raw and run-length zones
// (decoded by the zone reader), the ground data of the placed codes in
// placement order, and the broadphase's boxes.

#include "Apps/MapPack/MapPack.h"
#include "Apps/MapPack/MapPackTestUtil.h"
#include "Apps/ToolFiles.h"

#include "Engine/Map/Zones/ZnApi.h"
#include "Engine/Map/Zones/ZnCode.h"
#include "Engine/Map/Zones/ZnContext.h"
#include "Engine/Map/Zones/ZnContextTestUtil.h"
#include "Engine/Map/Zones/ZnZone.h"
#include "Services/Broadphase/Broadphase.h"
#include "Services/File3/File.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {


// Parses one ground-cover description, writes it as a map file and compares the locked zone chunk
// with the parsed description, field by field and through the engine's zone reader and broadphase.
// The fixture does the parsing, opening and locking, so its tests start from the same chunk root.
// The remaining tests stand apart: bad lines against their messages, zones at the 16-bit limits,
// and map 15's grass from stored codes to grown tufts. The fixture tests repeat this text's
// numbers as literals, so a changed rectangle, step or code must be changed there too.
const char* const kMapPackZoneTestText =
    "type mapc\n"
    "rect -6144 -6144 6144 6144\n"
    "terrain 4 4 15\n"
    "zonedef 5 Zones/Meadow.zdef\n"
    "zonelayer 0 4 0x8F 0.5 1.5 1000 3000 Materials/Grass.amat\n"
    "zonelayerset rot 0 10 0 20 0 360\n"
    "zonelayerset hsl 0.2 0.3 0.4 0.6 0.5 0.7 0.8 1\n"
    "zonelayerset size 5 4 3 2\n"
    "zonelayerset probability 0.75\n"
    "zonelayerset jitter 250\n"
    "zonelayerset noise 9\n"
    "zonemodel 150211 0.5 0x10 10 200 0.1 0.2 0.3\n"
    "zonemodel Models/Flower.modl 0.5 0x200 128 128\n"
    "zonesubmodel Models/Stone.modl 0.25 0x4\n"
    "zonepage 2 3 17 0x11 2\n"
    "zonedef 6\n"
    "zonelayer 1 0 0 1 1 500 2000\n"
    // North of the valley floor, on the rising hills.
    "zonearea 5 33 100 170 140 200 rle collide\n"
    "zonefill 0x10 3\n"
    "zonedisc 0x11 -400 2600 200\n"
    "zonearea 6 1 0 0 4 3\n"
    "zonefill 0x10 2\n";

SMapPackDesc MapPackZoneTestDesc() {
    return MapPackTestParse(kMapPackZoneTestText);
}

// Each case breaks one rule of a statement: a statement before its owner, a missing or surplus
// word, or a value out of range. Owners are checked before words are read, so "zonemodel M 1 0 0
// 0" with no layer reports the missing layer although its words are complete. The earlier lines of
// a case must be valid, or their fault would be named instead.
TEST(MapPackZoneParse, NamesTheFaultOfABadGroundCoverLine) {
    // Shared by two cases: six numbers leave the fade range one short, and type 256 does not fit
    // its byte. A ninth word gets a message of its own, as it is found after the material has been
    // read.
    const std::string layer = "zonelayer is a type, a tiling, flags, a scale range, a fade range and a material";
    const MapPackTestFaultCase cases[] = {
        {"zonedef x\n", "zonedef is a token and a source file"},
        {"zonelayer 0 1 0 1 1 10 20\n", "zonelayer follows its zonedef"},
        {"zonedef 1\nzonelayer 0 1 0 1 1 10\n", layer},
        {"zonedef 1\nzonelayer 256 1 0 1 1 10 20\n", layer},
        {"zonedef 1\nzonelayer 0 1 0 1 1 10 20 M 9\n", "zonelayer has words past its material"},
        {"zonedef 1\nzonelayerset noise 1\n", "zonelayerset follows its zonelayer"},
        {"zonedef 1\nzonelayer 0 1 0 1 1 10 20\nzonelayerset rot 1 2 3\n",
         "zonelayerset is rot, hsl, size, probability, jitter or noise with its values"},
        {"zonedef 1\nzonelayer 0 1 0 1 1 10 20\nzonelayerset tilt 1\n",
         "zonelayerset is rot, hsl, size, probability, jitter or noise with its values"},
        {"zonedef 1\nzonemodel M 1 0 0 0\n", "zonemodel follows its zonelayer"},
        {"zonedef 1\nzonelayer 0 1 0 1 1 10 20\nzonemodel M 1 0 0\n",
         "zonemodel is a file, a probability, flags, a height offset range and hsl offsets"},
        {"zonedef 1\nzonelayer 0 1 0 1 1 10 20\nzonemodel M 1 0 0 0 1 2\n",
         "zonemodel is a file, a probability, flags, a height offset range and hsl offsets"},
        {"zonedef 1\nzonelayer 0 1 0 1 1 10 20\nzonesubmodel M 1 0 5\n",
         "zonesubmodel is a file, a probability, flags and a height offset range"},
        {"zonepage 0 0 0 1\n", "zonepage follows its zonedef"},
        {"zonedef 1\nzonepage 0 0 0 1 0\n", "zonepage is a chunk, a seed, a code and a step"},
        {"zonedef 1\nzonepage 0.5 0 0 1\n", "zonepage is a chunk, a seed, a code and a step"},
        {"zonearea 1 0 0 0 4\n", "zonearea is a definition, a seed and a vertex rectangle"},
        {"zonearea 1 0 4 0 4 4\n", "a zone's rectangle has its minimum below its maximum"},
        {"zonearea 1 0 0 0 4 4 packed\n", "zonearea's options are rle and collide"},
        {"zonefill 1\n", "zonefill follows its zonearea"},
        {"zonearea 1 0 0 0 4 4\nzonefill 1 0\n", "zonefill is a code and a step"},
        {"zonedisc 1 0 0 5\n", "zonedisc follows its zonearea"},
        {"zonearea 1 0 0 0 4 4\nzonedisc 1 0 0\n", "zonedisc is a code, a world point and a radius"},
    };
    MapPackTestExpectFaults("type mapc\n", cases);
}

// Holds the zone chunk locked for the length of a test, because m_root points into it. The two
// counts are asserted here so that the tests can index definitions and zones 0 and 1 without
// checking again.
class MapPackZoneWriteTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_desc = MapPackZoneTestDesc();
        m_file = MapPackTestOpen(m_desc);
        ASSERT_TRUE(m_file);
        m_root = static_cast<const PackMapZones*>(PackFileLockChunkChecked(
            m_file.get(), MapZone::ZONE_CHUNK_FOURCC, MapZone::ZONE_CHUNK_VERSION, g_packMapZonesDef));
        ASSERT_NE(m_root, nullptr);
        ASSERT_EQ(m_root->zoneDefArray.Count(), 2u);
        ASSERT_EQ(m_root->zoneArray.Count(), 2u);
    }
    // Runs even when an assertion in SetUp has failed. A null m_root then means that nothing was
    // locked, which also covers a file that did not open.
    void TearDown() override {
        if (m_root)
            m_file->UnlockChunk(MapZone::ZONE_CHUNK_FOURCC);
    }

    // Kept beside the file because the tests take their expected codes, rectangle and terrain
    // heights from it.
    SMapPackDesc m_desc;
    MapPackTestFile m_file;
    const PackMapZones* m_root = nullptr;
};

// Most fields are read through a unary plus, which hands the macro a promoted copy instead of a
// reference into the chunk and makes bytes print as numbers.
TEST_F(MapPackZoneWriteTest, StoresTheDefinitionsLayersModelsAndPages) {
    const PackMapZoneDef* meadow = &m_root->zoneDefArray.Data()[0];
    EXPECT_EQ(+meadow->token, 5u);
    EXPECT_EQ(MapPackTestText(meadow->defFilename), u"Zones/Meadow.zdef");
    ASSERT_EQ(meadow->layerDefArray.Count(), 1u);
    const PackMapZoneLayerDef* layer = &meadow->layerDefArray.Data()[0];
    EXPECT_EQ(+layer->type, 0);
    EXPECT_EQ(+layer->tiling, 4);
    EXPECT_EQ(+layer->height, 5);
    EXPECT_EQ(+layer->sortGroup, 2);
    EXPECT_EQ(+layer->scaleRange[1], 1.5f);
    EXPECT_EQ(+layer->probability, 0.75f);
    EXPECT_EQ(+layer->fadeRange[0], 1000.0f);
    // The six rot values are stored as minimum and maximum pairs for x, y and z: 0 10, 0 20, 0
    // 360. Index [1][1] is thus the y maximum, 20. In the same way hslRanges[3][0] is the alpha
    // minimum, the seventh of the eight hsl values.
    EXPECT_EQ(+layer->rotRange[1][1], 20.0f);
    EXPECT_EQ(+layer->hslRanges[3][0], 0.8f);
    EXPECT_EQ(+layer->instanceScaleJitter, 250.0f);
    EXPECT_EQ(+layer->noise, 9);
    EXPECT_EQ(+layer->layerFlags, 0x8Fu);
    EXPECT_EQ(MapPackTestText(layer->materialname), u"Materials/Grass.amat");
    ASSERT_EQ(layer->modelArray.Count(), 2u);
    const PackMapZoneModel* grass = &layer->modelArray.Data()[0];
    EXPECT_EQ(MapPackTestText(grass->filename), MapPackTestIdPath(150211));
    EXPECT_EQ(+grass->probability, 0.5f);
    EXPECT_EQ(+grass->flags, 0x10u);
    EXPECT_EQ(+grass->hslOffset[2], 0.3f);
    EXPECT_EQ(+grass->zOffsets[0], 10);
    EXPECT_EQ(+grass->zOffsets[1], 200);
    ASSERT_TRUE(layer->subModel);
    EXPECT_EQ(MapPackTestText(layer->subModel->filename), u"Models/Stone.modl");
    EXPECT_EQ(layer->subModel->flags, 0x4u);
    // The zonesubmodel line gives no height offsets, so the description's default of 128 has to
    // reach the file.
    EXPECT_EQ(layer->subModel->zOffsets[0], 128);
    ASSERT_TRUE(meadow->pageTable);
    ASSERT_EQ(meadow->pageTable->pageArray.Count(), 1u);
    const PackMapZonePage* page = &meadow->pageTable->pageArray.Data()[0];
    EXPECT_EQ(+page->chunkCoord[0], 2);
    EXPECT_EQ(+page->chunkCoord[1], 3);
    EXPECT_EQ(+page->seed, 17);
    // A page has 32 by 32 cells, stored row by row. With step 2 the code falls on even rows and
    // even columns: cell 66 is row 2, column 2 and is set, while cell 1 (column 1) and cell 32
    // (row 1) stay 0.
    ASSERT_EQ(page->flags.Count(), 1024u);
    const uint8_t* cells = page->flags.Data();
    EXPECT_EQ(cells[0], 0x11);
    EXPECT_EQ(cells[1], 0);
    EXPECT_EQ(cells[32], 0);
    EXPECT_EQ(cells[66], 0x11);
    const PackMapZoneDef* plain = &m_root->zoneDefArray.Data()[1];
    EXPECT_EQ(+plain->token, 6u);
    // Parts left out of the description are stored as null pointers, not as empty strings or
    // tables. Definition 6 names no source file and has no page, and its layer has neither
    // sub-model nor material.
    EXPECT_FALSE(plain->defFilename);
    EXPECT_FALSE(plain->pageTable);
    EXPECT_FALSE(plain->layerDefArray.Data()[0].subModel);
    EXPECT_FALSE(plain->layerDefArray.Data()[0].materialname);
}

TEST_F(MapPackZoneWriteTest, StoresRawAndRunLengthCodesThatDecodeToTheDescription) {
    const PackMapZone* coded = &m_root->zoneArray.Data()[0];
    EXPECT_EQ(+coded->defToken, 5u);
    EXPECT_EQ(+coded->seed, 33);
    EXPECT_EQ(+coded->vertRect[2], 140);
    EXPECT_EQ(+coded->broadId, 1);
    // One entry for each of the zone's rows, 200 - 170 = 30. It gives the place in the run data
    // where that row starts, so a row can be decoded without those before it.
    ASSERT_EQ(coded->encodeData.Count(), 30u);
    const std::vector<uint8_t>& codes = m_desc.zones.zones[0].codes;
    // Makes sure that the disc reached the zone. It is laid over the fill, so rows crossing it mix
    // 0x11 with 0x10 and 0 and give the decoder runs of differing codes and lengths.
    EXPECT_NE(std::count(codes.begin(), codes.end(), 0x11), 0);
    EXPECT_LT(coded->flags.Count(), codes.size()) << "runs, not cells";
    for (uint32_t y = 0; y < 30; ++y) {
        const PackMapZoneEncodingData stored = coded->encodeData.Data()[y];
        std::vector<uint8_t> row(40);
        ASSERT_TRUE(MapZone::ZnCodeDecodeRow(coded->flags.Data(), coded->flags.Count(), {stored.index, stored.offset},
                                             0, 40, row.data()));
        EXPECT_EQ(row, std::vector<uint8_t>(codes.begin() + y * 40, codes.begin() + (y + 1) * 40)) << y;
    }
    const PackMapZone* raw = &m_root->zoneArray.Data()[1];
    EXPECT_EQ(+raw->broadId, 2);
    EXPECT_EQ(+raw->zoneFlags, 0u);
    EXPECT_EQ(raw->encodeData.Count(), 0u);
    EXPECT_EQ(raw->collideData.Count(), 0u);
    EXPECT_EQ(raw->offsetData.Count(), 0u);
    // Four columns by three rows filled with step 2 from the corner: rows 0 and 2 carry the code
    // in columns 0 and 2, and row 1 stays empty. Without rle the bytes are stored as they stand,
    // with no row entries.
    const std::vector<uint8_t> expected = {0x10, 0, 0x10, 0, 0, 0, 0, 0, 0x10, 0, 0x10, 0};
    ASSERT_EQ(raw->flags.Count(), expected.size());
    EXPECT_EQ(std::vector<uint8_t>(raw->flags.Data(), raw->flags.Data() + expected.size()), expected);
    // Zones are numbered from 1 in the order of the description, and the stored maximum is one
    // past the last id: two zones give 3.
    EXPECT_EQ(+m_root->maxBroadId, 3);
}

// The entries go chunk by chunk (rows of chunks, then vertex rows and
// columns inside each chunk), one per placed code.
TEST_F(MapPackZoneWriteTest, StoresTheGroundOfEveryPlacedCodeInPlacementOrder) {
    const PackMapZone* zone = &m_root->zoneArray.Data()[0];
    EXPECT_EQ(+zone->zoneFlags, 0x2u);
    const SMapPackZone& given = m_desc.zones.zones[0];
    // Vertices 100 to 140 and 170 to 200: chunk columns 3 and 4, rows 5 and 6.
    ASSERT_EQ(zone->offsetData.Count(), 4u);
    // Counts the entries consumed so far and runs on across chunks, so it is also the start that
    // the next chunk's offset must hold.
    uint32_t entry = 0;
    for (int32_t cy = 5; cy < 7; ++cy) {
        for (int32_t cx = 3; cx < 5; ++cx) {
            // An offset is the number of placed codes in the chunks before it. The step 3 fill
            // puts 10 by 8 codes in the first chunk, where the whole disc lies as well, so the
            // second start is 80 plus the vertices the disc adds. The third comes 4 by 8 = 32
            // later and the fourth another 10 by 2 = 20.
            const uint16_t start = zone->offsetData.Data()[(cy - 5) * 2 + (cx - 3)];
            EXPECT_EQ(start, entry) << cx << ", " << cy;
            for (int32_t y = std::max(170, 32 * cy); y < std::min(200, 32 * cy + 32); ++y) {
                for (int32_t x = std::max(100, 32 * cx); x < std::min(140, 32 * cx + 32); ++x) {
                    // An empty vertex has no ground entry, so it must not advance the count; one
                    // step too many would shift all later comparisons.
                    if (!given.codes[size_t(y - 170) * 40 + size_t(x - 100)])
                        continue;
                    ASSERT_LT(entry, zone->collideData.Count());
                    const PackMapZoneCollideData ground = zone->collideData.Data()[entry++];
                    // Even vertices lie on the terrain's vertices (96 units, rows from the north).
                    if (x % 2 == 0 && y % 2 == 0) {
                        // The map is 12288 units or 128 terrain tiles a side, and its rows count
                        // down from the north edge. Zone vertex (100, 170) is therefore terrain
                        // column 50, row 128 - 85 = 43.
                        EXPECT_EQ(ground.zPos, MapPackTerrainHeight(m_desc, x / 2, 128 - y / 2)) << x << ", " << y;
                    }
                    // The hills rise to the north: the ground's normal leans south.
                    EXPECT_LT(ground.normalY, 0.0f) << x << ", " << y;
                    // A sum below 1 leaves a unit normal some upward part, so the ground is not
                    // vertical.
                    EXPECT_LT(ground.normalX * ground.normalX + ground.normalY * ground.normalY, 1.0f);
                }
            }
        }
    }
    // Catches surplus entries after the last placed code, which the loop would not visit.
    EXPECT_EQ(entry, zone->collideData.Count());
}

// The zone reader takes both zones and decodes every row, whole or cut, to
// the description's codes.
TEST_F(MapPackZoneWriteTest, TheZoneReaderDecodesTheWrittenCodes) {
    const MathRect bounds = {m_desc.rect[0], m_desc.rect[1], m_desc.rect[2], m_desc.rect[3]};
    for (uint32_t z = 0; z < 2; ++z) {
        SCOPED_TRACE(z);
        const SMapPackZone& given = m_desc.zones.zones[z];
        MapZone::CIZone zone(nullptr);
        ASSERT_TRUE(MapZone::ZoneLoad(&zone, &m_root->zoneArray.Data()[z], bounds));
        EXPECT_EQ(zone.flags, given.collide ? uint32_t(MapZone::ZONE_FLAG_COLLIDE_DATA) : 0u);
        const uint32_t width = zone.Width();
        ASSERT_EQ(size_t(width) * zone.Height(), given.codes.size());
        // The whole row, a cut that begins and ends inside it, and its last cell alone. For width
        // 40 these are 0 to 40, 13 to 39 and 39 to 40; the later two make the decoder begin
        // partway along the row.
        const uint32_t cuts[][2] = {{0, width}, {width / 3, width - 1}, {width - 1, width}};
        for (uint32_t y = 0; y < zone.Height(); ++y) {
            for (const auto& cut : cuts) {
                // Filled with a code the description does not use, so a cell the decoder leaves
                // unwritten shows up as a difference.
                std::vector<uint8_t> row(cut[1] - cut[0], 0xEE);
                ASSERT_TRUE(MapZone::DecodeRow(zone, y, cut[0], cut[1], row.data())) << y;
                EXPECT_EQ(row, std::vector<uint8_t>(given.codes.begin() + y * width + cut[0],
                                                    given.codes.begin() + y * width + cut[1]))
                    << "row " << y << " from " << cut[0];
            }
        }
    }
}

TEST_F(MapPackZoneWriteTest, FindsEachZoneByItsWorldRectangle) {
    const NPackFile::TPackArray<uint8_t>* blob = &m_root->broadPhase.broadphaseData;
    IBroadphase* broadphase = BroadphaseCreateStaticFromData(blob->Count(), blob->Data());
    const struct {
        uint32_t id;
        BroadphaseRect box;
    } boxes[] = {
        {1, {-6144 + 4800, -6144 + 8160, -6144 + 6720, -6144 + 9600}},
        {2, {-6144, -6144, -6144 + 192, -6144 + 144}},
    };
    for (const auto& expected : boxes) {
        const BroadphaseRect* box = broadphase->GetBox(expected.id);
        ASSERT_NE(box, nullptr) << expected.id;
        EXPECT_EQ(+box->minX, expected.box.minX) << expected.id;
        EXPECT_EQ(+box->minY, expected.box.minY) << expected.id;
        EXPECT_EQ(+box->maxX, expected.box.maxX) << expected.id;
        EXPECT_EQ(+box->maxY, expected.box.maxY) << expected.id;
    }
    // Destroyed before TearDown unlocks the chunk that its data came from.
    broadphase->Destroy();
}

// A zone whose runs or ground entries pass their 16-bit indices is refused
// with the chunk named, never written cut short.
TEST(MapPackZoneWrite, RefusesAZoneItsIndicesCannotHold) {
    const struct {
        const char* name;
        uint32_t side;
        bool runLength;
        bool collide;
        bool refused;
    } cases[] = {
        {"runs of one cell: rows start past pair 65,535", 300, true, false, true},
        {"90,000 ground entries", 300, false, true, true},
        {"the same codes raw", 300, false, false, false},
        {"65,536 ground entries", 256, false, true, false},
    };
    for (const auto& c : cases) {
        SMapPackDesc desc = MapPackTestClientMap();
        SMapPackZone zone;
        zone.vertRect[2] = int32_t(c.side);
        zone.vertRect[3] = int32_t(c.side);
        zone.runLength = c.runLength;
        zone.collide = c.collide;
        // Fills the vector by hand, since no zonearea line sizes it to the rectangle. The codes
        // alternate, so no two neighbours in a row match and each run is one cell long. None is 0,
        // so each vertex also needs a ground entry.
        for (uint32_t i = 0; i < c.side * c.side; ++i)
            zone.codes.push_back(uint8_t(0x10 + (i & 1)));
        desc.zones.zones.push_back(zone);
        std::string error;
        IPackFile* file = MapPackOpen(desc, &error);
        EXPECT_EQ(file == nullptr, c.refused) << c.name;
        if (file)
            file->Release();
        else
            EXPECT_NE(error.find("chunk 'zon2' cannot be written"), std::string::npos) << c.name << ": " << error;
    }
}

// Map 15's ground cover: one grass layer grown over a disc 150 units behind
// the start point, every vertex within 260 units of it coded and none
// outside.
TEST(MapPackZoneWrite, Map15GrowsGrassRoundItsStartPoint) {
    const SMapPackDesc desc = MapPackTestMap15();
    ASSERT_EQ(desc.zones.defs.size(), 1u);
    ASSERT_EQ(desc.zones.zones.size(), 1u);
    MapPackTestFile file = MapPackTestOpen(desc);
    ASSERT_TRUE(file);
    const auto* root = static_cast<const PackMapZones*>(PackFileLockChunkChecked(
        file.get(), MapZone::ZONE_CHUNK_FOURCC, MapZone::ZONE_CHUNK_VERSION, g_packMapZonesDef));
    ASSERT_NE(root, nullptr);
    MapZone::CIZone zone(nullptr);
    ASSERT_TRUE(MapZone::ZoneLoad(&zone, root->zoneArray.Data(), {-6144, -6144, 6144, 6144}));
    EXPECT_EQ(zone.defToken, root->zoneDefArray.Data()[0].token);
    uint32_t grown = 0;
    for (uint32_t y = 0; y < zone.Height(); ++y) {
        std::vector<uint8_t> row(zone.Width());
        ASSERT_TRUE(MapZone::DecodeRow(zone, y, 0, zone.Width(), row.data()));
        for (uint32_t x = 0; x < zone.Width(); ++x) {
            const Vec2 at = MapZone::VertexPosition(zone, zone.m_vertRect.x0 + int32_t(x), zone.m_vertRect.y0 + int32_t(y));
            // The disc's centre is (-150, 0), so adding 150 gives the distance from it. The edge
            // counts as inside, as it does in zonedisc.
            const float dx = at.x + 150.0f;
            EXPECT_EQ(row[x] != 0, dx * dx + at.y * at.y <= 260.0f * 260.0f) << at.x << ", " << at.y;
            grown += row[x] == 0x11;
        }
    }
    // A disc of radius 260 covers about 92 vertices at 48 units apart. The floor of 80 catches a
    // rectangle too small to hold the disc, which the comparison vertex by vertex would let pass.
    EXPECT_GT(grown, 80u);
    file->UnlockChunk(MapZone::ZONE_CHUNK_FOURCC);
}

// The zone module grows map 15's grass: tufts of the demonstration set
// round a point behind the start point, none further than the disc's edge
// plus a cell's jitter and fill pattern, at scales of the layer's range,
// in the chunks of the ring round the start point.
TEST(MapPackZoneWrite, Map15sZoneContextGrowsTuftsRoundTheStartPoint) {
    MapPackTestFile file = MapPackTestOpen(MapPackTestMap15());
    ASSERT_TRUE(file);
    CZnTestMap map;
    const MapModuleCreateParams params = {};
    // Declared after the file and the test map, so the module is destroyed before either of them.
    std::unique_ptr<IMapModule> module(MapZone::ZoneContextCreate(map.Get(), &params, file.get()));
    auto* context = static_cast<MapZone::CIZoneContext*>(module.get());
    ASSERT_NE(context, nullptr);
    context->DisableModels();
    TFArray<MapZone::PlacementInstance> out;
    context->CollectPlacements(out, {}, MapZone::ZONE_COLLECT_ONLY_GROUND_COVER);
    EXPECT_GT(out.Count(), 80u);
    const std::u16string tuft = MapPackTestIdPath(150210);
    for (unsigned i = 0; i < out.Count(); ++i) {
        const MapZone::PlacementInstance& instance = out[i];
        ASSERT_NE(instance.file, nullptr);
        EXPECT_EQ(std::u16string(instance.file), tuft);
        EXPECT_LT(std::hypot(instance.position.x + 150.0f, instance.position.y), 260.0f + 48.0f + 100.0f);
        EXPECT_GE(instance.scale, 0.5f);
        EXPECT_LE(instance.scale, 0.75f);
    }
    TFArray<MapZone::PlacementInstance> singles;
    context->CollectPlacements(singles, {}, MapZone::ZONE_COLLECT_NO_GROUND_COVER);
    EXPECT_EQ(singles.Count(), 0u) << "the grass is all tiled fills";
    // The zone's vertices 112 to 144 lie in the map's chunks 3 and 4 both
    // ways: the ring round the start point grows one model in each.
    context->Advance(0.0f, {0.0f, 0.0f, 0.0f}, {}, 30000.0f, 0);
    uint32_t models = 0;
    for (const MapZone::ZoneChunk& grown : context->GetRing().GetChunks()) {
        for (size_t i = 0; i < grown.m_models.size(); ++i) {
            EXPECT_TRUE(grown.chunkX == 3 || grown.chunkX == 4) << grown.chunkX;
            EXPECT_TRUE(grown.chunkY == 3 || grown.chunkY == 4) << grown.chunkY;
            ++models;
        }
    }
    EXPECT_EQ(models, 4u);
}

}  // namespace
