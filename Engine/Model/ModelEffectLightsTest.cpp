// Effect lights and winds: the pools' limits, scoring, fades and what the
// renderer lights receive; the models' sources, switches and debug spheres;
// the model system's shut-down.

#include "Engine/Model/ModelEffectLights.h"

#include "Engine/Gr/Dev/GrDevModes.h"
#include "Engine/Gr/GrDebugModelTestUtil.h"
#include "Engine/Gr/GrLight.h"
#include "Engine/Model/AnimFallbacks.h"
#include "Engine/Model/ModelEffects.h"
#include "Engine/Model/ModelGrResourcesTestUtil.h"
#include "Engine/Model/ModelTestUtil.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace NModel {
namespace {

// A light of equal white colour and range at position.
ModelEffectLightData ElightWhite(const Vec3& position, float nearDistance = 0, float farDistance = 100,
                                 float intensity = 1) {
    ModelEffectLightData data = {};
    data.color[0] = data.color[1] = data.color[2] = 255;
    data.nearDistance = nearDistance;
    data.farDistance = farDistance;
    data.intensity = intensity;
    data.position = position;
    return data;
}

// The slot must already have its renderer light. The result refers to the live record, so a test
// can keep it and read new values after later advances.
const GrLightPointRecord& ElightRecordOf(const ModelEffectSlotInfo& slot) {
    return *GrLightGetPointRecord(GrLightOf(static_cast<IGrLightPoint*>(slot.object)));
}

// Records shown by the slots, in slot order (-1 for a slot showing none).
std::vector<int32_t> ElightShown(const TFArray<ModelEffectSlotInfo>& slots) {
    std::vector<int32_t> shown;
    for (const ModelEffectSlotInfo& slot : slots)
        shown.push_back(slot.record);
    return shown;
}

// The view looks along +x from the origin, so a light with positive x is in front and one with
// negative x behind.
const Vec3 kElightViewDirection{1, 0, 0};
const Vec3 kElightViewPosition{0, 0, 0};

// Both pools must exist, as each advance asserts on its own missing pool.
void ElightAdvance(float seconds) {
    ModelEffectLightAdvance(kElightViewDirection, kElightViewPosition, seconds);
    ModelEffectWindAdvance(kElightViewDirection, kElightViewPosition, seconds);
}

class ModelEffectLightsTest : public CModelTest {
protected:
    // The pools are process-wide, so they are destroyed and made again to keep records and slots
    // of an earlier test from shifting the indices this one expects.
    void SetUp() override {
        CModelTest::SetUp();
        ModelEffectLightDestroyPool();
        ModelEffectWindDestroyPool();
        ModelEffectPoolsCreate();
    }
    // Models are unlinked from the animate list before their release, and the base class is torn
    // down last. A test that releases a model itself must also take it out of m_models.
    void TearDown() override {
        for (CModel* model : m_models) {
            model->m_animateLink.Unlink();
            model->Release();
        }
        CModelTest::TearDown();
    }

    // Device metric 11 in the current (windowed) mode.
    static void SetQuality(uint32_t quality) {
        GrDevSelectMode(GR_MODE_WINDOWED, false);
        GrDevSetModeMetricRaw(GR_MODE_WINDOWED, GR_METRIC_SHADER_QUALITY, quality, false);
    }

    // A light record taken from the pool and filled.
    static ModelEffectLightData* Light(const ModelEffectLightData& data) {
        // A full pool fails the test here, and the null check keeps the copy from writing through
        // the missing record.
        ModelEffectLightData* record = EffectLightAlloc();
        EXPECT_NE(record, nullptr);
        if (record)
            *record = data;
        return record;
    }

    static std::string Description(const std::string& extra) {
        return std::string(ModelTestFiles::kRigBones) + ModelTestFiles::kBodyMesh +
               "permutation Default\nmaterial Skin Materials/skin.amat id 0 sort 3\n"
               "permutation Pale\nmaterial Skin Materials/skin.amat id 0 sort 3\n" + extra;
    }
    // A finalized model of the rig and its mesh with the extra records.
    CModel* Load(const std::string& extra, uint32_t createFlags = 0) {
        // The letter follows the number of models loaded so far (A, then B), so two models in one
        // test get different file names.
        const std::u16string name = u"Models/Elight" + std::u16string(1, char16_t(u'A' + m_models.size())) + u".modl";
        CModel* model = Finalized(Put(name, Description(extra)), createFlags);
        // Registers the model for TearDown, which unlinks and releases it.
        m_models.push_back(model);
        return model;
    }
    // One animate step at rest under a transform moved to translation.
    static void AnimateAt(CModel* model, const Vec3& translation) {
        // The translation sits in the last column of the matrix, and the dirty flag tells the step
        // that the transform has changed. Sources are attached from the pose of the step before,
        // so tests that check positions call this twice.
        MathTransformIdentity(&model->m_transform);
        model->m_transform.m[0][3] = translation.x;
        model->m_transform.m[1][3] = translation.y;
        model->m_transform.m[2][3] = translation.z;
        model->m_flags |= MODEL_FLAG_TRANSFORM_DIRTY;
        model->Animate();
    }

