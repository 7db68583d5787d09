/*
 * Tests the zone context from loading to growing models, using small chunks built in memory. The
 * fixture's Create writes a chunk into a pack file, creates the context through ZoneContextCreate
 * and switches real models off. The tests then look at the zone table, the ring's window, the
 * collected placements, the grown chunk models and the prefetch progress. Expected placements come
 * from Reference, which calls PlaceZone directly. Stripping and creation without a chunk are
 * tested on pack files of their own.
 */
#include "Engine/Map/Zones/ZnContext.h"

#include "Engine/Map/Zones/ZnContextTestUtil.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

namespace {

using MapZone::CIZoneContext;
using MapZone::PlacementInstance;

// A definition of one fill layer (token 2) and one single layer.
ZnTestDefinition ZnContextTestDefinition() {
    ZnTestDefinition definition;
    definition.token = 2;
    ZnTestLayer single;
    single.models[0].file = u"Plants/Rock.cvmdl2";
    definition.layers = {ZnTestLayer{}, single};
    // Set after the list assignment, which would otherwise overwrite it. Layer 0 is the fill
    // layer, layer 1 the single one with its own model file.
    definition.layers[0].tiling = 2;
    return definition;
}

class ZnContextTest : public ::testing::Test {
protected:
    // Returns null when the context cannot be created, so callers assert on the result first. The
    // file is released right after creation; the tests go on using the context without it.
    std::unique_ptr<CIZoneContext> Create(const ZnTestChunk& chunk) {
        IPackFile* file = ZnTestPackFile(chunk);
        const MapModuleCreateParams params = {};
        auto* module = MapZone::ZoneContextCreate(m_map.Get(), &params, file);
        file->Release();
        auto context = std::unique_ptr<CIZoneContext>(static_cast<CIZoneContext*>(module));
        if (context)
            context->DisableModels();
        return context;
    }

    // The zone's instances as placement gives them, chunk by chunk.
    std::vector<PlacementInstance> Reference(CIZoneContext& context, const MapZone::CIZone& zone, uint16_t flag,
                                             bool wanted) {
        // Uses the context's own definitions and quality, since other values could give other
        // instances. Rows, columns, groups and instances are visited in the same order as in
        // CollectPlacements, which lets the test compare entry by entry.
        MapZone::CZnMapGround ground(m_map.Get());
        const MapZone::ZnPlaceSource source = {&ground, &context.GetDefinitions(), context.GetQuality()};
        std::vector<PlacementInstance> out;
        for (uint32_t y = zone.m_chunkRect.y0; y < zone.m_chunkRect.y1; ++y) {
            for (uint32_t x = zone.m_chunkRect.x0; x < zone.m_chunkRect.x1; ++x) {
                MapZone::PlacementResult result;
                MapZone::PlaceZone(zone, int32_t(x), int32_t(y), source, &result);
                for (const MapZone::PlacementGroup& group : result)
                    if (bool(group.flags & flag) == wanted)
                        for (unsigned i = 0; i < group.instances.Count(); ++i)
                            out.push_back(group.instances[i]);
            }
        }
        return out;
    }

    // The context keeps a pointer to this map. Contexts are locals of the test bodies and so are
    // destroyed before the fixture and its map.
    CZnTestMap m_map;
};

TEST_F(ZnContextTest, LoadsTheZonesInOrderWithIdentifiersFromOne) {
    ZnTestChunk chunk;
    chunk.definitions = {ZnContextTestDefinition()};
    chunk.zones = {ZnTestZoneFilled({0, 0, 40, 40}, 0x11), ZnTestZoneFilled({64, 64, 80, 70}, 0x21)};
    chunk.zones[1].defToken = 0;
    auto context = Create(chunk);
    ASSERT_TRUE(context);
    ASSERT_EQ(context->GetZoneCount(), 2u);
    // Null starts the walk, and the last zone's successor is null again.
    MapZone::CIZone* first = context->NextZone(nullptr);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->id, 1u);
    MapZone::CIZone* second = context->NextZone(first);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->id, 2u);
    EXPECT_EQ(second->defToken, 1u);  // 0 is stored as 1
    EXPECT_EQ(context->NextZone(second), nullptr);
    EXPECT_EQ(context->FindZone(2), second);
    // With two zones the valid ids are 1 and 2, so 3 and 0 test both ends of the range.
    EXPECT_EQ(context->FindZone(3), nullptr);
    EXPECT_EQ(context->FindZone(0), nullptr);
    EXPECT_EQ(context->GetDefinitions().maxToken, 3u);  // the largest token raised by one
}

