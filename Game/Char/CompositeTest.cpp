/*
 * Drives composites through creation, piece changes, painting and shut-down, and checks their
 * dirty masks, update states, reference counts and listener calls. The fixture fills a small race
 * record by hand and loads it before the bodies run. A body takes a composite from Create or
 * CreatePlain and steps it by calling Update, by CompositeAdvance for one frame, or by
 * CpsTestRunQueue until the queue is empty. The queue and the scratch creator outlive a test, so
 * bodies release their composites and TearDown resets the rest. Slots are numbered by part type:
 * bit 9 of a mask is the chest piece, bit 11 the helm.
 */
#include "Game/Char/CompositeInt.h"
#include "Game/Char/CompositeDataTestUtil.h"
#include "Game/Char/CompositeTexture.h"
#include "Engine/Gr/GrTexture.h"
#include "Engine/Gr/GrTextureTestUtil.h"
#include "Engine/Model/IModel.h"
#include "Services/JobManager/JobManager.h"
#include "Tests/TestJobManager.h"
#include "Tests/TestWait.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace {

// Data and expectations both go through this conversion, so a name spelled the same in both places
// gives the same token.
uint64_t CpsTestToken(const char* text) {
    return Token64FromStr(text);
}

// One row of the part table in SetUp. The type is also the slot the part fills in a composite. Bit
// n of hideFlags stands for region n up to region 10, so the helm's 1u << 10 is region 10, which
// is painted by hair.
struct CpsTestPart {
    const char* token;
    uint8_t type;
    uint32_t hideFlags;
    uint32_t dyeFlags;  // non-zero: a dye mask for channel 0
};

// One race with skin, a face, a hair style, a helm that hides the hair's
// region, a dyed chest piece and two variants (one lists the helm).
class CompositeTest : public CGrTextureDeviceTest {
protected:
    void SetUp() override {
        CGrTextureDeviceTest::SetUp();
        // Without a device nothing below is started or loaded. TearDown makes the same check, so
        // its shut-down calls run only where the start was reached.
        if (!m_device)
            return;
        TestJobManagerStart();
        m_race = CpsTestToken("testm");
        PackCompositeRaceDataV14* race = m_data.Races(1);
        // The pointer is kept so a test can edit the record after SetUp; the edit is followed by
        // another Load, as in WithoutAModelTextureTheWorkEndsAtOnce.
        m_raceRecord = race;
        race->nameToken = m_race;
        race->skeletonFile.Set(m_data.Text(u"Models/TestSkeleton.modl"));
        m_data.Tokens(&race->faces, {"face0"});
        m_data.Tokens(&race->hairStyles, {"hair0"});
        const CpsTestPart parts[] = {
            {"skinbc", 0, 0, 0},        {"skinbf", 1, 0, 0},        {"skinbh", 2, 0, 0},
            {"skinbl", 3, 0, 0},        {"face0", 5, 0, 0},         {"hair0", 6, 0, 0},
            {"helm1", 11, 1u << 10, 0}, {"chest1", 9, 0, 0x1},
        };
        PackCompositeFileDataV14* fileData = m_data.Parts(race, unsigned(std::size(parts)));
        for (unsigned i = 0; i < std::size(parts); ++i) {
            fileData[i].name = CpsTestToken(parts[i].token);
            fileData[i].type = parts[i].type;
            fileData[i].hideFlags = parts[i].hideFlags;
            fileData[i].dyeFlags = parts[i].dyeFlags;
            fileData[i].meshBase.Set(m_data.Text(u"Models/Part.modl"));
            // chest1 is the one row with dye flags. Its 0x1 means a mask for channel 0, so changes
            // to channels 1 to 3 have no mask to act through.
            if (parts[i].dyeFlags)
                fileData[i].maskDye1.Set(m_data.Text(u"Textures/Dye1.tex"));
        }
        PackCompositeBlitRectSetV14* sets = m_data.BlitSets(1);
        sets->size[0] = sets->size[1] = 1024;
        m_data.Rects(sets, {0}, {{0, 0, 64, 64}});
        PackCompositeVariantV14* variants = m_data.New<PackCompositeVariantV14>(2);
        // v = 0 is guard and v = 1 is plain. Only variants[0] is given components further down, so
        // plain names no pieces of its own.
        for (unsigned v = 0; v < 2; ++v) {
            variants[v].token = CpsTestToken(v ? "plain" : "guard");
            variants[v].boneScaleIndex = 0xFFFFFFFFu;
        }
        auto* components = m_data.New<PackCompositeVariantComponentV14>(2);
        components[0].nameToken = CpsTestToken("helm1");
        components[1].nameToken = CpsTestToken("chest1");
        variants[0].components.Set(components, 2);
        race->variants.Set(variants, 2);
        // Load comes last, once the tables are filled. A fatal failure in SetUp makes gtest skip
        // the body, so no test goes on with a race that did not load.
        ASSERT_TRUE(m_data.Load());
    }
    void TearDown() override {
        if (m_device) {
            // Composites go first, because the shut-down drops the reference of one still working.
            // The scratch creator is global and would otherwise carry a test's replacement into
            // the next test. The base class, set up first, is torn down last.
            CompositeShutdown();
            CompositeSetScratchCreator(nullptr);
            GrTextureDiscardPendingOps();
            JmShutdown();
        }
        CGrTextureDeviceTest::TearDown();
    }

