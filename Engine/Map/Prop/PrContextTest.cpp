#include "Engine/Map/Prop/PrTestUtil.h"

#include "Engine/Model/ModelTestUtil.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

namespace {

using namespace MapPropNs;

constexpr char16_t kPrCtxBoxFile[] = u"Props/Box.modl";

class PrContextTest : public NModel::CModelTest {
protected:
    void SetUp() override {
        NModel::CModelTest::SetUp();
        if (!m_device)
            GTEST_SKIP() << "no device";
        Put(kPrCtxBoxFile, PrTestBoxText(50.0f));
        m_map = std::make_unique<CPrTestMap>();
    }
    void TearDown() override {
        m_map.reset();
        NModel::CModelTest::TearDown();
    }

    static PrTestProp Box(uint64_t guid, float x, float y) {
        PrTestProp prop;
        prop.guid = guid;
        prop.filename = kPrCtxBoxFile;
        prop.position = {x, y, 0.0f};
        return prop;
    }
    CPropContext* Load(const PrTestChunk& chunk) {
        CPropContext* context = m_map->Load(chunk);
        EXPECT_NE(context, nullptr);
        return context;
    }
    CPropWorld* Prop(uint64_t guid) { return static_cast<CPropWorld*>(m_map->m_context->FindProp(guid)); }
    // The identifiers of the props that have models.
    std::set<uint64_t> Loaded() {
        std::set<uint64_t> guids;
        for (IProp* p = m_map->m_context->GetNextProp(nullptr); p; p = m_map->m_context->GetNextProp(p))
            if (static_cast<CPropWorld*>(p)->GetLoadedModel())
                guids.insert(static_cast<CPropWorld*>(p)->GetGuid());
        return guids;
    }

    std::unique_ptr<CPrTestMap> m_map;
};

// A row of props 1,000 apart along x; the window of the view at x holds
// those whose 200-unit squares overlap x +- distance.
TEST_F(PrContextTest, WindowLoadsThePropsItOverlapsAndMovesOnlyPastTheThreshold) {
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
    const Move moves[] = {{0.0f, true}, {121.0f, false}, {0.0f, false}, {122.0f, true}, {2500.0f, true},
                          {2600.0f, false}, {-4000.0f, true}};
    float windowX = 11.11f;
    for (const Move& move : moves) {
        m_map->Advance({move.x, 0.0f, 0.0f});
        if (move.moves)
            windowX = move.x;
        EXPECT_FLOAT_EQ(context->GetWindow().position.x, windowX) << move.x;
        std::set<uint64_t> expected;
        for (uint64_t i = 0; i < 11; ++i) {
            const float px = -5000.0f + 1000.0f * float(i);
            if (px + 100.0f > windowX - 3072.0f && px - 100.0f < windowX + 3072.0f)
                expected.insert(100 + i);
        }
        EXPECT_EQ(Loaded(), expected) << move.x;
        EXPECT_EQ(context->GetCandidates().size(), expected.size()) << move.x;
    }
}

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
        float x;
        uint32_t flags;
        float lod2;
        float scale;
        float fades[3];  // after advances of 0.4 each
    };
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
    for (float expected : {0.25f, 0.5f, 0.75f, 1.0f, 1.0f}) {
        m_map->Advance({0, 0, 0}, 0.25f);
        EXPECT_FLOAT_EQ(Prop(3)->GetFade(), expected);
    }
    EXPECT_FALSE(Prop(3)->GetState() & (PROP_STATE_FADING_IN | PROP_STATE_FADING_OUT));
}

// A prop that leaves the window gives its model to the cache; coming back
// takes the same model; not taken again, it goes after 900 advances.
TEST_F(PrContextTest, CacheSequence) {
    PrTestChunk chunk;
    chunk.props.push_back(Box(1, 0.0f, 0.0f));
    CPropContext* context = Load(chunk);
    ASSERT_NE(context, nullptr);
    context->SetLoadLevel(1);
    m_map->Advance({0, 0, 0});
    IModel* model = Prop(1)->GetLoadedModel();
    ASSERT_NE(model, nullptr);
    const uint32_t models = NModel::ModelGetCount();
    m_map->Advance({5000, 0, 0});
    EXPECT_EQ(Prop(1)->GetLoadedModel(), nullptr);
    EXPECT_EQ(context->GetCachedModelCount(), 1u);
    m_map->Advance({0, 0, 0});
    EXPECT_EQ(Prop(1)->GetLoadedModel(), model);
    EXPECT_EQ(context->GetCachedModelCount(), 0u);
    m_map->Advance({5000, 0, 0});  // the first of the 900
    for (int i = 0; i < 898; ++i)
        m_map->Advance({5000, 0, 0});
    EXPECT_EQ(context->GetCachedModelCount(), 1u);
    EXPECT_EQ(NModel::ModelGetCount(), models);
    m_map->Advance({5000, 0, 0});
    EXPECT_EQ(context->GetCachedModelCount(), 0u);
    EXPECT_EQ(NModel::ModelGetCount(), models - 1);
}

TEST_F(PrContextTest, CacheOffReleasesAtOnce) {
    PrTestChunk chunk;
    chunk.props.push_back(Box(1, 0.0f, 0.0f));
    CPropContext* context = Load(chunk);
    ASSERT_NE(context, nullptr);
    context->SetLoadLevel(1);
    m_map->Advance({0, 0, 0});
    context->SetModelCache(false);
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
        m_map->Advance({-5000, 0, 0});
        m_map->Advance({5000, 0, 0});
        EXPECT_EQ(Prop(2)->GetLoadedModel() == first, c.shared) << c.what;
        uint32_t h1 = PROP_APPEARANCE_SEED, h2 = PROP_APPEARANCE_SEED;
        Prop(1)->AppearanceHash(&h1);
        Prop(2)->AppearanceHash(&h2);
        EXPECT_EQ(h1 == h2, c.shared) << c.what;
    }
}

TEST_F(PrContextTest, AppearanceHashFeedsTheLookInOrder) {
    PrTestChunk chunk;
    PrTestProp prop = Box(1, 0.0f, 0.0f);
    prop.color[0] = 9;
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
    feed(values, 16);
    feed(&token, 4);
    feed(&submodel, 4);
    feed(prop.color, 4);
    feed(kPrCtxBoxFile, sizeof(kPrCtxBoxFile));
    feed(&flags, 4);
    const uint32_t low = 0x55667788, high = 0x11223344;
    feed(&low, 4);
    feed(&high, 4);
    uint32_t got = PROP_APPEARANCE_SEED;
    Prop(1)->AppearanceHash(&got);
    EXPECT_EQ(got, expected);
}

}  // namespace
