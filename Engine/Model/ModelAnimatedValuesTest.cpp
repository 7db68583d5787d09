// The animated values a sample state hands to the model's effects,
// textures, constants, bones and constraints, and the defaults a new
// request restores.

#include "Engine/Model/ModelAnimatedValues.h"

#include "Engine/Model/AnimScratch.h"
#include "Engine/Gr/Cloud/GrCloud.h"
#include "Engine/Gr/Cloud/GrCloudData.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrLight.h"
#include "Engine/Gr/GrModelAppearance.h"
#include "Engine/Gr/Lightning/GrLightning.h"
#include "Engine/Gr/Streak/GrStreak.h"
#include "Engine/Model/ModelBoneConstraint.h"
#include "Engine/Model/ModelEffects.h"
#include "Engine/Model/ModelFileTestUtil.h"
#include "Engine/Model/ModelGrResourcesTestUtil.h"
#include "Engine/Model/ModelInt.h"
#include "Engine/Model/ModelTestUtil.h"
#include "Services/Token/Token.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace NModel {
namespace {

using ModelResTestFiles::SExtras;
using AnimValRows = std::array<float, 8>;
using AnimValVec = std::array<float, 4>;

// A one-layer sample state sized for the model, with its records.
class CAnimValState {
public:
    explicit CAnimValState(CModel* model) : m_desc(Desc(model)), m_records(model, &m_desc) {
        m_block.resize(m_state.Size(m_desc));
        EXPECT_TRUE(m_state.Build(m_block.size(), m_block.data()));
    }
    ~CAnimValState() { m_state.Destroy(); }
    CAnimSampleStateControl& operator*() { return m_state; }
    CAnimSampleStateControl* operator->() { return &m_state; }

private:
    static AnimSampleStateDesc Desc(const CModel* model) {
        AnimSampleStateDesc desc;
        desc.layerCount = 1;
        desc.boneCount = model->GetBoneCount();
        return desc;
    }
    AnimSampleStateDesc m_desc;
    CModelAnimSampleRecords m_records;
    CAnimSampleStateControl m_state;
    std::vector<uint8_t> m_block;
};

// A bolt that keeps what it is told.
class CAnimValBolt final : public IGrLightningBolt {
public:
    std::vector<std::array<std::optional<float>, 27>> animated;
    std::vector<std::array<uint32_t, 6>> colors;
    std::vector<float> flicker;

    void SetAnimated(const GrLightningAnimated& values) override {
        const float* pointers[27];
        std::memcpy(pointers, &values, sizeof pointers);
        std::array<std::optional<float>, 27> got;
        for (int i = 0; i < 27; ++i)
            if (pointers[i])
                got[size_t(i)] = *pointers[i];
        animated.push_back(got);
    }
    void SetColors(const uint32_t begin[3], const uint32_t end[3]) override {
        colors.push_back({begin[0], begin[1], begin[2], end[0], end[1], end[2]});
    }
    void SetFlickerRate(float fps) override { flicker.push_back(fps); }
    void Kill() override {}
    IGrLightningNode* AddNode() override { return nullptr; }
    void SetColorFalloff(const float*) override {}
    void SetColorPeriod(float) override {}
    void SetActive(bool) override {}
    void SetFlags(uint32_t) override {}
    void SetFlipbook(bool, uint32_t, uint32_t, uint32_t, float) override {}
    void SetGroupSize(const float*) override {}
    void SetLifetime(float, float) override {}
    void SetNoise(float) override {}
    void SetNumSegments(uint32_t) override {}
    void SetOpacity(float, float) override {}
    void SetOpacityPreset(uint32_t) override {}
    void SetPeriod(float) override {}
    void SetProbability(float) override {}
    void SetTexOffset(float) override {}
    void SetTexRange(float, float) override {}
    void SetTexScale(float) override {}
    void SetTexSpeed(float) override {}
    void SetThicknessRange(float, float) override {}
    void SetThicknessPreset(uint32_t) override {}
    void SetType(uint32_t) override {}
    void SetVariance(float) override {}
    void SetVariancePreset(uint32_t) override {}
};

// Writes a value over a stored record in place.
template <class T>
void AnimValPoke(const T* record, const T& value) {
    std::memcpy(const_cast<T*>(record), &value, sizeof(T));
}

// The rig and a mesh on material id 0 holding constant 100, in two
// permutations (one would load renderer materials); textureLines follow
// the material's texture.
std::string AnimValConstantText(const std::string& textureLines = "") {
    std::string text = std::string(ModelTestFiles::kRigBones) + ModelTestFiles::kBodyMesh;
    for (const char* permutation : {"Default", "Pale"})
        text += std::string("permutation ") + permutation +
                "\nmaterial Skin Materials/skin.amat id 0 sort 3\ntexture Textures/skin.tex\n" + textureLines +
                "constant 100 1 2 3 4\n";
    return text;
}

std::optional<AnimValVec> AnimValConstant(CModel* model, uint32_t submodel, uint32_t id) {
    return ModelResTestFiles::SubmodelConstant(model, submodel, id);
}

void AnimValExpectNear(const float* actual, const float* expected, size_t count) {
    for (size_t i = 0; i < count; ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-5f) << "element " << i;
}

// The constant model's body with two morph targets and a clip whose vector track
// Smile drives the first from 0.2 at 0 s to 0.6 at 2 s.
std::string AnimValMorphText() {
    return AnimValConstantText() + R"(morph Smile
morph Frown
animation Grin 2
rot Hips 0   0 0 0 1
morph-weights
vector Smile 0 1
vkey 0   0.2
vkey 2   0.6
)";
}