    // The cast gives tests the concrete class, whose fields they read and even overwrite. The
    // caller owns one reference and has to Release it.
    Composite::CComposite* Create(const char* variant, uint32_t flags = 0) {
        return static_cast<Composite::CComposite*>(CompositeCreate(m_race, CpsTestToken(variant), flags, 0, nullptr));
    }
    Composite::CComposite* CreatePlain() {
        CompositeAppearance appearance;
        appearance.m_raceSexToken = m_race;
        // Every colour is set to neutral here, and no item is named, so tests put on chest1 or
        // helm1 themselves through SetItem.
        appearance.m_eyeColor = appearance.m_hairColor = appearance.m_hairColor2 = COMPOSITE_COLOR_NEUTRAL;
        appearance.m_skinColor = appearance.m_skinPatternColor = COMPOSITE_COLOR_NEUTRAL;
        return static_cast<Composite::CComposite*>(CompositeCreateFromAppearance(appearance, 0, nullptr, 0));
    }

    CCpsTestData m_data;
    uint64_t m_race = 0;
    PackCompositeRaceDataV14* m_raceRecord = nullptr;
};

// Frames until the queue is empty, the texture jobs running meanwhile.
::testing::AssertionResult CpsTestRunQueue() {
    // A frame steps the composites by 0.016 seconds, then checks pending texture work, then yields
    // so that worker threads get time to finish jobs. A queue that does not empty shows up only in
    // the returned result, so callers wrap this in ASSERT_TRUE.
    return TestPumpUntil(
        "the composites", [] { return CompositeGetQueue().Count() == 0; },
        [](int) {
            CompositeAdvance(0.016f);
            GrTextureCheckPending();
            std::this_thread::yield();
        });
}