TEST_F(ZnContextTest, AZoneWhoseBroadIdIsPastTheTableIsLeftOutWithAnErrorLine) {
    ZnTestChunk chunk;
    chunk.zones = {ZnTestZoneFilled({0, 0, 8, 8}, 0x11), ZnTestZoneFilled({8, 8, 16, 16}, 0x11)};
    chunk.maxBroadId = 2;  // the second zone's id 2 lies past a table of 2
    // Created before the context because the line is logged while loading.
    CLogCatcher log;
    auto context = Create(chunk);
    ASSERT_TRUE(context);
    EXPECT_EQ(context->GetBroadIdCount(), 2u);
    EXPECT_EQ(context->GetZoneCount(), 1u);
    // The message counts zones by record from 0, so zone 1 is the second record, the one with
    // broadphase id 2. A table of 2 has slots 0 and 1.
    EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR, u"Zones: zone 1 has the broadphase id 2 past the table of 2; it is left out"));
}

TEST_F(ZnContextTest, CreationFailsOnlyWhenTheChunkCannotBeUsed) {
    ZnTestChunk bad;
    bad.definitions = {ZnContextTestDefinition()};
    // Two models in one layer whose probabilities add up to 1.6. The definition is refused, which
    // makes the whole creation fail.
    bad.definitions[0].layers[0].models = {ZnTestModel{}, ZnTestModel{}};
    bad.definitions[0].layers[0].models[0].probability = 0.6f;  // 0.6 + 1.0 > 1.001
    EXPECT_FALSE(Create(bad));

    const MapModuleCreateParams params = {};
    // No file at all, and below a file without the zone chunk: both give a working context without
    // ground cover.
    std::unique_ptr<IMapModule> withoutFile(MapZone::ZoneContextCreate(m_map.Get(), &params, nullptr));
    EXPECT_TRUE(withoutFile);
    IPackFile* empty = PackFileCreateEmpty(MapFileType(MAP_TYPE_CLIENT, 0));
    std::unique_ptr<IMapModule> withoutChunk(MapZone::ZoneContextCreate(m_map.Get(), &params, empty));
    empty->Release();
    EXPECT_TRUE(withoutChunk);
}

// A map of any size or no rectangle at all gets a grid without an
// assertion: a huge one larger cells, a broken one none.
TEST_F(ZnContextTest, MapsTooLargeForTheGridOrWithoutARectangleLoadWithoutAssertions) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The first map is 8,000,000 units wide, about 5208 cells of 1536 units. The second fails the
    // finite test, the third is finite but has its maximums below its minimums.
    for (const MathRect& rect : {MathRect{-4.0e6f, -4.0e6f, 4.0e6f, 4.0e6f}, MathRect{nan, 0, 10, 10},
                                 MathRect{10, 10, -10, -10}}) {
        CZnTestMap map(rect);
        // Set up after the map and inside the loop, so the count covers this one context's
        // creation.
        CAssertCatcher asserts;
        const MapModuleCreateParams params = {};
        std::unique_ptr<IMapModule> withoutFile(MapZone::ZoneContextCreate(map.Get(), &params, nullptr));
        EXPECT_TRUE(withoutFile) << rect.x0;
        EXPECT_EQ(asserts.Count(), 0u) << rect.x0 << ": " << (asserts.Count() ? asserts.Texts()[0] : "");
    }
}

TEST_F(ZnContextTest, TheViewIsTheChunkAlignedSquareOfTheRange) {
    struct Case {
        Vec3 position;
        float range;
        MapZone::ZoneChunkRect window;
    };
    // Chunks are 1536 units wide. With range 0, x = 100 rounds to 0 and 1536, one chunk, while x =
    // 1536 rounds to itself both ways and leaves no width. A range of 2000 reaches from -1900 to
    // 2100, which is chunks -2 to 2, the end exclusive.
    const Case cases[] = {
        {{100.0f, 100.0f, 0.0f}, 0.0f, {0, 0, 1, 1}},     // the one chunk round the position
        {{1536.0f, 100.0f, 0.0f}, 0.0f, {}},              // on a chunk border: empty
        {{100.0f, 100.0f, 0.0f}, 2000.0f, {-2, -2, 2, 2}},
        {{0.0f, 0.0f, 0.0f}, 100000.0f, {-4, -4, 4, 4}},  // clipped to the map
    };
    auto context = Create({});
    ASSERT_TRUE(context);
    // One context runs through all cases. Each rectangle differs from the one before, so the
    // shortcut for an unchanged view does not skip a case.
    for (const Case& c : cases) {
        context->Advance(0.0f, c.position, {}, c.range, 0);
        EXPECT_EQ(context->GetRing().GetWindow(), c.window) << c.position.x << " " << c.range;
    }
    context->SetViewDistanceLevel(5);
    // Five steps give 15360 units, so one step is 3072 units, or two chunks.
    EXPECT_EQ(context->GetViewRadius(), 15360.0f);
}