    std::vector<CModel*> m_models;
};

// ---- The pools ----

TEST_F(ModelEffectLightsTest, QualityLimitsTheShownLightsAndWinds) {
    // Qualities 0 and 1 show no winds at all, and any quality tried above 3 gives the same limits
    // as 3.
    struct {
        uint32_t quality;
        uint32_t lights, winds;
    } const cases[] = {
        {0, 3, 0},
        {1, 3, 0},
        {2, 6, 2},
        {3, 9, 4},
        {7, 9, 4},
    };
    for (const auto& c : cases) {
        // Each case starts without pools; the first alloc makes them again. Otherwise the 12
        // lights of earlier cases would add up and pass the 30 records by the third case.
        ModelEffectLightDestroyPool();
        ModelEffectWindDestroyPool();
        SetQuality(c.quality);
        // Twelve lights and six winds exceed the highest limits of 9 and 4, so the counts below
        // are set by the quality and not by a lack of records.
        for (int i = 0; i < 12; ++i)
            Light(ElightWhite({float(100 * (i + 1)), 0, 0}));
        for (int i = 0; i < 6; ++i) {
            ModelEffectWindData* wind = EffectWindAlloc();
            ASSERT_NE(wind, nullptr);
            *wind = {10, 1, 0, {float(i), 0, 0}, nullptr};
        }
        // A single advance sizes the slots and assigns the waiting records, so each shown slot has
        // just begun to fade in.
        ElightAdvance(0.016f);
        uint32_t shownLights = 0, shownWinds = 0;
        for (const ModelEffectSlotInfo& slot : ModelEffectLightGetSlots())
            shownLights += slot.record >= 0 && slot.object && slot.state == MODEL_EFFECT_SLOT_FADING_IN;
        for (const ModelEffectSlotInfo& slot : ModelEffectWindGetSlots())
            shownWinds += slot.record >= 0 && slot.object && slot.state == MODEL_EFFECT_SLOT_FADING_IN;
        EXPECT_EQ(shownLights, c.lights) << "quality " << c.quality;
        EXPECT_EQ(shownWinds, c.winds) << "quality " << c.quality;
        EXPECT_EQ(ModelEffectLightGetSlots().Count(), c.lights) << "quality " << c.quality;
        // The quality limits what is shown, not what is held: all 12 records stay in use even
        // where 3 slots exist.
        EXPECT_EQ(ModelEffectLightGetUsedCount(), 12u);
    }
}

// Front beats behind, near beats far; a light 12,000 units beyond its half
// range gets nothing from the distance term, yet stays above one behind.
TEST_F(ModelEffectLightsTest, WaitingLightsAreShownBestScoreFirst) {
    // Quality 3 has nine slots for the five lights, so none is left out and the slot order is the
    // full ranking.
    SetQuality(3);
    Light(ElightWhite({-100, 0, 0}));   // behind: about 6.0
    Light(ElightWhite({1000, 0, 0}));   // in front, near: about 15.4
    Light(ElightWhite({5000, 0, 0}));   // in front, farther: about 12.7
    Light(ElightWhite({0, 1000, 0}));   // beside: about 10.4
    Light(ElightWhite({20000, 0, 0}));  // in front, out of reach: about 8.0
    ElightAdvance(0.016f);
    // The numbers are record indices in order of creation. Scores of 6.0, 15.4, 12.7, 10.4 and 8.0
    // for records 0 to 4 rank as 1, 2, 3, 4, 0, and the four spare slots show -1.
    const std::vector<int32_t> expected = {1, 2, 3, 4, 0, -1, -1, -1, -1};
    EXPECT_EQ(ElightShown(ModelEffectLightGetSlots()), expected);
}

// Two lights at once on the three slots of quality 1: which one the first
// slot shows.
TEST_F(ModelEffectLightsTest, EachScoreTermPrefersItsSide) {
    struct {
        const char* what;
        // The view of this test looks along +y. The first three pairs lie on the x or z axis, at
        // right angles to it, so direction favours neither side. The last pair is equally far from
        // the view and differs just in being before or behind it.
        ModelEffectLightData better, worse;
    } cases[] = {
        {"brighter", ElightWhite({1000, 0, 0}), ElightWhite({1000, 0, 0}, 0, 100, 0.25f)},
        {"wider", ElightWhite({1000, 0, 0}, 0, 8000), ElightWhite({1000, 0, 0}, 0, 100)},
        {"nearer", ElightWhite({0, 0, 2000}), ElightWhite({0, 0, 6000})},
        {"in front", ElightWhite({0, 3000, 100}), ElightWhite({0, -3000, -100})},
    };
    // The dimmer light also loses its red, so the first pair differs in colour as well as in
    // intensity.
    cases[0].worse.color[0] = 0;
    for (const auto& c : cases) {
        // Both orders are tried, so that a light can't win merely by being the first record in the
        // pool.
        for (const bool betterFirst : {true, false}) {
            ModelEffectLightDestroyPool();
            SetQuality(1);
            Light(betterFirst ? c.better : c.worse);
            Light(betterFirst ? c.worse : c.better);
            ModelEffectLightAdvance({0, 1, 0}, {0, 0, 0}, 0.016f);
            // Record indices follow the order of the Light calls, so the better light is record 0
            // when it was added first and 1 otherwise.
            EXPECT_EQ(ModelEffectLightGetSlots()[0].record, betterFirst ? 0 : 1) << c.what;
        }
    }
}

TEST_F(ModelEffectLightsTest, TheRendererLightGetsTheSwappedColourAndTheFadedIntensity) {
    // Three different colour bytes make a swap visible: 10, 20, 30 must arrive as 30, 20, 10.
    ModelEffectLightData data = ElightWhite({100, 200, 300}, 2, 8, 0.5f);
    data.color[0] = 10;
    data.color[1] = 20;
    data.color[2] = 30;
    Light(data);
    ElightAdvance(0.016f);  // assigned
    // The assigning frame does not count towards the fade. After 0.05 s of the 0.1 s the factor is
    // 0.5, and with the file's intensity of 0.5 the light is sent 0.25.
    ElightAdvance(0.05f);   // half faded in
    const ModelEffectSlotInfo slot = ModelEffectLightGetSlots()[0];
    const GrLightPointRecord& light = ElightRecordOf(slot);
    ModelTestExpectNear(light.color, Vec3{30, 20, 10} * (1.0f / 255.0f) * 0.25f, 1e-6f, "colour x intensity");
    EXPECT_FLOAT_EQ(light.nearDist, 2.0f);
    EXPECT_FLOAT_EQ(light.farDist, 8.0f);
    EXPECT_EQ(light.position, (Vec3{100, 200, 300}));
    EXPECT_FLOAT_EQ(slot.sentIntensity, 0.25f);
    // 0.05 s and 0.06 s make 0.11 s, past the end of the fade, so the slot turns on at the full
    // intensity of 0.5. The reference taken above shows the new colour without being fetched
    // again.
    ElightAdvance(0.06f);
    EXPECT_EQ(ModelEffectLightGetSlots()[0].state, uint32_t(MODEL_EFFECT_SLOT_ON));
    ModelTestExpectNear(light.color, Vec3{30, 20, 10} * (1.0f / 255.0f) * 0.5f, 1e-6f, "fully on");
}

// A withdrawn light fades from what it was last sent: from full over 0.2 s,
// from a light 0.05 s into its fade-in over 0.05 s.
TEST_F(ModelEffectLightsTest, AWithdrawnLightFadesOut) {
    // Each step's seconds are added to those before it, while its factor is the absolute share of
    // the full colour expected after it.
    struct Step {
        float seconds;
        float factor;  // of the colour at full intensity
        uint32_t state;
    };
    // Fully on, 0.05 s of 0.2 s leaves 0.75 and 0.15 s leaves 0.25; at 0.21 s the slot is free.
    // Caught 0.05 s into the fade-in, the light was at half, and its fade lasts 0.05 s: it still
    // runs at 0.025 s and is over at 0.055 s.
    struct {
        const char* what;
        float onSeconds;
        std::vector<Step> steps;
    } const cases[] = {
        {"fully on", 0.2f,
         {{0.05f, 0.75f, MODEL_EFFECT_SLOT_FADING_OUT}, {0.1f, 0.25f, MODEL_EFFECT_SLOT_FADING_OUT},
          {0.06f, 0.25f, MODEL_EFFECT_SLOT_FREE}}},
        {"fading in", 0.05f,
         {{0.025f, 0.125f * 0.5f, MODEL_EFFECT_SLOT_FADING_OUT}, {0.03f, 0.125f * 0.5f, MODEL_EFFECT_SLOT_FREE}}},
    };
    for (const auto& c : cases) {
        ModelEffectLightDestroyPool();
        ModelEffectLightData* record = Light(ElightWhite({100, 0, 0}, 0, 100, 2));
        // The first advance assigns the record and the second runs the fade-in for onSeconds: 0.2
        // s completes it, 0.05 s stops halfway.
        ModelEffectLightAdvance(kElightViewDirection, kElightViewPosition, 0.016f);
        ModelEffectLightAdvance(kElightViewDirection, kElightViewPosition, c.onSeconds);
        EffectLightRelease(record);
        // The release itself starts the fade, before any advance, and the slot lets go of the
        // record at once. The record is free for another light while the old one is still fading.
        EXPECT_EQ(ModelEffectLightGetSlots()[0].state, uint32_t(MODEL_EFFECT_SLOT_FADING_OUT)) << c.what;
        EXPECT_EQ(ModelEffectLightGetSlots()[0].record, -1) << c.what;
        EXPECT_EQ(ModelEffectLightGetUsedCount(), 0u);
        // The renderer light stays with the slot after the record is gone, so the fade can be
        // followed through this reference.
        const GrLightPointRecord& light = ElightRecordOf(ModelEffectLightGetSlots()[0]);
        float elapsed = 0;
        for (const Step& step : c.steps) {
            ModelEffectLightAdvance(kElightViewDirection, kElightViewPosition, step.seconds);
            elapsed += step.seconds;
            EXPECT_EQ(ModelEffectLightGetSlots()[0].state, step.state) << c.what << " at " << elapsed;
            // The intensity is 2, so a factor of 0.75 means a red of 1.5. The step that frees the
            // slot expects the factor of the step before, because the colour is not written again
            // on that frame.
            EXPECT_NEAR(light.color.x, 2.0f * step.factor, 1e-5f) << c.what << " at " << elapsed;
        }
    }
}

TEST_F(ModelEffectLightsTest, LoweringTheQualityDropsSlotsAndKeepsTheirRecords) {
    SetQuality(3);
    // The lights stand 1000 to 5000 units ahead, each farther than the last, so they rank in the
    // order of their records.
    for (int i = 0; i < 5; ++i)
        Light(ElightWhite({float(1000 * (i + 1)), 0, 0}));
    ElightAdvance(0.016f);
    // Going from nine slots to three takes the slots of records 3 and 4, but both records stay in
    // use and wait.
    SetQuality(1);
    ElightAdvance(0.016f);
    EXPECT_EQ(ElightShown(ModelEffectLightGetSlots()), (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(ModelEffectLightGetUsedCount(), 5u);
    // With six slots the two waiting records are shown again without the model side doing
    // anything, and one slot stays empty.
    SetQuality(2);
    ElightAdvance(0.016f);
    EXPECT_EQ(ElightShown(ModelEffectLightGetSlots()), (std::vector<int32_t>{0, 1, 2, 3, 4, -1}));
}

TEST_F(ModelEffectLightsTest, AFullPoolRefusesAndAReleasedRecordIsTakenAgain) {
    std::vector<ModelEffectLightData*> records;
    for (uint32_t i = 0; i < MAX_EFFECT_LIGHT_RECORDS; ++i)
        records.push_back(EffectLightAlloc());
    // The pointers are checked after all 30 were taken, so the next alloc is the 31st and must be
    // refused.
    for (ModelEffectLightData* record : records)
        EXPECT_NE(record, nullptr);
    EXPECT_EQ(EffectLightAlloc(), nullptr);
    // Record 7 is released before record 3, so getting 3 back shows that the choice goes by lowest
    // index and not by order of release.
    EffectLightRelease(records[7]);
    EffectLightRelease(records[3]);
    EXPECT_EQ(EffectLightAlloc(), records[3]) << "the lowest free record";
}

// A record given back twice, or a pointer of no record, changes nothing: the
// used count never wraps (which would refuse every later light).
TEST_F(ModelEffectLightsTest, ReleasingWhatIsNotInUseChangesNothing) {
    ModelEffectLightData* first = EffectLightAlloc();
    // The second record stays in use throughout, so the count has to remain 1; a repeated release
    // that was counted would bring it to 0.
    ModelEffectLightData* second = EffectLightAlloc();
    EffectLightRelease(first);
    EffectLightRelease(first);
    EXPECT_EQ(ModelEffectLightGetUsedCount(), 1u);
    CAssertCatcher asserts;
    // A data block outside the pool gives an index out of range and meets the first check.
    ModelEffectLightData foreign = {};
    EffectLightRelease(&foreign);
    EXPECT_TRUE(asserts.Saw("lightRecordIndex < MAX_EFFECT_LIGHT_RECORDS"));
    // Four bytes into a real record the index is still in range, so this pointer passes the first
    // check and is caught by the comparison with the start of the record's data.
    EffectLightRelease(reinterpret_cast<ModelEffectLightData*>(reinterpret_cast<char*>(second) + 4));
    EXPECT_TRUE(asserts.Saw("&releaseRecord->lightData == effectLight"));
    EXPECT_EQ(ModelEffectLightGetUsedCount(), 1u);
    EXPECT_NE(EffectLightAlloc(), nullptr);
}

TEST_F(ModelEffectLightsTest, AdvancingAMissingPoolAsserts) {
    ModelEffectLightDestroyPool();
    ModelEffectWindDestroyPool();
    // The catcher has to be in place before the advance, so that the asserts are recorded and the
    // test goes on.
    CAssertCatcher asserts;
    ElightAdvance(0.016f);
    EXPECT_TRUE(asserts.Saw("s_effectLightManager"));
    EXPECT_TRUE(asserts.Saw("s_effectWindManager"));
    EffectLightRelease(nullptr);  // no pool: nothing
    // Still two asserts, one from each advance: the release without a pool added none.
    EXPECT_EQ(asserts.Count(), 2u);
}

// ---- Models ----

// The renderer resources declare one source per file record, on its bone.
TEST_F(ModelEffectLightsTest, TheRendererResourcesDeclareTheSources) {
    // This model is built and freed by the resource helpers and not by Load, so it is not in
    // m_models and must be freed at the end of the test.
    CModel* model = ModelResTestFiles::NewModel(FromMemory(
        u"Models/ElightRes.modl", ModelTestFiles::Image(Description("light Hips 1 2 3 0 10 1\nwind Nope 1 2 3\n"
                                                                    "wind Shin_L 4 5 6\n"))));
    model->CreateGrResources();
    ASSERT_NE(model->m_model, nullptr);
    ASSERT_TRUE(model->m_effectc);
    const TFArray<ModelEffectLightSource>& lights = model->m_effectc->m_effectLights;
    const TFArray<ModelEffectWindSource>& winds = model->m_effectc->m_effectWinds;
    ASSERT_EQ(lights.Count(), 1u);
    // Both winds are declared although the skeleton has no bone Nope; that one is kept with index
    // -1.
    ASSERT_EQ(winds.Count(), 2u);
    EXPECT_EQ(lights[0].boneIndex, model->GetBoneIndex(Token64FromStr("Hips")));
    // Declaring a source takes nothing from the pool. The record stays null until an animate step
    // attaches it.
    EXPECT_EQ(lights[0].record, nullptr);
    EXPECT_EQ(lights[0].file.color[2], 3);
    EXPECT_EQ(winds[0].boneIndex, -1);
    EXPECT_EQ(winds[1].boneIndex, model->GetBoneIndex(Token64FromStr("Shin_L")));
    // The text gives near, far and intensity in that order, while the structure starts with the
    // far distance, so three different numbers show that none was swapped.
    EXPECT_FLOAT_EQ(winds[1].file.nearDistance, 4.0f);
    EXPECT_FLOAT_EQ(winds[1].file.farDistance, 5.0f);
    EXPECT_FLOAT_EQ(winds[1].file.intensity, 6.0f);
    // A second build declares them anew, not twice.
    model->ReleaseEffectResources();
    model->CreateGrResources();
    // Creation appends to the lists, so a release that kept the old sources would give four winds
    // here.
    EXPECT_EQ(model->m_effectc->m_effectWinds.Count(), 2u);
    ModelResTestFiles::FreeModel(model);
}

TEST_F(ModelEffectLightsTest, AModelsLightFollowsItsBoneToTheRenderer) {
    CModel* model = Load("light Hips 10 20 30 2 8 0.5\nlight Nope 255 255 255 0 10 1\n");
    ASSERT_TRUE(model->m_effectc);
    ASSERT_EQ(model->m_effectc->m_effectLights.Count(), 2u);
    EXPECT_EQ(model->m_effectc->m_effectLights[1].boneIndex, -1);
    // The model plays no clip; its sources alone are reason enough to animate it.
    EXPECT_TRUE(model->AnimateIsNeeded());
    // The attach reads the world pose of the step before.
    AnimateAt(model, {10, 20, 30});
    AnimateAt(model, {10, 20, 30});
    const ModelEffectLightSource& hips = model->m_effectc->m_effectLights[0];
    ASSERT_NE(hips.record, nullptr);
    EXPECT_EQ(model->m_effectc->m_effectLights[1].record, nullptr) << "no bone: never shown";
    Vec3 bone;
    model->GetBoneWorldPosition(&bone, uint32_t(model->GetBoneIndex(Token64FromStr("Hips"))));
    // The Hips bone rests one unit above the model's origin, so the translation 10, 20, 30 puts it
    // at 10, 21, 30.
    EXPECT_EQ(bone, (Vec3{10, 21, 30}));
    ModelEffectLightAdvance(kElightViewDirection, kElightViewPosition, 0.016f);
    // The first advance assigns the light and this one runs the whole 0.1 s fade, so the colour
    // carries the file's full intensity of 0.5.
    ModelEffectLightAdvance(kElightViewDirection, kElightViewPosition, 0.1f);
    const GrLightPointRecord& light = ElightRecordOf(ModelEffectLightGetSlots()[0]);
    ModelTestExpectNear(light.color, Vec3{30, 20, 10} * (0.5f / 255.0f), 1e-6f, "colour");
    EXPECT_EQ(light.position, bone);
    EXPECT_FLOAT_EQ(light.nearDist, 2.0f);
    EXPECT_FLOAT_EQ(light.farDist, 8.0f);
}

TEST_F(ModelEffectLightsTest, ASwitchedOffOrHiddenSourceGivesItsRecordBack) {
    CModel* model = Load("light Hips 255 255 255 0 10 1\nwind Thigh_L 1 6 0.8\n");
    // One step is enough here, because the test counts records and does not look at their
    // positions.
    AnimateAt(model, {});
    ASSERT_EQ(ModelEffectLightGetUsedCount(), 1u);
    ASSERT_EQ(ModelEffectWindGetUsedCount(), 1u);
    // The record goes back inside the call, without waiting for an animate step.
    model->SetEffectLightsEnabled(false);
    EXPECT_EQ(ModelEffectLightGetUsedCount(), 0u);
    EXPECT_EQ(model->m_effectc->m_effectLights[0].record, nullptr);
    EXPECT_EQ(ModelEffectWindGetUsedCount(), 1u) << "the wind has its own switch";
    AnimateAt(model, {});
    EXPECT_EQ(ModelEffectLightGetUsedCount(), 0u) << "stays off while disabled";
    // Enabling just clears the off bit, so the count stays 0 until the next step attaches the
    // light.
    model->SetEffectLightsEnabled(true);
    EXPECT_EQ(ModelEffectLightGetUsedCount(), 0u) << "taken again on the next step";
    AnimateAt(model, {});
    EXPECT_EQ(ModelEffectLightGetUsedCount(), 1u);
    model->SetEffectWindEnabled(false);
    EXPECT_EQ(ModelEffectWindGetUsedCount(), 0u);
    model->SetEffectWindEnabled(true);
    // A hidden bone gives the record back at the next attach.
    model->m_boneBits = TBitArray<>();
    // The updates are called directly on the emptied bone bits. Both switches are on by now, so
    // the bones alone make the sources give their records back.
    ModelUpdateEffectLights(model);
    ModelUpdateEffectWinds(model);
    EXPECT_EQ(ModelEffectLightGetUsedCount(), 0u);
    EXPECT_EQ(ModelEffectWindGetUsedCount(), 0u);
}

// A step that samples a playing clip attaches the sources too.
TEST_F(ModelEffectLightsTest, ASampledStepAttachesTheSources) {
    // The clip moves the Hips bone, so the step has something to sample and does not take the path
    // of a model at rest.
    CModel* model = Load("animation Swing 2\npos Hips 0   0 1 0\npos Hips 2   1 1.2 0\n"
                         "light Hips 255 255 255 0 10 1\nwind Hips 0 10 1\n");
    // Off and on again before the first step must leave no trace: no records are held yet, and the
    // off bits end up cleared.
    model->SetEffectLightsEnabled(false);
    model->SetEffectWindEnabled(false);
    model->SetEffectLightsEnabled(true);
    model->SetEffectWindEnabled(true);
    ModelAnimRequest request;
    ModelAnimRequestInitToken(&request, Token64FromStr("Swing"));
    model->PlayAnimation(0, &request);
    model->m_pendingTime = 0.25f;
    model->Animate();
    // Makes sure the step really sampled the clip; otherwise the counts below would prove nothing
    // about this path.
    EXPECT_TRUE(model->m_flags & MODEL_FLAG_SAMPLED_THIS_FRAME);
    EXPECT_EQ(ModelEffectLightGetUsedCount(), 1u);
    EXPECT_EQ(ModelEffectWindGetUsedCount(), 1u);
}

TEST_F(ModelEffectLightsTest, TheCreateFlagStartsWithLightsOff) {
    CModel* model = Load("light Hips 255 255 255 0 10 1\n", MODEL_CREATE_FLAG_11);
    AnimateAt(model, {});
    EXPECT_EQ(ModelEffectLightGetUsedCount(), 0u);
    // The flag keeps the light from taking a record, but the source is declared all the same, so
    // switching the lights on later can still show it.
    EXPECT_EQ(model->m_effectc->m_effectLights.Count(), 1u);
}

TEST_F(ModelEffectLightsTest, APositionOutOfRangeIsLoggedAndTheLastGoodOneKept) {
    CModel* model = Load("light Hips 255 255 255 0 10 1\nwind Hips 0 10 1\n");
    // The attach reads the world pose of the step before.
    AnimateAt(model, {5, 0, 0});
    AnimateAt(model, {5, 0, 0});
    // This step still attaches from the old pose at x = 5. The far position is first read by the
    // next step, which is why the log catcher is set up between the two.
    AnimateAt(model, {0, 0, 2000000});
    CLogCatcher log;
    AnimateAt(model, {0, 0, 2000000});
    const ModelEffectLightSource& light = model->m_effectc->m_effectLights[0];
    // An out-of-range position does not cost the source its record; it keeps 5, 1, 0, the last
    // position that passed, with the 1 from the bone's height.
    ASSERT_NE(light.record, nullptr);
    EXPECT_EQ(light.record->position, (Vec3{5, 1, 0}));
    EXPECT_EQ(model->m_effectc->m_effectWinds[0].record->position, (Vec3{5, 1, 0}));
    const std::u16string prefix = u"Model '" + std::u16string(model->GetName()) + u"': ";
    // Light and wind sit on the same bone and each reports on its own, so both messages must
    // appear.
    EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR, prefix + u"Light position out of range, dumping list of active anims"));
    EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR, prefix + u"Wind position out of range, dumping list of active anims"));
    EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR, prefix + u"m_transform.posiiton = (0.000, 0.000, 2000000.000)"));
}