TEST_F(CompositeTest, VariantFillsOneComponentPerType) {
    struct Case {
        uint32_t flags;
        uint64_t helm;
    };
    const Case cases[] = {{0, CpsTestToken("helm1")}, {COMPOSITE_FLAG_NO_HELM, 0}};
    for (const Case& c : cases) {
        // Without sharing, a composite paints its own textures, so both cases start with all types
        // marked and in the waiting state. With sharing, a composite can start with no marks at
        // all, as the next test shows.
        Composite::CComposite* composite = Create("guard", c.flags | COMPOSITE_FLAG_NO_SHARING);
        uint64_t tokens[COMPOSITE_TYPE_COUNT];
        composite->GetComponentTokens(tokens);
        EXPECT_EQ(tokens[COMPOSITE_TYPE_SKIN_CHEST], CpsTestToken("skinbc"));
        EXPECT_EQ(tokens[COMPOSITE_TYPE_SKIN_FEET], CpsTestToken("skinbf"));
        EXPECT_EQ(tokens[COMPOSITE_TYPE_SKIN_HANDS], CpsTestToken("skinbh"));
        EXPECT_EQ(tokens[COMPOSITE_TYPE_SKIN_LEGS], CpsTestToken("skinbl"));
        EXPECT_EQ(tokens[COMPOSITE_TYPE_FACE], CpsTestToken("face0"));
        EXPECT_EQ(tokens[COMPOSITE_TYPE_HAIR], CpsTestToken("hair0"));
        EXPECT_EQ(tokens[9], CpsTestToken("chest1"));
        // The no-helm flag leaves the slot at 0 although guard lists helm1. The flags are streamed
        // so a failure tells which case it was.
        EXPECT_EQ(tokens[COMPOSITE_TYPE_HELM], c.helm) << c.flags;
        EXPECT_EQ(tokens[COMPOSITE_TYPE_BEARD], 0u);
        EXPECT_TRUE(composite->HasVariant());
        EXPECT_EQ(composite->m_componentTexInvalid, COMPOSITE_ALL_TYPES);
        EXPECT_EQ(composite->m_updateState, uint32_t(Composite::COMPOSITE_STATE_WAITING));
        composite->Release();
    }
    // Both composites were released while still waiting, so dropping the last reference must also
    // take an unfinished composite off the queue.
    EXPECT_EQ(CompositeGetQueue().Count(), 0u);
}

TEST_F(CompositeTest, SecondCompositeOfAVariantSharesTheTexturesAndIsDone) {
    Composite::CComposite* first = Create("guard");
    Composite::CComposite* second = Create("guard");
    // Same variant and same flags, so the second composite points at the first one's result
    // textures. It has no marks of its own although the first has not painted yet.
    EXPECT_EQ(second->m_resultColor, first->m_resultColor);
    EXPECT_EQ(second->m_resultNormal, first->m_resultNormal);
    EXPECT_EQ(second->m_componentTexInvalid, 0u);
    // Only its geometry is left to build.
    EXPECT_EQ(second->m_updateState, uint32_t(Composite::COMPOSITE_STATE_GEOMETRY));
    EXPECT_EQ(second->Update(false), uint32_t(COMPOSITE_UPDATE_DONE));
    EXPECT_EQ(second->m_updateState, uint32_t(Composite::COMPOSITE_STATE_DONE));
    // The painting first composite is held by the shared entry meanwhile.
    EXPECT_EQ(first->GetRefCount(), 2u);
    second->Release();
    // With the second composite gone the entry lets go as well, which leaves only the reference
    // this test holds.
    EXPECT_EQ(first->GetRefCount(), 1u);
    // Another resolution does not share.
    Composite::CComposite* low = Create("guard", COMPOSITE_FLAG_LOW_RES);
    EXPECT_NE(low->m_resultColor, first->m_resultColor);
    low->Release();
    first->Release();
}

TEST_F(CompositeTest, SetItemWithTheSameDyesChangesNothing) {
    Composite::CComposite* composite = CreatePlain();
    const CompositeColor red[4] = {{0.5f, 1, 0, 1, 1}, {0.1f, 1, 0, 1, 1}, {0, 1, 0, 1, 1}, {0, 1, 0, 1, 1}};
    composite->SetItem(CpsTestToken("chest1"), red);
    EXPECT_EQ(composite->m_components[9].GetToken(), CpsTestToken("chest1"));
    struct Case {
        unsigned channel;
        bool marks;
    };
    // The chest piece has a dye mask for channel 0 only.
    const Case cases[] = {{0, true}, {1, false}, {3, false}};
    for (const Case& c : cases) {
        composite->m_componentTexInvalid = 0;
        CompositeColor colors[4] = {red[0], red[1], red[2], red[3]};
        // The hue is the third value and is 0 in all four red entries, so this makes exactly one
        // channel differ from what is worn.
        colors[c.channel].m_hue = 1.0f;
        composite->SetItem(CpsTestToken("chest1"), colors);
        EXPECT_EQ((composite->m_componentTexInvalid >> 9) & 1, c.marks ? 1u : 0u) << c.channel;
        // Red goes back on so that the next case again differs in a single channel. Any mark this
        // leaves is cleared at the top of the loop.
        composite->SetItem(CpsTestToken("chest1"), red);
    }
    composite->Release();
}