TEST_F(ZnContextTest, CollectPlacementsGathersWhatPlacementGivesPerKind) {
    ZnTestChunk chunk;
    chunk.definitions = {ZnContextTestDefinition()};
    ZnTestZone zone = ZnTestZoneFilled({30, 30, 70, 40}, 0x11);  // spans two chunk columns
    // Every third code is changed and the others keep 0x11, so the zone yields both ground cover
    // and single placements and each case below has something to collect.
    for (size_t i = 0; i < zone.codes.size(); i += 3)
        zone.codes[i] = 0x20;  // singles of layer 1
    chunk.zones = {zone};
    auto context = Create(chunk);
    ASSERT_TRUE(context);
    const MapZone::CIZone& loaded = *context->FindZone(1);
    struct Case {
        uint32_t flags;
        uint16_t groupFlag;  // the groups collected: those with or without it
        bool with;
    };
    const Case cases[] = {{MapZone::ZONE_COLLECT_ONLY_GROUND_COVER, MapZone::PLACE_GROUP_GROUND_COVER, true},
                          {MapZone::ZONE_COLLECT_NO_GROUND_COVER, MapZone::PLACE_GROUP_GROUND_COVER, false},
                          {MapZone::ZONE_COLLECT_COLLIDABLE, MapZone::PLACE_GROUP_COLLIDABLE, true}};
    for (const Case& c : cases) {
        TFArray<PlacementInstance> out;
        // The empty rectangle asks for the whole map, matching Reference, which covers all of the
        // zone's chunks.
        context->CollectPlacements(out, {}, c.flags);
        const std::vector<PlacementInstance> expected = Reference(*context, loaded, c.groupFlag, c.with);
        // Without this check two empty lists would compare equal and the case would prove nothing.
        ASSERT_FALSE(expected.empty());
        ASSERT_EQ(out.Count(), expected.size()) << c.flags;
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(out[unsigned(i)].file, expected[i].file);
            EXPECT_EQ(out[unsigned(i)].position, expected[i].position);
            EXPECT_EQ(out[unsigned(i)].scale, expected[i].scale);
        }
    }
    TFArray<PlacementInstance> outside;  // a rectangle beside the zone
    // The test map starts at -6144, so 4000 to 5000 lies 10144 to 11144 units from its corner:
    // chunks 6 and 7. The zone's last vertex is 70, far before chunk 6, which begins at vertex
    // 192.
    context->CollectPlacements(outside, {4000.0f, 4000.0f, 5000.0f, 5000.0f}, MapZone::ZONE_COLLECT_ONLY_GROUND_COVER);
    EXPECT_EQ(outside.Count(), 0u);
}

TEST_F(ZnContextTest, CollectPlacementsRefusesFlagsThatSelectNeitherOrBoth) {
    ZnTestChunk chunk;
    chunk.zones = {ZnTestZoneFilled({0, 0, 8, 8}, 0x11)};
    auto context = Create(chunk);
    ASSERT_TRUE(context);
    // 0 selects neither side; 5, 6 and 7 combine the ground-cover-only flag with one or both of
    // the flags that exclude ground cover.
    for (uint32_t flags : {0u, 5u, 6u, 7u}) {
        // A fresh catcher per value, so an assertion from an earlier round cannot satisfy a later
        // one.
        CAssertCatcher asserts;
        TFArray<PlacementInstance> out;
        context->CollectPlacements(out, {}, flags);
        EXPECT_EQ(out.Count(), 0u) << flags;
        EXPECT_TRUE(asserts.Saw("noGroundcover != onlyGroundcover")) << flags;
    }
}

TEST_F(ZnContextTest, TheRingGrowsAModelPerGroupOfEveryVisibleZoneChunk) {
    ZnTestChunk chunk;
    chunk.definitions = {ZnContextTestDefinition()};
    // A chunk is 32 vertices wide: 128 to 160 is column 4, and 128 to 192 is rows 4 and 5.
    chunk.zones = {ZnTestZoneFilled({128, 128, 160, 192}, 0x11)};  // map chunks (4, 4) and (4, 5)
    auto context = Create(chunk);
    ASSERT_TRUE(context);
    // A range of 6144 round the origin takes in the whole test map. The window counts chunks from
    // the world origin, but chunkX and chunkY count from the map's corner, so map chunk 4 begins
    // at world 0.
    context->Advance(0.0f, {0.0f, 0.0f, 0.0f}, {}, 6144.0f, 0);
    const MapZone::ZoneChunkRing& ring = context->GetRing();
    uint32_t models = 0;
    for (const MapZone::ZoneChunk& grown : ring.GetChunks()) {
        for (const auto& model : grown.m_models) {
            EXPECT_EQ(model->GetKind(), MapZone::CHUNK_MODEL_KIND_EMPTY);
            EXPECT_EQ(grown.chunkX, 4);
            EXPECT_TRUE(grown.chunkY == 4 || grown.chunkY == 5);
            ++models;
        }
    }
    // Two chunks with one model each: the definition has two layers, but a layer without instances
    // gets no model.
    EXPECT_EQ(models, 2u);
}