TEST_F(ModelEffectLightsTest, AWindRecordNeedsThreeNumbers) {
    SModelPackDesc desc;
    std::string error;
    // The second number is not one, so the parse fails and the error names the line and quotes it
    // whole.
    EXPECT_FALSE(ModelPackParse("wind Hips 1 x 2\n", &desc, &error));
    EXPECT_EQ(error, "line 1: bad wind: \"wind Hips 1 x 2\"");
    ASSERT_TRUE(ModelPackParse("wind Hips 1 6 0.8\n", &desc, &error)) << error;
    ASSERT_EQ(desc.winds.size(), 1u);
    // The three numbers are read as near, far and intensity: 1, 6 and 0.8.
    EXPECT_EQ(desc.winds[0].bone, "Hips");
    EXPECT_FLOAT_EQ(desc.winds[0].nearDistance, 1.0f);
    EXPECT_FLOAT_EQ(desc.winds[0].farDistance, 6.0f);
    EXPECT_FLOAT_EQ(desc.winds[0].intensity, 0.8f);
}

TEST_F(ModelEffectLightsTest, WindDebugDrawsFarAndNearSpheresOfHeldWinds) {
    // Three cases in one model: different distances, equal distances, and a bone the skeleton
    // lacks.
    CModel* model = Load("wind Hips 2 6 0.8\nwind Thigh_R 5 5 1\nwind Nope 1 2 1\n");
    CGrDebugModelRecorder drawer;
    // Switched off before the first step, the winds have never held a record, so the first draw
    // must leave the recorder empty.
    model->SetEffectWindEnabled(false);
    model->DrawWindDebug(&drawer);
    EXPECT_TRUE(drawer.spheres.empty()) << "no records held";
    model->SetEffectWindEnabled(true);
    AnimateAt(model, {});
    model->DrawWindDebug(&drawer);
    // The expected positions are read from the records themselves, so the test does not depend on
    // where the rig puts these bones.
    const ModelEffectWindData hips = *model->m_effectc->m_effectWinds[0].record;
    const ModelEffectWindData thigh = *model->m_effectc->m_effectWinds[1].record;
    // Hips gives two spheres, far (6) before near (2); Thigh_R has 5 for both and gives one; Nope
    // holds no record and gives none. The words are the colour bytes read little-endian: 255, 255,
    // 0, 255 is 0xFF00FFFF and 0, 255, 255, 255 is 0xFFFFFF00.
    const std::vector<CGrDebugModelRecorder::Sphere> expected = {
        {hips.position, 6, 0xFF00FFFFu, 8},
        {hips.position, 2, 0xFFFFFF00u, 8},
        {thigh.position, 5, 0xFF00FFFFu, 8},
    };
    EXPECT_EQ(drawer.spheres, expected);
}