TEST_F(CompositeTest, ChangingAPieceMarksWhatItTouches) {
    Composite::CComposite* composite = CreatePlain();
    const CompositeColor neutral[4] = {COMPOSITE_COLOR_NEUTRAL, COMPOSITE_COLOR_NEUTRAL, COMPOSITE_COLOR_NEUTRAL,
                                       COMPOSITE_COLOR_NEUTRAL};
    struct Case {
        const char* token;
        uint32_t marked;
    };
    // The helm's hide flag 10 touches the hair (6); a helm touches the head.
    const Case cases[] = {{"chest1", 1u << 9}, {"helm1", (1u << 11) | (1u << 6) | COMPOSITE_HEAD_TYPES}};
    for (const Case& c : cases) {
        // Marks from creation or from the previous case are cleared, so the comparison sees this
        // SetItem alone. The pieces stay on between cases: the chest is still worn when the helm
        // goes on, and bit 9 is not expected again.
        composite->m_componentTexInvalid = 0;
        composite->m_componentGeoInvalid = false;
        composite->SetItem(CpsTestToken(c.token), neutral);
        EXPECT_EQ(composite->m_componentTexInvalid, c.marked) << c.token;
        EXPECT_TRUE(composite->m_componentGeoInvalid);
    }
    // Unknown tokens are ignored.
    composite->m_componentTexInvalid = 0;
    composite->SetItem(CpsTestToken("nosuch"), neutral);
    EXPECT_EQ(composite->m_componentTexInvalid, 0u);
    // Removal goes by token, puts the slot back to 0 and marks type 11 again, as putting the helm
    // on did.
    composite->RemoveItem(CpsTestToken("helm1"));
    EXPECT_EQ(composite->m_components[COMPOSITE_TYPE_HELM].GetToken(), 0u);
    EXPECT_NE(composite->m_componentTexInvalid & (1u << 11), 0u);
    composite->Release();
}

TEST_F(CompositeTest, HiddenRegionsDecideWhatShows) {
    Composite::CComposite* composite = CreatePlain();
    const CompositeColor neutral[4] = {COMPOSITE_COLOR_NEUTRAL, COMPOSITE_COLOR_NEUTRAL, COMPOSITE_COLOR_NEUTRAL,
                                       COMPOSITE_COLOR_NEUTRAL};
    EXPECT_TRUE(composite->IsMeshShown(COMPOSITE_TYPE_HAIR, composite->HiddenRegions()));
    composite->SetItem(CpsTestToken("helm1"), neutral);
    // The mask is made of the worn pieces' hide flags. Only the helm has one, so it goes from
    // hiding no hair to exactly 1u << 10, and the face, which does not use region 10, still shows.
    const uint32_t hidden = composite->HiddenRegions();
    EXPECT_EQ(hidden, 1u << 10);
    EXPECT_FALSE(composite->IsMeshShown(COMPOSITE_TYPE_HAIR, hidden));
    EXPECT_TRUE(composite->IsMeshShown(COMPOSITE_TYPE_FACE, hidden));
    // Overlap meshes are judged by the mask passed in, not by the worn helm. Bit 16 is the flag of
    // region 11 and hides the hair's overlap, while the helm's overlap shows even with all bits
    // set.
    EXPECT_FALSE(composite->IsOverlapShown(COMPOSITE_TYPE_HAIR, 0x10000));
    EXPECT_TRUE(composite->IsOverlapShown(COMPOSITE_TYPE_HELM, ~0u));
    composite->Release();
}