// The renderer resources' morphable submodel, or null.
ModelSubmodelData* AnimValMorphable(CModel* model) {
    for (uint32_t s = 0; s < model->m_submodelData.Count(); ++s)
        if (model->m_submodelData[s].flags & ModelSubmodelData::FLAG_DYNAMIC)
            return &model->m_submodelData[s];
    return nullptr;
}

class ModelAnimatedValuesTest : public CModelFileTest {
protected:
    void SetUp() override {
        CModelFileTest::SetUp();
        if (!m_device)
            GTEST_SKIP() << "no device";
    }
    void TearDown() override {
        for (CModel* model : m_models)
            ModelResTestFiles::FreeModel(model);
        m_models.clear();
        CModelFileTest::TearDown();
    }
    CModel* Make(const std::vector<uint8_t>& image) {
        const std::u16string name = u"Models/AnimVal" + std::u16string(1, char16_t(u'A' + m_models.size())) + u".modl";
        CModel* model = ModelResTestFiles::NewModel(FromMemory(name, image));
        m_models.push_back(model);
        model->CreateGrResources();
        EXPECT_NE(model->m_model, nullptr);
        return model;
    }
    CModel* MakeEffects(const SExtras& extras) {
        return Make(ModelResTestFiles::Image(ModelResTestFiles::MeshText(0), extras));
    }
    static std::optional<AnimValVec> Constant(CModel* model, uint32_t submodel, uint32_t id) {
        return AnimValConstant(model, submodel, id);
    }
    static AnimValRows Rows(CModel* model, uint32_t submodel, uint32_t input) {
        return ModelResTestFiles::TexTransformRows(model, submodel, input);
    }
    static void ExpectNear(const float* actual, const float* expected, size_t count) {
        AnimValExpectNear(actual, expected, count);
    }
    static void Apply(CModel* model, CAnimSampleStateControl* state, bool reset = false) {
        if (reset)
            model->m_flags |= MODEL_FLAG_EFFECT_DEFAULTS_DIRTY;
        else
            model->m_flags &= ~MODEL_FLAG_EFFECT_DEFAULTS_DIRTY;
        ModelApplyAnimatedValues(model, state);
    }
    std::vector<CModel*> m_models;
};

struct AnimValChannel {
    uint32_t channel;
    float value;
};

struct AnimValEmitter {
    float ageScale, colorScale[4], spawnPeriod, radiusMin, radiusMax, sizeScale;
};

AnimValEmitter AnimValReadEmitter(CIGrCloud* cloud, uint32_t id) {
    const CloudEmitter& emitter = cloud->m_cloudData->emitters[id];
    AnimValEmitter out;
    out.ageScale = emitter.advance->ageScale;
    std::memcpy(out.colorScale, emitter.render->colorScale, sizeof out.colorScale);
    out.spawnPeriod = emitter.advance->spawnPeriod;
    out.radiusMin = emitter.advance->shapeSize.base;
    out.radiusMax = emitter.advance->shapeSize.base + emitter.advance->shapeSize.spread;
    out.sizeScale = emitter.render->sizeScale;
    return out;
}

void AnimValExpectEmitter(const AnimValEmitter& actual, const AnimValEmitter& expected) {
    EXPECT_FLOAT_EQ(actual.ageScale, expected.ageScale);
    for (int c = 0; c < 4; ++c)
        EXPECT_FLOAT_EQ(actual.colorScale[c], expected.colorScale[c]) << "colour " << c;
    EXPECT_FLOAT_EQ(actual.spawnPeriod, expected.spawnPeriod);
    EXPECT_FLOAT_EQ(actual.radiusMin, expected.radiusMin);
    EXPECT_FLOAT_EQ(actual.radiusMax, expected.radiusMax);
    EXPECT_FLOAT_EQ(actual.sizeScale, expected.sizeScale);
}

}  // namespace