TEST_F(ZnContextTest, TheStripProcedureDropsWhatClientMapsDoNotRead) {
    ZnTestChunk chunk;
    chunk.zones = {ZnTestZoneFilled({0, 0, 8, 8}, 0x11)};
    CZnTestWriter writer;
    PackMapZones* root = ZnTestWriteRoot(writer, chunk);
    auto* vertices = static_cast<float(*)[2]>(writer.Heap().Alloc(sizeof(float[2]) * 3));
    // The vertices are attached before the chunk is written, so the source file holds three of
    // them for the strip to keep or drop.
    root->zoneArray.Data()[0].vertices.Set(vertices, 3);
    IPackFile* source = PackFileCreateEmpty(MapFileType(MAP_TYPE_FULL, 0));
    ASSERT_TRUE(source->WriteChunk(MapZone::ZONE_CHUNK_FOURCC, MapZone::ZONE_CHUNK_VERSION,
                                   g_packMapZonesDef, root));
    struct Case {
        uint32_t mapType;
        uint32_t answer;
        int vertexCount;  // -1: no chunk written
    };
    // A full map keeps the vertices, a client map keeps the zone but loses them, and a server map
    // gets no chunk and the answer 0.
    const Case cases[] = {{MAP_TYPE_FULL, 1, 3}, {MAP_TYPE_CLIENT, 1, 0}, {MAP_TYPE_SERVER, 0, -1}};
    for (const Case& c : cases) {
        IPackFile* target = PackFileCreateEmpty(MapFileType(c.mapType, 0));
        EXPECT_EQ(MapZone::ZoneContextStrip(source, target, c.mapType), c.answer);
        const auto* copy = static_cast<const PackMapZones*>(target->LockChunkChecked(
            MapZone::ZONE_CHUNK_FOURCC, MapZone::ZONE_CHUNK_VERSION, g_packMapZonesDef));
        if (c.vertexCount < 0) {
            EXPECT_EQ(copy, nullptr);
        } else {
            ASSERT_TRUE(copy);
            ASSERT_EQ(copy->zoneArray.Count(), 1u);
            EXPECT_EQ(copy->zoneArray.Data()[0].vertices.Count(), uint32_t(c.vertexCount));
            // Unlocked only in this branch, because for the server map the lock gave null.
            target->UnlockChunk(MapZone::ZONE_CHUNK_FOURCC);
        }
        target->Release();
    }
    IPackFile* empty = PackFileCreateEmpty(MapFileType(MAP_TYPE_FULL, 0));
    IPackFile* target = PackFileCreateEmpty(MapFileType(MAP_TYPE_FULL, 0));
    // The answer is 1 here although no chunk exists, so 1 does not by itself mean that a chunk was
    // written.
    EXPECT_EQ(MapZone::ZoneContextStrip(empty, target, MAP_TYPE_FULL), 1u);  // nothing to copy
    empty->Release();
    target->Release();
    source->Release();
}

}  // namespace

namespace {

TEST_F(ZnContextTest, ThePrefetchListsTheGroundCoverRoundTheEyeUntilTheFirstUpdateEndsIt) {
    ZnTestChunk chunk;
    chunk.definitions = {ZnContextTestDefinition()};
    chunk.zones = {ZnTestZoneFilled({128, 128, 136, 136}, 0x11)};  // round the map's middle
    auto context = Create(chunk);
    ASSERT_TRUE(context);
    // Nothing has been requested yet, and an empty prefetch list counts as fully loaded.
    EXPECT_EQ(context->GetLoadProgress(), 1.0f);
    MapPrefetchView far = {};
    far.eye = {5000.0f, 5000.0f, 0.0f};
    // A quarter of 4000 on each side gives 4000 to 6000 on both axes. The zone starts at world 0
    // and covers 8 vertices of 48 units, up to 384, so nothing is collected.
    far.farDistance = 4000.0f;  // a square of 1,000 round the eye misses the zone
    context->PrefetchView(far);
    EXPECT_EQ(context->GetLoadProgress(), 1.0f);
    MapPrefetchView near = far;
    // Now the square runs from -900 to 1100 and includes the zone's chunk.
    near.eye = {100.0f, 100.0f, 0.0f};
    context->PrefetchView(near);
    EXPECT_LT(context->GetLoadProgress(), 1.0f);  // the model files are not there
    context->Advance(0.0f, near.eye, {}, 1000.0f, MapZone::ZONE_ADVANCE_END_PREFETCH);
    // Progress returns to 1 because ending the prefetch empties the list, not because the files
    // have arrived.
    EXPECT_EQ(context->GetLoadProgress(), 1.0f);
}

}  // namespace