TEST_F(CompositeTest, SameVisibleMaskOnlyRebuildsGeometry) {
    Composite::CComposite* composite = CreatePlain();
    ASSERT_TRUE(CpsTestRunQueue());
    ASSERT_EQ(composite->m_updateState, uint32_t(Composite::COMPOSITE_STATE_DONE));
    // The second argument lists the types to hide. Hiding nothing equals the present state, so no
    // texture is marked, yet the composite still leaves the done state to rebuild its geometry,
    // which a single Update completes.
    composite->SetVisibleComponents(0, 0);
    EXPECT_EQ(composite->m_componentTexInvalid, 0u);
    EXPECT_EQ(composite->m_updateState, uint32_t(Composite::COMPOSITE_STATE_GEOMETRY));
    EXPECT_EQ(composite->Update(false), uint32_t(COMPOSITE_UPDATE_DONE));
    // Now the mask differs by type 9, so that type alone is marked for painting and drops out of
    // m_visibleComponents.
    composite->SetVisibleComponents(0, 1u << 9);
    EXPECT_EQ(composite->m_componentTexInvalid, 1u << 9);
    EXPECT_EQ(composite->m_visibleComponents, COMPOSITE_ALL_TYPES & ~(1u << 9));
    composite->Release();
}

// Takes the place of the scratch creator and fails each time it is asked.
CIGrTexture* CpsTestNoScratch(bool, unsigned) {
    return nullptr;
}

TEST_F(CompositeTest, FailingScratchCreationIsRetriedEveryFrameWithOneLogLine) {
    Composite::CComposite* composite = CreatePlain();
    CompositeSetScratchCreator(CpsTestNoScratch);
    // Cleared after creation, so the count below covers only the five failing frames: five
    // attempts, one error line.
    m_logs.Clear();
    for (int frame = 0; frame < 5; ++frame) {
        CompositeAdvance(0.016f);
        EXPECT_EQ(composite->m_updateState, uint32_t(Composite::COMPOSITE_STATE_WAITING)) << frame;
    }
    EXPECT_EQ(m_logs.Texts(LOG_SEVERITY_ERROR).size(), 1u);
    CompositeSetScratchCreator(nullptr);
    // With the default creator back, one frame is enough to get the scratch texture and move on.
    // The earlier failures leave nothing behind that blocks the retry.
    CompositeAdvance(0.016f);
    EXPECT_NE(composite->m_scratchColor, nullptr);
    EXPECT_EQ(composite->m_updateState, uint32_t(Composite::COMPOSITE_STATE_GEOMETRY));
    composite->Release();
}

// Counts the calls and ignores the model pointer, so tests can check how often listeners were
// told.
struct CpsTestNotify : ICompositeNotify {
    void OnCompositeModelChanged(IModel* model) override { ++m_models; }
    void OnCompositeTexturesChanged() override { ++m_textures; }
    int m_models = 0;
    int m_textures = 0;
};

TEST_F(CompositeTest, PaintFinishesIntoTheResultTexturesAndTellsListeners) {
    Composite::CComposite* composite = CreatePlain();
    CpsTestNotify notify;
    composite->AddNotify(&notify);
    ASSERT_TRUE(CpsTestRunQueue());
    EXPECT_EQ(notify.m_textures, 1);
    EXPECT_EQ(composite->m_componentTexInvalid, 0u);
    // The scratch texture is held only while painting; a finished composite has given it up and
    // keeps the result textures.
    EXPECT_EQ(composite->m_scratchColor, nullptr);
    EXPECT_TRUE(GrTextureIsReady(composite->m_resultColor));
    // The first assert text is read only when there is one, since indexing an empty list would be
    // out of range.
    EXPECT_EQ(m_asserts.Count(), 0u) << (m_asserts.Count() ? m_asserts.Texts()[0] : "");
    composite->Rebuild();
    EXPECT_EQ(notify.m_models, 1);
    EXPECT_EQ(composite->m_componentTexInvalid, COMPOSITE_ALL_TYPES);
    // The listener lives on this function's stack and must be taken off before it goes out of
    // scope.
    composite->RemoveNotify(&notify);
    composite->Release();
}