// Emitter channels reach the cloud in the renderer's argument order: the
// rate becomes a spawn period (none for a rate of 0 or below, which the
// cloud holds to its longest), the age scale stops at 60, channels 7 and 8
// are the spawn radius's minimum and maximum; unset channels stay; a new
// request puts the file's values back.
TEST_F(ModelAnimatedValuesTest, EmitterChannelsAndDefaults) {
    SExtras extras;
    extras.cloudEmitters = {"Hips", "Root"};
    struct Case {
        const char* what;
        std::vector<AnimValChannel> channels;
        AnimValEmitter expected;  // of emitter 1; the file gives a period of 0.1
    };
    const Case cases[] = {
        {"rate 4", {{6, 4}}, {1, {1, 1, 1, 1}, 0.25f, 0, 0, 1}},
        {"rate 0", {{6, 0}}, {1, {1, 1, 1, 1}, 1000, 0, 0, 1}},
        {"rate -2", {{6, -2}}, {1, {1, 1, 1, 1}, 1000, 0, 0, 1}},
        {"age past 60", {{0, 75}}, {60, {1, 1, 1, 1}, 0.1f, 0, 0, 1}},
        {"age 2", {{0, 2}}, {2, {1, 1, 1, 1}, 0.1f, 0, 0, 1}},
        {"colours and size", {{1, 0.5f}, {2, 0.25f}, {3, 2}, {4, 0.75f}, {9, 3}},
         {1, {0.5f, 0.25f, 2, 0.75f}, 0.1f, 0, 0, 3}},
        {"radii", {{7, 0.2f}, {8, 0.9f}}, {1, {1, 1, 1, 1}, 0.1f, 0.2f, 0.9f, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CModel* model = MakeEffects(extras);
        ASSERT_NE(model->m_effectc, nullptr);
        ASSERT_EQ(model->m_effectc->m_cloudEmitters.Count(), 2u);
        CIGrCloud* cloud = model->m_effectc->m_clouds[0].cloud;
        const AnimValEmitter untouched = AnimValReadEmitter(cloud, 0);
        {
            CAnimValState state(model);
            for (const AnimValChannel& channel : c.channels)
                state->GetCloudAccumulator(0, 1)->Accumulate(channel.channel, channel.value, 1);
            Apply(model, &*state);
        }
        AnimValExpectEmitter(AnimValReadEmitter(cloud, 1), c.expected);
        AnimValExpectEmitter(AnimValReadEmitter(cloud, 0), untouched);
        CAnimValState empty(model);
        Apply(model, &*empty, true);
        AnimValExpectEmitter(AnimValReadEmitter(cloud, 1), {1, {1, 1, 1, 1}, 0.1f, 0, 0, 1});
    }
}

// A bolt gets one record of its 27 channels, null where unset; a bolt
// without values gets none; a new request gives it the file's colours and
// flicker rate again.
TEST_F(ModelAnimatedValuesTest, BoltChannelsAndDefaults) {
    SExtras extras;
    extras.lightning = true;
    CModel* model = MakeEffects(extras);
    ASSERT_NE(model->m_effectc, nullptr);
    ASSERT_EQ(model->m_effectc->m_lightningBolts.Count(), 1u);
    const ModelLightningData* data = model->m_geomFiles[0]->m_data->lightningData.Get();
    ModelLightningBolt stored = ModelEffectAt(data->bolts, 0);
    const uint32_t begin[3] = {0x11, 0x22, 0x33}, end[3] = {0x44, 0x55, 0x66};
    std::memcpy(stored.colorBegin, begin, sizeof begin);
    std::memcpy(stored.colorEnd, end, sizeof end);
    stored.fps = 12;
    AnimValPoke(data->bolts.Data(), stored);
    CAnimValBolt fake;
    IGrLightningBolt* const real = model->m_effectc->m_lightningBolts[0].bolt;
    model->m_effectc->m_lightningBolts[0].bolt = &fake;
    {
        CAnimValState state(model);
        Apply(model, &*state);
        EXPECT_TRUE(fake.animated.empty());
        state->GetLightningAccumulator(0, 0)->Accumulate(0, 0.5f, 1);
        state->GetLightningAccumulator(0, 0)->Accumulate(26, 8, 1);
        Apply(model, &*state);
    }
    ASSERT_EQ(fake.animated.size(), 1u);
    for (size_t i = 0; i < 27; ++i) {
        SCOPED_TRACE(i);
        if (i == 0 || i == 26)
            EXPECT_EQ(fake.animated[0][i], i ? 8.0f : 0.5f);
        else
            EXPECT_FALSE(fake.animated[0][i].has_value());
    }
    EXPECT_TRUE(fake.colors.empty());
    CAnimValState empty(model);
    Apply(model, &*empty, true);
    ASSERT_EQ(fake.colors.size(), 1u);
    EXPECT_EQ(fake.colors[0], (std::array<uint32_t, 6>{0x11, 0x22, 0x33, 0x44, 0x55, 0x66}));
    EXPECT_EQ(fake.flicker, std::vector<float>{12});
    EXPECT_EQ(fake.animated.size(), 1u);
    model->m_effectc->m_lightningBolts[0].bolt = real;
}

// Anchor channels are the start and end colour channels of that anchor
// only; a new request gives the anchor the file's colours again.
TEST_F(ModelAnimatedValuesTest, AnchorChannelsAndDefaults) {
    SExtras extras;
    extras.streak = true;
    CModel* model = MakeEffects(extras);
    ASSERT_NE(model->m_effectc, nullptr);
    ASSERT_EQ(model->m_effectc->m_streakAnchors.Count(), 2u);
    const CGrStreak* streak = model->m_effectc->m_streaks[0].streak;
    const uint32_t anchor = model->m_effectc->m_streakAnchors[1].anchor;
    {
        CAnimValState state(model);
        state->GetStreakAccumulator(0, 1)->Accumulate(0, 0.5f, 1);   // start red
        state->GetStreakAccumulator(0, 1)->Accumulate(7, 0.25f, 1);  // end alpha
        Apply(model, &*state);
    }
    EXPECT_EQ(streak->Common().anchors[anchor].colorStart, 0xFF7FFFFFu);
    EXPECT_EQ(streak->Common().anchors[anchor].colorEnd, 0x3FFFFFFFu);
    EXPECT_EQ(streak->Common().anchors[model->m_effectc->m_streakAnchors[0].anchor].colorStart, 0xFFFFFFFFu);
    CAnimValState empty(model);
    Apply(model, &*empty, true);
    EXPECT_EQ(streak->Common().anchors[anchor].colorStart, 0xFFFFFFFFu);
    EXPECT_EQ(streak->Common().anchors[anchor].colorEnd, 0xFFFFFFFFu);
}

// A visibility value above 0.5 hides its bone; 0.5 and unset bones stay.
TEST_F(ModelAnimatedValuesTest, VisibilityHidesBonesAboveOneHalf) {
    CModel* model = MakeEffects(SExtras{});
    ASSERT_GE(model->GetBoneCount(), 3u);
    for (uint32_t bone = 0; bone < model->GetBoneCount(); ++bone)
        model->m_boneBits.Set(bone);
    CAnimValState state(model);
    state->GetVisibilityAccumulator()->Accumulate(1, 0.75f, 1);
    state->GetVisibilityAccumulator()->Accumulate(2, 0.5f, 1);
    Apply(model, &*state);
    EXPECT_TRUE(model->m_boneBits.Test(0));
    EXPECT_FALSE(model->m_boneBits.Test(1));
    EXPECT_TRUE(model->m_boneBits.Test(2));
}

// Constraint channels set the animated parameters; a new request copies
// the defaults back.
TEST_F(ModelAnimatedValuesTest, ConstraintChannelsAndDefaults) {
    CModel* model = MakeEffects(SExtras{});
    ModelBoneConstraintDesc desc = {};
    desc.bone = ModelResTestFiles::ResToken("Hips");
    ASSERT_GE(model->AddBoneConstraint(&desc), 0);
    ASSERT_EQ(model->m_boneConstraints->Count(), 1u);
    BoneConstraint* constraint = (*model->m_boneConstraints)[0];
    for (uint32_t c = 0; c < MODEL_ANIM_BONE_CONSTRAINT_PROPERTY_TYPES; ++c)
        constraint->baseParams[c] = constraint->currentParams[c] = float(c);
    {
        CAnimValState state(model);
        state->GetBoneConstraintAccumulator(0)->Accumulate(3, 40, 1);
        Apply(model, &*state);
    }
    for (uint32_t c = 0; c < MODEL_ANIM_BONE_CONSTRAINT_PROPERTY_TYPES; ++c)
        EXPECT_EQ(constraint->currentParams[c], c == 3 ? 40.0f : float(c)) << c;
    CAnimValState empty(model);
    Apply(model, &*empty, true);
    EXPECT_EQ(constraint->currentParams[3], 3.0f);
}

// The texture matrix turns and scales about the texture centre, then
// moves by (u, -v).
TEST(ModelAnimUvMatrixTest, TurnsAndScalesAboutTheCentre) {
    struct Case {
        const char* what;
        float channels[5];
        float rows[8];
    };
    const float quarter = 1.5707964f;
    const Case cases[] = {
        {"identity", {0, 1, 1, 0, 0}, {1, 0, 0, 0, 0, 1, 0, 0}},
        {"quarter turn", {quarter, 1, 1, 0, 0}, {0, -1, 0, 1, 1, 0, 0, 0}},
        {"scale u", {0, 2, 1, 0, 0}, {2, 0, 0, -0.5f, 0, 1, 0, 0}},
        {"offset", {0, 1, 1, 0.25f, 0.5f}, {1, 0, 0, 0.25f, 0, 1, 0, -0.5f}},
        {"turn and scale", {quarter, 2, 3, 0, 0}, {0, -3, 0, 2, 2, 0, 0, -0.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        float rows[12];
        ModelAnimUvMatrix(c.channels, rows);
        for (int i = 0; i < 8; ++i)
            EXPECT_NEAR(rows[i], c.rows[i], 1e-6f) << i;
        for (int i = 8; i < 12; ++i)
            EXPECT_EQ(rows[i], 0.0f) << i;
    }
}

// A UV target gets its matrix with unset channels at their defaults; a
// static transform in the same slot wins; a slot past the renderer's is
// no target; a new request puts the identity back in the written slots.
TEST_F(ModelAnimatedValuesTest, UvTransformsStaticWinsAndDefaults) {
    CModel* model = Make(ModelTestFiles::Image(AnimValConstantText()));
    const AnimValRows identity = {1, 0, 0, 0, 0, 1, 0, 0};
    const uint64_t slot1 = uint64_t(0) << 32 | 1;
    {
        CAnimValState state(model);
        state->GetUvTransformAccumulator(slot1)->Channels().Accumulate(0, 1.5707964f, 1);
        state->GetUvTransformAccumulator(uint64_t(0) << 32 | 4)->Channels().Accumulate(1, 2, 1);
        Apply(model, &*state);
    }
    const AnimValRows turned = {0, -1, 0, 1, 1, 0, 0, 0};
    ExpectNear(Rows(model, 0, 1).data(), turned.data(), 8);
    ASSERT_GE(model->m_animTexTransformCounts.Count(), 1u);
    EXPECT_EQ(model->m_animTexTransformCounts[0], 2u);

    Transform fixed;
    MathTransformIdentity(&fixed);
    fixed.m[0][3] = 0.125f;
    model->SetSubmodelTexTransform(0, 1, fixed);
    {
        CAnimValState state(model);
        state->GetUvTransformAccumulator(slot1)->Channels().Accumulate(3, 0.5f, 1);
        Apply(model, &*state);
    }
    const AnimValRows fixedRows = {1, 0, 0, 0.125f, 0, 1, 0, 0};
    ExpectNear(Rows(model, 0, 1).data(), fixedRows.data(), 8);

    model->m_staticTexTransforms.SetCount(0);
    CAnimValState empty(model);
    Apply(model, &*empty, true);
    ExpectNear(Rows(model, 0, 1).data(), identity.data(), 8);
    EXPECT_EQ(model->m_animTexTransformCounts[0], 0u);
}

// A material constant goes to the submodels of its material id; another
// id changes nothing; a new request sends the stored value again.
TEST_F(ModelAnimatedValuesTest, MaterialConstantsAndDefaults) {
    CModel* model = Make(ModelTestFiles::Image(AnimValConstantText()));
    const AnimValVec stored = {1, 2, 3, 4};
    ASSERT_TRUE(Constant(model, 0, 100).has_value());
    ExpectNear(Constant(model, 0, 100)->data(), stored.data(), 4);
    {
        CAnimValState state(model);
        const float other[4] = {9, 9, 9, 9};
        state->GetMaterialConstantSum(uint64_t(100) << 32 | 1)->Accumulate(other, 1);
        Apply(model, &*state);
    }
    ExpectNear(Constant(model, 0, 100)->data(), stored.data(), 4);
    {
        CAnimValState state(model);
        const float value[4] = {5, 6, 7, 8};
        state->GetMaterialConstantSum(uint64_t(100) << 32 | 0)->Accumulate(value, 1);
        Apply(model, &*state);
    }
    const AnimValVec animated = {5, 6, 7, 8};
    ExpectNear(Constant(model, 0, 100)->data(), animated.data(), 4);
    CAnimValState empty(model);
    Apply(model, &*empty, true);
    ExpectNear(Constant(model, 0, 100)->data(), stored.data(), 4);
}

// Morph weights are set only on a model of one geometry file: the
// undriven target gets 0.
TEST_F(ModelAnimatedValuesTest, MorphWeightsNeedOneGeometryFile) {
    CModel* model = Make(ModelTestFiles::Image(AnimValMorphText()));
    ModelSubmodelData* morphable = AnimValMorphable(model);
    ASSERT_NE(morphable, nullptr);
    CAnimValState state(model);
    const float smile = 0.5f;
    state->GetMorphWeightSum(uint64_t(Token64FromStr("Smile")))->Accumulate(&smile, 1);
    model->m_geomFiles.Add(model->m_geomFiles[0]);
    Apply(model, &*state);
    EXPECT_EQ(morphable->morphWeightCount, 0u);
    model->m_geomFiles.SetCount(1);
    Apply(model, &*state);
    ASSERT_EQ(morphable->morphWeightCount, 2u);
    EXPECT_EQ(morphable->morphWeights[0], 0.5f);
    EXPECT_EQ(morphable->morphWeights[1], 0.0f);
}

// Light colour channels become bytes by truncation of value x 255 to its
// low 8 bits, without clamping; the other channels are copied; unset
// channels keep their fields.
TEST(ModelAnimLightValuesTest, ColourBytesAndDistances) {
    struct Case {
        const char* what;
        std::vector<std::array<float, 6>> layers;  // equal weights; NaN = unset
        uint8_t color[3];
        float farDistance, intensity, nearDistance;
    };
    const float unset = std::nanf("");
    const Case cases[] = {
        {"bytes", {{10 / 255.0f, 20 / 255.0f, 30 / 255.0f, 8, 0.5f, 2}}, {10, 20, 30}, 8, 0.5f, 2},
        {"reversed", {{30 / 255.0f, 20 / 255.0f, 10 / 255.0f, unset, unset, unset}}, {30, 20, 10}, 1, 1, 1},
        {"blended", {{10 / 255.0f, 20 / 255.0f, 30 / 255.0f, 4, unset, unset},
                     {30 / 255.0f, 20 / 255.0f, 10 / 255.0f, 8, unset, unset}},
         {20, 20, 20}, 6, 1, 1},
        {"past one wraps", {{1.2f, 1.0f, -0.1f, unset, unset, unset}}, {50, 255, 231}, 1, 1, 1},
        {"not a number", {{unset, unset, unset, unset, unset, unset}}, {7, 7, 7}, 1, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        float values[6], weights[6];
        CLightAccumulator channels;
        channels.Init(6, values, weights);
        for (const auto& layer : c.layers)
            for (uint32_t i = 0; i < 6; ++i)
                if (!std::isnan(layer[i]))
                    channels.Accumulate(i, layer[i], 0.5f);
        ModelEffectLightData light = {{7, 7, 7}, 1, 1, 1, {}, nullptr};
        ModelAnimLightValues(channels, &light);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(int(light.color[i]), int(c.color[i])) << i;
        EXPECT_FLOAT_EQ(light.farDistance, c.farDistance);
        EXPECT_FLOAT_EQ(light.intensity, c.intensity);
        EXPECT_FLOAT_EQ(light.nearDistance, c.nearDistance);
    }
}

// Any float gives a byte: non-finite products give 0.
TEST(ModelAnimLightValuesTest, ColourByteOfAnyFloat) {
    EXPECT_EQ(ModelAnimColorByte(std::nanf("")), 0);
    EXPECT_EQ(ModelAnimColorByte(INFINITY), 0);
    EXPECT_EQ(ModelAnimColorByte(2.0f), 254);  // 510 & 0xFF
}

// Wind channels 0, 1, 2 are far distance, intensity and near distance.
TEST(ModelAnimLightValuesTest, WindChannels) {
    float values[3], weights[3];
    CWindAccumulator channels;
    channels.Init(3, values, weights);
    channels.Accumulate(0, 9, 1);
    channels.Accumulate(2, 3, 1);
    ModelEffectWindData wind = {1, 1, 1, {}, nullptr};
    ModelAnimWindValues(channels, &wind);
    EXPECT_EQ(wind.farDistance, 9);
    EXPECT_EQ(wind.intensity, 1);
    EXPECT_EQ(wind.nearDistance, 3);
}

// Only sources holding a pool record get their channels; a new request
// puts the file's values back into held wind records and leaves the
// lights as they were animated.
TEST_F(ModelAnimatedValuesTest, LightAndWindRecordsAndTheirDefaults) {
    CModel* model = Make(ModelTestFiles::Image(AnimValConstantText() +
                                               "light Hips 1 2 3 4 9 1\nlight Thigh_L 1 2 3 4 9 1\n"
                                               "wind Hips 1 6 0.8\nwind Thigh_L 1 6 0.8\n"));
    ASSERT_NE(model->m_effectc, nullptr);
    TFArray<ModelEffectLightSource>& lights = model->m_effectc->m_effectLights;
    TFArray<ModelEffectWindSource>& winds = model->m_effectc->m_effectWinds;
    ASSERT_EQ(lights.Count(), 2u);
    ASSERT_EQ(winds.Count(), 2u);
    ModelEffectLightData light = lights[0].file;
    ModelEffectWindData wind = winds[1].file;
    lights[0].record = &light;
    winds[1].record = &wind;
    {
        CAnimValState state(model);
        for (uint32_t i = 0; i < 2; ++i) {
            state->GetLightAccumulator(i)->Accumulate(0, 1.2f, 1);
            state->GetLightAccumulator(i)->Accumulate(3, 20, 1);
            state->GetWindAccumulator(i)->Accumulate(1, 3, 1);
            state->GetWindAccumulator(i)->Accumulate(2, 2, 1);
        }
        Apply(model, &*state);
        ModelApplyLightValues(model, *state);
        ModelApplyWindValues(model, *state);
    }
    EXPECT_EQ(int(light.color[0]), 50);
    EXPECT_EQ(int(light.color[1]), 2);
    EXPECT_EQ(light.farDistance, 20);
    EXPECT_EQ(light.nearDistance, 4);
    EXPECT_EQ(wind.intensity, 3);
    EXPECT_EQ(wind.nearDistance, 2);
    EXPECT_EQ(wind.farDistance, 6);
    EXPECT_EQ(lights[1].record, nullptr);
    EXPECT_EQ(winds[0].record, nullptr);
    CAnimValState empty(model);
    Apply(model, &*empty, true);
    EXPECT_EQ(wind.intensity, 0.8f);
    EXPECT_EQ(wind.nearDistance, 1);
    EXPECT_EQ(int(light.color[0]), 50) << "lights are not reset";
    EXPECT_EQ(light.farDistance, 20);
    lights[0].record = nullptr;
    winds[1].record = nullptr;
}

// The stored constants a new request sends do not undo the model's own
// constant overrides.
TEST_F(ModelAnimatedValuesTest, ANewRequestKeepsTheConstantOverrides) {
    CModel* model = Make(ModelTestFiles::Image(AnimValConstantText()));
    ModelEnsureEffectComponent(model)->m_constants.Add(ModelConstantOverride{100, {9, 8, 7, 6}});
    CAnimValState empty(model);
    Apply(model, &*empty, true);
    const AnimValVec overridden = {9, 8, 7, 6};
    ASSERT_TRUE(Constant(model, 0, 100).has_value());
    ExpectNear(Constant(model, 0, 100)->data(), overridden.data(), 4);
}

namespace {

// The skinned body with a cloud of one emitter on the hips (its file
// spawn period 0.1), and a clip whose tracks drive the emitter's rate,
// constant 100 of material 0 and the left thigh's visibility, beside a clip
// without effect tracks.
std::vector<uint8_t> AnimValClipImage() {
    const std::string text = std::string(ModelTestFiles::kRigBones) + ModelTestFiles::kBodyMesh + R"(
animation Sparks 2
rot Hips 0   0 0 0 1
vector Rate 11 1
vkey 0   4
vkey 2   8
vector Glow 12 4
vkey 0   5 6 7 8
vkey 2   9 10 11 12
cloud-track Hips 6 Rate
const-track 0 100 Glow
const-track 1 200 Glow
vis Thigh_L 0.5
animation Still 2
rot Hips 0   0 0 0 1
)";
    SExtras extras;
    extras.cloudEmitters = {"Hips"};
    return ModelResTestFiles::Image(text, extras);
}

class ModelAnimatedValuesClipTest : public CModelTest {
protected:
    void SetUp() override {
        CModelTest::SetUp();
        if (!m_device)
            GTEST_SKIP() << "no device";
    }
    void TearDown() override {
        AnimScratchFreeThreadMemory();
        CModelTest::TearDown();
    }
    static void Play(CModel* model, const char* clip) {
        ModelAnimRequest request;
        ModelAnimRequestInitToken(&request, Token64FromStr(clip));
        model->PlayAnimation(0, &request);
    }
    static float SpawnPeriod(CModel* model) {
        const ModelCloudEmitter& emitter = model->m_effectc->m_cloudEmitters[0];
        return model->m_effectc->m_clouds[0].cloud->m_cloudData->emitters[emitter.emitterId].advance->spawnPeriod;
    }
    static std::optional<AnimValVec> Constant(CModel* model, uint32_t id) { return AnimValConstant(model, 0, id); }
};

}  // namespace

// A playing clip's tracks reach the emitter (its rate as a period), the
// constant of its material id (not of another id) and the bone bits at the
// clip's time; a new request without those tracks restores the emitter and
// shows the bone at its first sample.
TEST_F(ModelAnimatedValuesClipTest, ClipTracksReachTheirTargetsAndANewRequestRestoresDefaults) {
    FromMemory(u"Models/AnimValClip.modl", AnimValClipImage());
    CModel* model = Finalized(u"Models/AnimValClip.modl");
    ASSERT_NE(model->m_effectc, nullptr);
    ASSERT_EQ(model->m_effectc->m_cloudEmitters.Count(), 1u);
    const int32_t thigh = model->GetBoneIndex(Token64FromStr("Thigh_L"));
    ASSERT_GE(thigh, 0);
    Play(model, "Sparks");
    struct Step {
        float dt;
        float period;
        AnimValVec constant;
        bool thighShown;
    };
    const Step steps[] = {
        {0.25f, 1 / 4.5f, {5.5f, 6.5f, 7.5f, 8.5f}, true},
        {0.75f, 1 / 6.0f, {7, 8, 9, 10}, false},
    };
    for (const Step& step : steps) {
        ModelAdvance(0, 0.0f, step.dt);
        model->AnimateNow();
        EXPECT_NEAR(SpawnPeriod(model), step.period, 1e-5f);
        const std::optional<AnimValVec> constant = Constant(model, 100);
        ASSERT_TRUE(constant.has_value());
        for (size_t i = 0; i < 4; ++i)
            EXPECT_NEAR((*constant)[i], step.constant[i], 1e-4f) << i;
        EXPECT_FALSE(Constant(model, 200).has_value());
        EXPECT_EQ(model->m_boneBits.Test(uint32_t(thigh)), step.thighShown);
    }
    Play(model, "Still");
    ModelAdvance(0, 0.0f, 0.25f);
    model->AnimateNow();
    EXPECT_NEAR(SpawnPeriod(model), 0.1f, 1e-6f);
    EXPECT_TRUE(model->m_boneBits.Test(uint32_t(thigh)));
    model->m_animateLink.Unlink();
    model->Release();
}

// A clip's morph track sets its target's weight and the other target's
// to 0, marking the weights changed; a change below 0.001 is not stored.
TEST_F(ModelAnimatedValuesClipTest, ClipMorphWeightsAndTheirChangeMark) {
    CModel* model = Finalized(Put(u"Models/AnimValMorph.modl", AnimValMorphText()));
    ModelSubmodelData* morphable = AnimValMorphable(model);
    ASSERT_NE(morphable, nullptr);
    Play(model, "Grin");
    ModelAdvance(0, 0.0f, 0.5f);
    model->m_flags &= ~MODEL_FLAG_MORPH_WEIGHTS_CHANGED;
    model->AnimateNow();
    ASSERT_EQ(morphable->morphWeightCount, 2u);
    EXPECT_NEAR(morphable->morphWeights[0], 0.3f, 1e-6f);
    EXPECT_EQ(morphable->morphWeights[1], 0.0f);
    EXPECT_TRUE(model->m_flags & MODEL_FLAG_MORPH_WEIGHTS_CHANGED);

    struct Step {
        float dt;
        float weight;
        bool changed;
    };
    const Step steps[] = {
        {0.004f, 0.3f, false},  // 0.3008
        {0.5f, 0.4008f, true},
    };
    for (const Step& step : steps) {
        model->m_flags &= ~MODEL_FLAG_MORPH_WEIGHTS_CHANGED;
        ModelAdvance(0, 0.0f, step.dt);
        model->AnimateNow();
        EXPECT_NEAR(morphable->morphWeights[0], step.weight, 1e-5f) << step.dt;
        EXPECT_EQ((model->m_flags & MODEL_FLAG_MORPH_WEIGHTS_CHANGED) != 0, step.changed) << step.dt;
    }
    model->m_animateLink.Unlink();
    model->Release();
}

namespace {

// The body with a light and a wind on the hips and texture input 1 bound
// to UV animation 7, and a clip that sets the light's colour bytes to
// (10, 20, 30) at intensity 0.5, blows the wind from 0 to 4 and turns the
// texture a quarter, beside a clip without those tracks.
std::string AnimValSourcesText() {
    return AnimValConstantText("texture-uv 7 1\n") + R"(light Hips 255 255 255 1 10 1
wind Hips 1 6 0.8
animation Glow 2
rot Hips 0   0 0 0 1
vector Red 21 1
vkey 0   0.04
vkey 2   0.04
vector Green 22 1
vkey 0   0.08
vkey 2   0.08
vector Blue 23 1
vkey 0   0.12
vkey 2   0.12
vector Bright 24 1
vkey 0   0.5
vkey 2   0.5
vector Gust 25 1
vkey 0   0
vkey 2   4
vector Turn 26 1
vkey 0   1.5707964
vkey 2   1.5707964
light-track Hips 0 Red
light-track Hips 1 Green
light-track Hips 2 Blue
light-track Hips 4 Bright
wind-track Hips 1 Gust
uv-track 7 0 Turn
animation Still 2
rot Hips 0   0 0 0 1
)";
}

}  // namespace

// A clip's light colour reaches the renderer light in its byte order, its
// wind value the wind's pool record and its UV track the bound texture
// input; a new request restores the wind and the texture and keeps the
// light as animated.
TEST_F(ModelAnimatedValuesClipTest, ClipLightWindAndUvTracksReachTheirTargets) {
    CModel* model = Finalized(Put(u"Models/AnimValSources.modl", AnimValSourcesText()));
    ASSERT_NE(model->m_effectc, nullptr);
    ASSERT_EQ(model->m_effectc->m_effectLights.Count(), 1u);
    ASSERT_EQ(model->m_effectc->m_effectWinds.Count(), 1u);
    const ModelEffectLightSource& light = model->m_effectc->m_effectLights[0];
    const ModelEffectWindSource& wind = model->m_effectc->m_effectWinds[0];
    Play(model, "Glow");
    ModelAdvance(0, 0.0f, 0.5f);
    model->AnimateNow();
    ASSERT_NE(light.record, nullptr);
    ASSERT_NE(wind.record, nullptr);
    const ModelEffectLightData lit = *light.record;
    EXPECT_EQ((std::array<int, 3>{lit.color[0], lit.color[1], lit.color[2]}), (std::array<int, 3>{10, 20, 30}));
    EXPECT_FLOAT_EQ(lit.intensity, 0.5f);
    EXPECT_FLOAT_EQ(lit.farDistance, 10.0f);
    EXPECT_NEAR(wind.record->intensity, 1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(wind.record->farDistance, 6.0f);
    const AnimValRows turned = {0, -1, 0, 1, 1, 0, 0, 0};
    AnimValExpectNear(ModelResTestFiles::TexTransformRows(model, 0, 1).data(), turned.data(), 8);

    const Vec3 view{1, 0, 0};
    ModelEffectLightAdvance(view, Vec3{0, 0, 0}, 0.016f);
    ModelEffectLightAdvance(view, Vec3{0, 0, 0}, 0.1f);
    const TFArray<ModelEffectSlotInfo> slots = ModelEffectLightGetSlots();
    ASSERT_GT(slots.Count(), 0u);
    ASSERT_NE(slots[0].object, nullptr);
    const GrLightPointRecord& shown = *GrLightGetPointRecord(GrLightOf(static_cast<IGrLightPoint*>(slots[0].object)));
    ModelTestExpectNear(shown.color, Vec3{30, 20, 10} * (0.5f / 255.0f), 1e-6f, "colour x intensity");

    Play(model, "Still");
    ModelAdvance(0, 0.0f, 0.25f);
    model->AnimateNow();
    EXPECT_FLOAT_EQ(wind.record->intensity, 0.8f);
    EXPECT_EQ(int(light.record->color[0]), 10) << "lights are not reset";
    const AnimValRows identity = {1, 0, 0, 0, 0, 1, 0, 0};
    AnimValExpectNear(ModelResTestFiles::TexTransformRows(model, 0, 1).data(), identity.data(), 8);
    model->m_animateLink.Unlink();
    model->Release();
}

}  // namespace NModel