TEST_F(ModelEffectLightsTest, AReleasedModelReturnsItsRecordsAndItsLightFadesOut) {
    CModel* model = Load("light Hips 255 255 255 0 10 1\nwind Hips 0 10 1\n");
    // Winds have no slots below quality 2, so the wind slot checked further down needs a higher
    // setting.
    SetQuality(3);
    AnimateAt(model, {});
    ElightAdvance(0.016f);
    // 0.2 s is longer than the 0.1 s fade-in, so both slots are fully on before the model goes.
    ElightAdvance(0.2f);
    ASSERT_EQ(ModelEffectLightGetSlots()[0].state, uint32_t(MODEL_EFFECT_SLOT_ON));
    // The same steps as in TearDown, done early; clearing m_models keeps TearDown from releasing
    // the model a second time.
    model->m_animateLink.Unlink();
    model->Release();
    m_models.clear();
    EXPECT_EQ(ModelEffectLightGetUsedCount(), 0u);
    EXPECT_EQ(ModelEffectWindGetUsedCount(), 0u);
    // The slots outlive the model: its release returns the records, which starts the fade-outs.
    EXPECT_EQ(ModelEffectLightGetSlots()[0].state, uint32_t(MODEL_EFFECT_SLOT_FADING_OUT));
    EXPECT_EQ(ModelEffectWindGetSlots()[0].state, uint32_t(MODEL_EFFECT_SLOT_FADING_OUT));
    ElightAdvance(0.1f);
    // 0.1 s is half of the wind's 0.2 s fade-out, so the slot is still counting.
    EXPECT_FLOAT_EQ(ModelEffectWindGetSlots()[0].fadeTime, 0.1f);
}