TEST_F(CompositeTest, LowPriorityCompositesStepOnTheirTimer) {
    Composite::CComposite* composite = CreatePlain();
    composite->SetPriority(COMPOSITE_PRIORITY_LOW);
    // 0.1 seconds is too short for a low-priority step. The next 0.2 bring the total to 0.3, which
    // is enough for one, and after that step another 0.1 is again too short.
    CompositeAdvance(0.1f);
    EXPECT_EQ(composite->m_updateState, uint32_t(Composite::COMPOSITE_STATE_WAITING));
    CompositeAdvance(0.2f);
    EXPECT_EQ(composite->m_updateState, uint32_t(Composite::COMPOSITE_STATE_GEOMETRY));
    CompositeAdvance(0.1f);
    EXPECT_EQ(composite->m_updateState, uint32_t(Composite::COMPOSITE_STATE_GEOMETRY));
    composite->Release();
}

}  // namespace

namespace {

TEST_F(CompositeTest, KeptAliveUntilTheWorkFinishes) {
    Composite::CComposite* composite = CreatePlain();
    // Passing true makes the composite hold a reference to itself until its work is done, with the
    // flag recording that it does. The flag keeps a second Update from adding another, so the
    // count stays at 2 and falls to 1 when the queue has run.
    EXPECT_EQ(composite->Update(true), uint32_t(COMPOSITE_UPDATE_AGAIN));
    EXPECT_EQ(composite->GetRefCount(), 2u);
    EXPECT_NE(composite->m_flags & COMPOSITE_PLAYER_MODEL_FREE_AFTER_COMPOSITING, 0u);
    // A second step asks for nothing more.
    EXPECT_EQ(composite->Update(true), uint32_t(COMPOSITE_UPDATE_AGAIN));
    EXPECT_EQ(composite->GetRefCount(), 2u);
    ASSERT_TRUE(CpsTestRunQueue());
    EXPECT_EQ(composite->GetRefCount(), 1u);
    EXPECT_EQ(composite->m_flags & COMPOSITE_PLAYER_MODEL_FREE_AFTER_COMPOSITING, 0u);
    // The shut-down drops the reference of one still working.
    composite->SetVisibleComponents(0, 1u << 9);
    composite->Update(true);
    EXPECT_EQ(composite->GetRefCount(), 2u);
    // TearDown calls CompositeShutdown again after this, so a repeated call has to be harmless.
    // The composite outlives the first call through the test's own reference.
    CompositeShutdown();
    EXPECT_EQ(composite->GetRefCount(), 1u);
    composite->Release();
}

// Zeroed parameters take one channel's override off and repaint it; the
// other channels keep theirs.
TEST_F(CompositeTest, ZeroedOverrideTakesTheChannelOff) {
    Composite::CComposite* composite = CreatePlain();
    const CompositeColor neutral[4] = {COMPOSITE_COLOR_NEUTRAL, COMPOSITE_COLOR_NEUTRAL, COMPOSITE_COLOR_NEUTRAL,
                                       COMPOSITE_COLOR_NEUTRAL};
    composite->SetItem(CpsTestToken("chest1"), neutral);
    const CompositeColor red = {0.2f, 1, 0.5f, 1, 1};
    composite->SetOverrideColor(CpsTestToken("chest1"), 1, red);
    composite->SetOverrideColor(CpsTestToken("chest1"), 2, red);
    composite->m_componentTexInvalid = 0;
    composite->SetOverrideColor(CpsTestToken("chest1"), 2, CompositeColor{0, 0, 0, 0, 0});
    // Both overrides together gave mask 0b110. Taking channel 2 off leaves 0b010, and type 9 is
    // marked even though the chest has no dye mask for that channel.
    EXPECT_EQ(composite->m_components[9].m_overrideMask, 1u << 1);
    EXPECT_EQ(composite->m_componentTexInvalid, 1u << 9);
    composite->Release();
}

TEST_F(CompositeTest, OverrideColorsMarkTheirComponent) {
    Composite::CComposite* composite = CreatePlain();
    const CompositeColor neutral[4] = {COMPOSITE_COLOR_NEUTRAL, COMPOSITE_COLOR_NEUTRAL, COMPOSITE_COLOR_NEUTRAL,
                                       COMPOSITE_COLOR_NEUTRAL};
    composite->SetItem(CpsTestToken("chest1"), neutral);
    composite->m_componentTexInvalid = 0;
    const CompositeColor red = {0.2f, 1, 0.5f, 1, 1};
    composite->SetOverrideColor(CpsTestToken("chest1"), 2, red);
    EXPECT_EQ(composite->m_componentTexInvalid, 1u << 9);
    EXPECT_EQ(composite->m_components[9].m_overrideMask, 1u << 2);
    CompositeColor got = {};
    composite->GetOverrideColor(&got, CpsTestToken("chest1"), 2);
    EXPECT_FLOAT_EQ(got.m_hue, 0.5f);
    composite->ClearOverrides();
    EXPECT_EQ(composite->m_components[9].m_overrideMask, 0u);
    // Clearing marks all types, not just the one that had an override.
    EXPECT_EQ(composite->m_componentTexInvalid, COMPOSITE_ALL_TYPES);
    // Valid slots are 0 to 3, so 4 is the first one past the end and has to raise the range
    // assert.
    composite->SetOverrideColor(CpsTestToken("chest1"), 4, red);
    EXPECT_TRUE(m_asserts.Saw("slot < arrsize(m_overrideColors)"));
    composite->Release();
}

TEST_F(CompositeTest, NoRacesBuildNoCompositeWithOneErrorLine) {
    CpsDataUnload();
    m_logs.Clear();
    // Any non-null value will do here, as it is never dereferenced. It shows that a failed
    // creation writes null to the output instead of leaving it alone.
    IModel* model = reinterpret_cast<IModel*>(this);
    EXPECT_EQ(CompositeCreate(m_race, CpsTestToken("guard"), 0, 0, &model), nullptr);
    EXPECT_EQ(model, nullptr);
    CompositeAppearance appearance;
    appearance.m_raceSexToken = m_race;
    EXPECT_EQ(CompositeCreateFromAppearance(appearance, 0, nullptr, 0), nullptr);
    // Two creations failed, by variant and by appearance, but they share one error line.
    EXPECT_EQ(m_logs.Texts(LOG_SEVERITY_ERROR).size(), 1u);
    EXPECT_FALSE(m_asserts.Saw("skeletonFile"));
    EXPECT_EQ(CompositeGetQueue().Count(), 0u);
}

}  // namespace

