/*
 * Drives a prop context through whole load-and-advance sequences and compares its window, loaded
 * models, fades, cache, identifier table and queries with values written out or recomputed in the
 * tests. The usual path is to fill a chunk description, load it through the fixture, advance the
 * map to a view position, and then read the result through the context's getters and the fixture's
 * lookups by guid. Order matters: a changed load level shows in the window only after the next
 * advance, and cached models are counted down by advances. Where a test runs a table of cases, a
 * new chunk is loaded for each case, so props start again from their initial state.
 */
#include "Engine/Map/Prop/PrTestUtil.h"

#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

namespace MapPropNs {
namespace {

using PrContextTest = CPrTest;

// A row of props 1,000 apart along x; the window of the view at x holds
// those whose 200-unit squares overlap x +- distance.
TEST_F(PrContextTest, WindowLoadsThePropsItOverlapsAndMovesOnlyPastTheThreshold) {
    // Guids 100 to 110 stand at x = -5000 to 5000. With the window at 0 it spans -3072 to 3072, so
    // the props at -3000 and 3000 still count, since their squares reach in to 2900, while those
    // at 4000 start at 3900 and stay out: guids 102 to 108 are loaded.
    PrTestChunk chunk;
    for (uint64_t i = 0; i < 11; ++i)
        chunk.props.push_back(Box(100 + i, -5000.0f + 1000.0f * float(i), 0.0f));
    CPropContext* context = Load(chunk);
    ASSERT_NE(context, nullptr);
    context->SetLoadLevel(1);  // distance 3072
    struct Move {
        float x;
        bool moves;
    };
    // The offsets are measured from where the window last settled, not from the previous view.
    // After settling at 0, a view at 121 leaves it there and 122 moves it; 2600 is only 100 from
    // 2500, so it is ignored too.
    const Move moves[] = {{0.0f, true}, {121.0f, false}, {0.0f, false}, {122.0f, true}, {2500.0f, true},
                          {2600.0f, false}, {-4000.0f, true}};
    // The position a new context's window has before any view was taken. An odd value like this
    // cannot be mistaken for a view position used in the table.
    float windowX = 11.11f;
    for (const Move& move : moves) {
        m_map->Advance({move.x, 0.0f, 0.0f});
        if (move.moves)
            windowX = move.x;
        EXPECT_FLOAT_EQ(context->GetWindow().position.x, windowX) << move.x;
        std::set<uint64_t> expected;
        for (uint64_t i = 0; i < 11; ++i) {
            const float px = -5000.0f + 1000.0f * float(i);
            // Strict comparisons: a square that only touches the window's edge is not expected. At
            // windowX = 2500 the window starts at -572, so the prop at 0 is in and the one at
            // -1000, ending at -900, is out.
            if (px + 100.0f > windowX - 3072.0f && px - 100.0f < windowX + 3072.0f)
                expected.insert(100 + i);
        }
        EXPECT_EQ(Loaded(), expected) << move.x;
        const std::vector<CPropWorld*>& candidates = context->GetCandidates();
        // The candidates are pointers, so the order checked here is by address, not by guid or
        // position.
        EXPECT_TRUE(std::is_sorted(candidates.begin(), candidates.end())) << move.x;
        std::set<uint64_t> candidateGuids;
        for (const CPropWorld* prop : candidates)
            candidateGuids.insert(prop->GetGuid());
        EXPECT_EQ(candidateGuids, expected) << move.x;
        // The set above swallows duplicates; comparing the sizes as well proves that no prop is
        // listed twice.
        EXPECT_EQ(candidates.size(), expected.size()) << move.x;
    }
}

// The limit itself counts as outside: a view at 21504 leaves the window at its initial 11.11,
// while one unit less is accepted and moves it.
TEST_F(PrContextTest, ViewFarOutsideTheMapChangesNothing) {
    PrTestChunk chunk;
    chunk.props.push_back(Box(1, 0.0f, 0.0f));
    CPropContext* context = Load(chunk);
    ASSERT_NE(context, nullptr);
    // The map is (-6144, 6144) square; the margin is 15360.
    m_map->Advance({6144.0f + 15360.0f, 0.0f, 0.0f});
    EXPECT_TRUE(Loaded().empty());
    EXPECT_FLOAT_EQ(context->GetWindow().position.x, 11.11f);
    m_map->Advance({6144.0f + 15359.0f, 0.0f, 0.0f});
    EXPECT_FLOAT_EQ(context->GetWindow().position.x, 6144.0f + 15359.0f);
}

// Fading: a step of dt, capped by what remains, from 0 (a new prop's -1
// clamps) to 1; a prop out of range fades out at once.
TEST_F(PrContextTest, FadeSequences) {
    struct Case {
        const char* what;
        // Distance from the eye along x: the eye stands at -6144 and the prop at x - 6144, which
        // keeps even the 15100 case on the map.
        float x;
        uint32_t flags;
        float lod2;
        float scale;
        float fades[3];  // after advances of 0.4 each
    };
    // The first advance only brings -1 up to 0, so 0.4 shows after the second. An own LOD distance
    // is multiplied by the prop's scale: 50 at scale 2 gives 100, which 110 exceeds. The 20000
    // case is hidden at 15100 although its own distance would reach further, and the always
    // visible prop is at 1 from the first advance.
    const Case cases[] = {
        {"near", 1000.0f, 0, 0.0f, 1.0f, {0.0f, 0.4f, 0.8f}},
        {"between the thresholds keeps its start", 14800.0f, 0, 0.0f, 1.0f, {-1.0f, -1.0f, -1.0f}},
        {"beyond the fade-out distance", 15100.0f, 0, 0.0f, 1.0f, {0.0f, 0.0f, 0.0f}},
        {"own LOD 100, inside", 90.0f, PROP_FLAG_OWN_LOD | PROP_FLAG_LOD_DISTANCES, 100.0f, 1.0f, {0.0f, 0.4f, 0.8f}},
        {"own LOD 100, outside", 110.0f, PROP_FLAG_OWN_LOD | PROP_FLAG_LOD_DISTANCES, 50.0f, 2.0f, {0.0f, 0.0f, 0.0f}},
        {"own LOD 20000 uses the 2D thresholds", 15100.0f, PROP_FLAG_OWN_LOD | PROP_FLAG_LOD_DISTANCES, 20000.0f,
         1.0f, {0.0f, 0.0f, 0.0f}},
        {"always visible", 14000.0f, PROP_FLAG_ALWAYS_VISIBLE, 0.0f, 1.0f, {1.0f, 1.0f, 1.0f}},
    };
    for (const Case& c : cases) {
        PrTestChunk chunk;
        PrTestProp prop = Box(7, c.x - 6144.0f, 0.0f);
        prop.flags = c.flags;
        prop.lod2 = c.lod2;
        prop.scale = c.scale;
        chunk.props.push_back(prop);
        CPropContext* context = Load(chunk);
        ASSERT_NE(context, nullptr);
        const Vec3 eye = {-6144.0f, 0.0f, 0.0f};
        for (float expected : c.fades) {
            m_map->Advance(eye, 0.4f);
            EXPECT_NEAR(Prop(7)->GetFade(), expected, 1e-5f) << c.what;
        }
        // The three outcomes are told apart by the last expected fade: exactly 0 must carry the
        // faded-out state, above 0 must have reached the model as its alpha, and -1, a fade that
        // never started, has neither check.
        if (c.fades[2] == 0.0f) {
            EXPECT_TRUE(Prop(7)->GetState() & PROP_STATE_FADED_OUT) << c.what;
        } else if (c.fades[2] > 0.0f) {
            EXPECT_NEAR(static_cast<NModel::CModel*>(Prop(7)->GetLoadedModel())->m_alpha, c.fades[2], 1e-5f) << c.what;
        }
    }
}

TEST_F(PrContextTest, FadeReachesOneInOneTimeUnitAndStops) {
    PrTestChunk chunk;
    chunk.props.push_back(Box(3, 500.0f, 0.0f));
    ASSERT_NE(Load(chunk), nullptr);
    m_map->Advance({0, 0, 0}, 0.25f);  // -1 clamps to 0
    // Four steps of 0.25 lead from 0 to 1; the fifth value repeats 1 to show that a further
    // advance does not overshoot.
    for (float expected : {0.25f, 0.5f, 0.75f, 1.0f, 1.0f}) {
        m_map->Advance({0, 0, 0}, 0.25f);
        EXPECT_FLOAT_EQ(Prop(3)->GetFade(), expected);
    }
    EXPECT_FALSE(Prop(3)->GetState() & (PROP_STATE_FADING_IN | PROP_STATE_FADING_OUT));
}

// A prop that leaves the window gives its model to the cache; coming back
// takes the same model; not taken again, it goes after 900 advances.
TEST_F(PrContextTest, CacheSequence) {
    CPropContext* context = LoadOneBox();
    ASSERT_NE(context, nullptr);
    IModel* model = Prop(1)->GetLoadedModel();
    ASSERT_NE(model, nullptr);
    // Counted while the prop holds its model, so the same number later means the model is still
    // alive in the cache, and one less means it was really released.
    const uint32_t models = NModel::ModelGetCount();
    m_map->Advance({5000, 0, 0});
    EXPECT_EQ(Prop(1)->GetLoadedModel(), nullptr);
    EXPECT_EQ(context->GetCachedModelCount(), 1u);
    m_map->Advance({0, 0, 0});
    // Compares the pointer, so a freshly created model with the same look would not pass.
    EXPECT_EQ(Prop(1)->GetLoadedModel(), model);
    EXPECT_EQ(context->GetCachedModelCount(), 0u);
    m_map->Advance({5000, 0, 0});  // the first of the 900
    // With the advance that cached the model this makes 899, one short of the limit, so the model
    // must still be there. The single advance after the checks is the 900th and releases it.
    for (int i = 0; i < 898; ++i)
        m_map->Advance({5000, 0, 0});
    EXPECT_EQ(context->GetCachedModelCount(), 1u);
    EXPECT_EQ(NModel::ModelGetCount(), models);
    m_map->Advance({5000, 0, 0});
    EXPECT_EQ(context->GetCachedModelCount(), 0u);
    EXPECT_EQ(NModel::ModelGetCount(), models - 1);
}

TEST_F(PrContextTest, CacheOffReleasesAtOnce) {
    CPropContext* context = LoadOneBox();
    ASSERT_NE(context, nullptr);
    context->SetModelCache(false);
    // Taken after the cache is switched off but before the prop leaves the window, so the drop by
    // one belongs to the advance that follows.
    const uint32_t models = NModel::ModelGetCount();
    m_map->Advance({5000, 0, 0});
    EXPECT_EQ(context->GetCachedModelCount(), 0u);
    EXPECT_EQ(NModel::ModelGetCount(), models - 1);
}

// Props of one appearance share cached models wherever they stand; any
// field of the appearance makes another.
TEST_F(PrContextTest, AppearanceHashDecidesWhoTakesACachedModel) {
    struct Case {
        const char* what;
        void (*change)(PrTestProp*);
        bool shared;
    };
    // The shared rows change only placement or a flag bit that the hash ignores. The permutation
    // row sets bit 40, so a hash that took only the low 32 bits would wrongly share the model.
    const Case cases[] = {
        {"same look elsewhere", [](PrTestProp* p) { p->rotation = {0, 0, 1}; p->scale = 2.0f; }, true},
        {"flags outside the look", [](PrTestProp* p) { p->flags = 0x40; }, true},
        {"colour", [](PrTestProp* p) { p->color[2] = 7; }, false},
        {"permutation", [](PrTestProp* p) { p->permutation = 1ull << 40; }, false},
        {"flag 0x1000", [](PrTestProp* p) { p->flags = 0x1000; }, false},
        {"constant", [](PrTestProp* p) { p->constants.push_back({5, {1, 2, 3, 4}, 0}); }, false},
        {"blit texture", [](PrTestProp* p) { p->blitTextures.push_back(u"Textures/missing.tex"); }, false},
    };
    for (const Case& c : cases) {
        PrTestChunk chunk;
        chunk.props.push_back(Box(1, 0.0f, 0.0f));
        PrTestProp other = Box(2, 5000.0f, 0.0f);
        c.change(&other);
        chunk.props.push_back(other);
        CPropContext* context = Load(chunk);
        ASSERT_NE(context, nullptr);
        context->SetLoadLevel(1);
        m_map->Advance({0, 0, 0});
        IModel* first = Prop(1)->GetLoadedModel();
        // This stop leaves both props outside the window: it ends at -1928, while prop 1 begins at
        // -100. The first model is therefore in the cache before the view goes to 5000, where the
        // window starts at 1928 and only prop 2 enters.
        m_map->Advance({-5000, 0, 0});
        m_map->Advance({5000, 0, 0});
        // Comparing addresses is sound for the unshared rows as well: the first model still waits
        // in the cache after so few advances, so a new model cannot have been given its address.
        EXPECT_EQ(Prop(2)->GetLoadedModel() == first, c.shared) << c.what;
        uint32_t h1 = PROP_APPEARANCE_SEED, h2 = PROP_APPEARANCE_SEED;
        Prop(1)->AppearanceHash(&h1);
        Prop(2)->AppearanceHash(&h2);
        EXPECT_EQ(h1 == h2, c.shared) << c.what;
    }
}

// Rebuilds the hash by hand, feeding the same bytes in the same order. The hash is chained, so
// swapping two feeds or changing a width gives another value and splits or merges the appearances
// that share cached models.
TEST_F(PrContextTest, AppearanceHashFeedsTheLookInOrder) {
    PrTestChunk chunk;
    PrTestProp prop = Box(1, 0.0f, 0.0f);
    prop.color[0] = 9;
    // Bit 0x40 is set on the prop but missing from the flags fed below, which checks that it is
    // masked out before hashing.
    prop.flags = 0x11814 | 0x40;
    prop.permutation = 0x1122334455667788ull;
    prop.constants.push_back({0xABCD, {1.0f, 2.0f, 3.0f, 4.0f}, 2});
    chunk.props.push_back(prop);
    ASSERT_NE(Load(chunk), nullptr);
    uint32_t expected = PROP_APPEARANCE_SEED;
    const auto feed = [&expected](const void* bytes, unsigned count) {
        expected = HashBytesContinue(expected, bytes, count);
    };
    const uint32_t zero = 0;
    for (int i = 0; i < 5; ++i)
        feed(&zero, 4);
    const float values[4] = {1.0f, 2.0f, 3.0f, 4.0f};
    const uint32_t token = 0xABCD, submodel = 2, flags = 0x11814;
    // A constant is fed as its four values first, then its token, then its submodel, unlike the
    // order in which the test record lists them.
    feed(values, 16);
    feed(&token, 4);
    feed(&submodel, 4);
    feed(prop.color, 4);
    feed(PR_TEST_BOX_FILE, sizeof(PR_TEST_BOX_FILE));
    feed(&flags, 4);
    // The 64-bit permutation goes in as two 32-bit words, low half first: 0x1122334455667788 feeds
    // 0x55667788 and then 0x11223344.
    const uint32_t low = 0x55667788, high = 0x11223344;
    feed(&low, 4);
    feed(&high, 4);
    uint32_t got = PROP_APPEARANCE_SEED;
    Prop(1)->AppearanceHash(&got);
    EXPECT_EQ(got, expected);
}

// The by-identifier table: the records' count raised to nextBroadId, at
// most 65,536; props whose identifiers lie outside it are left out with an
// Error line.
TEST_F(PrContextTest, ImportSizesTheIdentifierTableAndLeavesOutPropsPastIt) {
    struct Case {
        const char* what;
        uint32_t nextBroadId;
        uint32_t ownId;  // the third prop's stored identifier
        uint32_t tableSize;
        uint32_t propCount;
        bool errors;
    };
    // A table of size n holds identifiers up to n - 1, so identifier 3 does not fit a table of 3,
    // while 65535 takes the last slot of the largest one. In that last row no prop is lost, yet an
    // Error line is still expected. 0xFFFF + 1 has its low 16 bits all zero, which makes it the
    // identifier 0 row.
    const Case cases[] = {
        {"identifiers given out", PR_TEST_NEXT_ID, PR_TEST_NEXT_ID, 4, 3, false},
        {"a larger next identifier", 40, 30, 40, 3, false},
        {"an identifier past the table", 3, 3, 3, 2, true},
        {"identifier 0", PR_TEST_NEXT_ID, 0xFFFFu + 1, 3, 2, true},
        {"a next identifier past 16 bits", 1u << 20, 65535, 65536, 3, true},
    };
    for (const Case& c : cases) {
        PrTestChunk chunk;
        chunk.nextBroadId = c.nextBroadId;
        chunk.props.push_back(Box(1, 0, 0));
        PrTestProp animated = Box(2, 300, 0);
        animated.kind = PR_TEST_ANIMATED;
        animated.animSequence = 0x1234;
        chunk.props.push_back(animated);
        PrTestProp group = Box(3, 600, 0);
        group.kind = PR_TEST_GROUP;
        group.broadId = c.ownId;
        // The members do not add to the prop count: with this group imported the context has 3
        // props, not 5.
        group.members = {{31, {700, 0, 0}}, {32, {800, 0, 0}}};
        chunk.props.push_back(group);
        // Created before the load, so that the lines logged during the import are caught.
        CLogCatcher log;
        CPropContext* context = Load(chunk);
        ASSERT_NE(context, nullptr) << c.what;
        EXPECT_EQ(context->GetBroadPropCount(), c.tableSize) << c.what;
        EXPECT_EQ(context->GetPropCount(), c.propCount) << c.what;
        // Slot 0 stays empty in all the rows, including the one that asks for identifier 0.
        EXPECT_EQ(context->GetBroadProp(0), nullptr) << c.what;
        EXPECT_EQ(!log.Texts(LOG_SEVERITY_ERROR).empty(), c.errors) << c.what;
        EXPECT_EQ(Prop(2)->GetAnimSequence(), 0x1234u) << c.what;
        EXPECT_EQ(Prop(3) != nullptr, c.propCount == 3) << c.what;
        uint32_t filled = 0;
        for (uint32_t id = 0; id < context->GetBroadPropCount(); ++id)
            filled += context->GetBroadProp(id) != nullptr;
        // One filled slot per counted prop: a prop that was left out must not remain in the table,
        // and an imported one must be reachable by its identifier.
        EXPECT_EQ(filled, c.propCount) << c.what;
    }
}

TEST_F(PrContextTest, RecordFlagsDropBitFiveAndTheHighBits) {
    // The mask that results is 0xFFFDF, the low 20 bits without 0x20. The single-bit rows test the
    // two dropped places, 0x20 and 0x100000, and 0x8001 shows that kept bits pass unchanged.
    const uint32_t cases[][2] = {{0xFFFFFFFFu, 0xFFFDFu}, {0x20u, 0u}, {0x100000u, 0u}, {0x8001u, 0x8001u}};
    for (const auto& c : cases) {
        PrTestChunk chunk;
        chunk.props.push_back(Box(1, 0, 0));
        chunk.props[0].flags = c[0];
        ASSERT_NE(Load(chunk), nullptr);
        EXPECT_EQ(Prop(1)->GetFlags(), c[1]) << std::hex << c[0];
    }
}

// Without a pack file or without the chunk the context is empty; a chunk
// that is there but cannot be read at its version fails the load.
TEST_F(PrContextTest, MissingChunkGivesAnEmptyContextAndAnUnreadableOneFails) {
    for (bool withFile : {false, true}) {
        CPropContext* empty =
            m_map->LoadFile(withFile ? PackFileCreateEmpty(MapFileType(MAP_TYPE_CLIENT, 0)) : nullptr);
        ASSERT_NE(empty, nullptr) << withFile;
        EXPECT_EQ(empty->GetPropCount(), 0u);
        EXPECT_EQ(empty->GetNextProp(nullptr), nullptr);
        // Advancing must work with no props at all, since an empty context still takes part in the
        // map's advances.
        m_map->Advance({0, 0, 0});
        EXPECT_EQ(empty->GetCandidates().size(), 0u);
    }
    IPackFile* file = PackFileCreateEmpty(MapFileType(MAP_TYPE_CLIENT, 0));
    PackMapProp root{};
    ASSERT_TRUE(file->WriteChunk(PROP_CHUNK_FOURCC, PROP_CHUNK_VERSION - 1, g_packMapPropDef, &root));
    // Calls the creating function directly, because a null context is the expected result here;
    // the test then releases the file itself.
    EXPECT_EQ(PropContextCreate(&m_map->m_map, nullptr, file), nullptr);
    file->Release();
}

// Prefetching passes a zero time step; the view record's flag stops it;
// ahead runs five passes, each one cache countdown.
TEST_F(PrContextTest, PrefetchViewAndAhead) {
    PrTestChunk chunk;
    chunk.props.push_back(Box(1, 2000, 0));
    CPropContext* context = Load(chunk);
    ASSERT_NE(context, nullptr);
    MapPrefetchView view{};
    view.eye = {0, 0, 0};
    // The window's radius is not simply the far distance: 10000 gives 5000 here, and 1000 gives
    // 900 further down.
    view.farDistance = 10000.0f;
    view.flag = 1;
    context->PrefetchView(view);
    EXPECT_TRUE(Loaded().empty());
    view.flag = 0;
    context->PrefetchView(view);
    EXPECT_EQ(Loaded(), std::set<uint64_t>{1});
    EXPECT_FLOAT_EQ(context->GetWindow().radius, 5000.0f);
    EXPECT_FLOAT_EQ(Prop(1)->GetFade(), 0.0f);  // -1 clamped by a step of 0
    // The flag stays set for the second half on purpose: it stops the plain prefetch, but the
    // ahead variant must still move the window.
    view.flag = 1;
    view.eye = {0, 3000, 0};
    view.farDistance = 1000.0f;
    context->PrefetchAhead(view);
    EXPECT_FLOAT_EQ(context->GetWindow().radius, 900.0f);
    EXPECT_TRUE(Loaded().empty());
    // Five countdown steps are far fewer than 900, so the model given up by the move is still
    // cached.
    EXPECT_EQ(context->GetCachedModelCount(), 1u);
}

TEST_F(PrContextTest, LoadLevelZeroEmptiesTheWindow) {
    PrTestChunk chunk;
    chunk.props.push_back(Box(1, 0, 0));
    CPropContext* context = Load(chunk);
    ASSERT_NE(context, nullptr);
    m_map->Advance({0, 0, 0});
    EXPECT_EQ(Loaded(), std::set<uint64_t>{1});
    context->SetLoadLevel(0);
    // The view does not move, so the emptied window comes from the changed radius alone; the
    // movement threshold must not hold such a change back.
    m_map->Advance({0, 0, 0});
    EXPECT_FLOAT_EQ(context->GetWindow().radius, 0.0f);
    EXPECT_TRUE(Loaded().empty());
    context->SetLoadLevel(1);
    m_map->Advance({0, 0, 0});
    EXPECT_EQ(Loaded(), std::set<uint64_t>{1});
}

// Rectangle queries against a brute-force overlap of the clamped
// rectangle with the props' own rectangles.
TEST_F(PrContextTest, FindPropsInRect) {
    PrTestChunk chunk;
    for (uint64_t i = 0; i < 25; ++i) {
        // A 5 by 5 grid: i % 5 picks the column and the whole-number division i / 5 the row. The
        // half sizes cycle through 100, 150 and 200, so a test that used one fixed size would miss
        // some overlaps.
        chunk.props.push_back(Box(i + 1, -4000.0f + 2000.0f * float(i % 5), -4000.0f + 2000.0f * float(i / 5)));
        chunk.props.back().halfSize = 100.0f + 50.0f * float(i % 3);
    }
    // A box that no prop owns is passed over.
    chunk.nextBroadId = 40;
    // Identifier 30 lies inside the table of 40 but has no prop, and its box overlaps the queries
    // that cover any area, so the lookup of a null entry is really exercised.
    chunk.extraBoxes.push_back({30, {-10000, -10000, 10000, 10000}});
    CPropContext* context = Load(chunk);
    ASSERT_NE(context, nullptr);
    const MapRect b = {-3000.0f, -5000.0f, 5000.0f, 3000.0f};
    // The first rectangle is cut down to b and leaves 16 of the 25 props. The small one near 1950
    // finds only guid 19, at (2000, 2000). The last three end up empty: two collapse to zero width
    // when clamped, and one has its x edges reversed.
    const MapRect as[] = {{-10000, -10000, 10000, 10000}, {-2100, -2100, 2100, 2100}, {1950, 1950, 1960, 1960},
                          {6000, 0, 9000, 100}, {-100, -100, -200, 200}, {-4100, -4100, -3900, -3900}};
    for (const MapRect& a : as) {
        const MapRect clamped = {std::clamp(a.x0, b.x0, b.x1), std::clamp(a.y0, b.y0, b.y1),
                                 std::clamp(a.x1, b.x0, b.x1), std::clamp(a.y1, b.y0, b.y1)};
        std::set<uint64_t> expected;
        for (const PrTestProp& prop : chunk.props) {
            const MapRect r = PrTestPropRect(prop);
            if (clamped.x0 < clamped.x1 && clamped.y0 < clamped.y1 && r.x0 < clamped.x1 && clamped.x0 < r.x1 &&
                r.y0 < clamped.y1 && clamped.y0 < r.y1)
                expected.insert(prop.guid);
        }
        TFArray<IProp*> found;
        context->FindPropsInRect(a, b, &found);
        std::set<uint64_t> got;
        for (IProp* prop : found)
            got.insert(prop->GetGuid(0));
        EXPECT_EQ(got, expected) << a.x0 << " " << a.y0 << " " << a.x1 << " " << a.y1;
        // Checks the raw count, since a prop reported twice would vanish in the set.
        EXPECT_EQ(found.Count(), expected.size());
    }
}

// The nearest hit among the window's props, as each model's own ray test
// answers it; hidden props and props outside the window are not traced.
TEST_F(PrContextTest, TraceRayAnswersTheNearestModelHit) {
    PrTestChunk chunk;
    for (uint64_t i = 0; i < 4; ++i)
        chunk.props.push_back(Box(i + 1, 400.0f * float(i), 0.0f));
    chunk.props.push_back(Box(9, 9000.0f, 0.0f));
    CPropContext* context = Load(chunk);
    ASSERT_NE(context, nullptr);
    context->SetLoadLevel(1);
    m_map->Advance({0, 0, 0});
    NModel::ModelTestAdvanceFiles();
    struct Ray {
        Vec3 start, end;
        // Guid of the prop to disable while this ray is traced; 0 hides none.
        uint64_t hidden;
    };
    // The second ray runs backwards, so nearest must mean nearest to the start and not the lowest
    // x or the first prop. The last one crosses only the place of prop 9, which is outside the
    // window, and must answer nothing.
    const Ray rays[] = {{{-1000, 0, 0}, {2000, 0, 0}, 0},  {{2000, 10, 0}, {-1000, 10, 0}, 0},
                        {{-1000, 0, 0}, {2000, 0, 0}, 1},  {{400, -500, 0}, {400, 500, 0}, 0},
                        {{-1000, 500, 0}, {2000, 500, 0}, 0}, {{8000, 0, 0}, {10000, 0, 0}, 0}};
    for (const Ray& ray : rays) {
        if (ray.hidden)
            Prop(ray.hidden)->SetEnabled(false);
        uint64_t expected = 0;
        float nearest = 1e9f;
        // Only guids 1 to 4 are asked; prop 9 is left out because a hit on it would be wrong for
        // any of these rays.
        for (uint64_t i = 1; i <= 4; ++i) {
            float d = 0;
            uint32_t member = 0;
            const IModel* model = Prop(i)->GetLoadedModel();
            if (i != ray.hidden && model && model->IntersectRay(ray.start, ray.end, 0.0f, &d, nullptr, &member) &&
                d < nearest) {
                nearest = d;
                expected = i;
            }
        }
        float distance = 1e9f;
        uint32_t member = 0;
        IProp* hit = context->TraceRay(ray.start, ray.end, &distance, &member);
        EXPECT_EQ(hit ? hit->GetGuid(0) : 0, expected);
        // On a miss only the null result is checked; the distance is not compared.
        if (expected) {
            EXPECT_FLOAT_EQ(distance, nearest);
        }
        // The rays share one context, so the hidden prop is enabled again before the next ray.
        if (ray.hidden)
            Prop(ray.hidden)->SetEnabled(true);
    }
}

}  // namespace
}  // namespace MapPropNs