TEST_F(ModelEffectLightsTest, TheFrameAdvancesThePools) {
    SetQuality(1);
    Light(ElightWhite({100, 0, 0}));
    // A frame time of zero skips the pools. Slots are first made by an advance, so their count of
    // 0 shows that none ran.
    ModelAdvance(0, 0.0f, 0.0f);
    EXPECT_EQ(ModelEffectLightGetSlots().Count(), 0u) << "no frame time: no advance";
    ModelAdvance(0, 0.0f, 0.016f);
    const TFArray<ModelEffectSlotInfo> slots = ModelEffectLightGetSlots();
    // The three slots of quality 1 appear with the first real frame, and the one waiting light is
    // assigned in that same frame.
    ASSERT_EQ(slots.Count(), 3u);
    EXPECT_EQ(slots[0].record, 0);
}

TEST_F(ModelEffectLightsTest, TheSystemShutDownEmptiesFallbacksAndPools) {
    Light(ElightWhite({100, 0, 0}));
    // The advance gives the light a slot with a renderer object, so the shut-down has something to
    // release.
    ElightAdvance(0.016f);
    const uint64_t substitute = 7;
    // Sets a fallback for key 5, so the 0 returned after the shut-down means that it was removed
    // and not that it never existed.
    ModelAnimFallbackSet(5, &substitute, 1);
    ModelSystemShutdown();
    uint64_t out = 0;
    EXPECT_EQ(ModelAnimFallbackGet(5, &out, 1), 0u);
    // Both queries answer 0 without a pool, so they can't tell an empty pool from a missing one;
    // the assert caught below does.
    EXPECT_EQ(ModelEffectLightGetUsedCount(), 0u);
    EXPECT_EQ(ModelEffectLightGetSlots().Count(), 0u);
    CAssertCatcher asserts;
    ElightAdvance(0.016f);
    EXPECT_TRUE(asserts.Saw("s_effectLightManager")) << "the pool is gone";
}

}  // namespace
}  // namespace NModel