namespace {

// A race without a skeleton gives a composite without a model: its first
// step ends the work, nothing painted.
TEST_F(CompositeTest, WithoutAModelTextureTheWorkEndsAtOnce) {
    m_raceRecord->skeletonFile.Set(nullptr);
    // The edited record takes effect through a new Load, before the composite is created.
    ASSERT_TRUE(m_data.Load());
    Composite::CComposite* composite = CreatePlain();
    EXPECT_TRUE(m_asserts.Saw("skeletonFile"));
    EXPECT_EQ(composite->m_model, nullptr);
    CpsTestNotify notify;
    composite->AddNotify(&notify);
    EXPECT_EQ(composite->Update(false), uint32_t(COMPOSITE_UPDATE_DONE));
    EXPECT_EQ(composite->m_updateState, uint32_t(Composite::COMPOSITE_STATE_DONE));
    EXPECT_EQ(composite->m_componentTexInvalid, 0u);
    EXPECT_EQ(composite->m_scratchColor, nullptr);
    EXPECT_EQ(notify.m_textures, 0);
    EXPECT_EQ(CompositeGetQueue().Count(), 0u);
    // Done only means that no work is left; with no model the composite still does not count as
    // ready.
    EXPECT_FALSE(composite->IsReady());
    composite->RemoveNotify(&notify);
    composite->Release();
}

}  // namespace
