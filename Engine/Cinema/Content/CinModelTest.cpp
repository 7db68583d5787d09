/*
 * Runs cinematic model contents inside a real sequence and scene, and checks the models, bones,
 * shader constants and draw batches that come out. A test describes its track groups as SCinGroup
 * values; Start writes them as records, initialises a sequence from them and so begins streaming,
 * which may ask the host double for a model. Stream then finishes the file loads and polls the
 * contents, after which the test advances, updates, seeks or draws. Draws end in RecordBatch,
 * which appends to the file-wide s_batches. Start does not release an earlier scene, so a test
 * that starts several sequences calls TearDownSequence between them.
 */
#include "Engine/Cinema/Content/CinModel.h"
#include "Engine/Cinema/CinContext.h"
#include "Engine/Cinema/CinCoreTestUtil.h"
#include "Engine/Cinema/CinScene.h"
#include "Engine/Cinema/CinSequence.h"
#include "Engine/Cinema/CinTestVoice.h"
#include "Engine/Cinema/CinTestUtil.h"
#include "Engine/Gr/Dev/GrDevRender.h"
#include "Engine/Gr/Dev/GrDevice.h"
#include "Engine/Gr/Dx9/DxShaderConst.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Map/MapModuleRegistry.h"
#include "Engine/Map/MapObjectInt.h"
#include "Engine/Model/AnimControl.h"
#include "Engine/Model/AnimLayerSet.h"
#include "Engine/Model/ModelEffects.h"
#include "Engine/Model/ModelInt.h"
#include "Engine/Model/ModelTestUtil.h"
#include "Engine/PostProc/PostProc.h"
#include "Tests/TestAudioScript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

using namespace Cinema;
using NPackFile::CRecordHeap;

namespace {

// A host that answers CreateActorModel with its model (one reference
// handed over), scale and actor token, and keeps what it was asked.
class CCinModelHost final : public INotify {
public:
    // The scale is written on each call, but the model and the actor token are left untouched when
    // this host has none, so whatever the caller put there beforehand stands.
    void CreateActorModel(Token64 actor, uint32_t hint, Token64 tokenA, Token64 tokenB, IModel** outModel,
                          float* outScale, Token64* outActor) override {
        ++calls;
        asked = {actor, hint, tokenA, tokenB};
        // The extra reference belongs to the caller. The host keeps its own, which TearDown gives
        // back after the sequence is gone.
        if (model) {
            model->AddRef();
            *outModel = model;
        }
        *outScale = scale;
        if (actorToken)
            *outActor = actorToken;
    }

    // The arguments of the latest call. A second request would overwrite them, which is why calls
    // is counted separately.
    struct SAsked {
        Token64 actor = 0;
        uint32_t hint = 0;
        Token64 tokenA = 0;
        Token64 tokenB = 0;
    };
    IModel* model = nullptr;
    float scale = 1.0f;
    Token64 actorToken = 0;
    int calls = 0;
    SAsked asked;
};

// A speech that is ready at once, with an optional lip-sync file.
class CCinTestSpeech final : public ISpeech {
public:
    // With no bytes given, GetAnimationData answers false and the speech has its jaw parameter
    // alone to offer.
    explicit CCinTestSpeech(std::vector<uint8_t> animation = {}) : m_animation(std::move(animation)) {}
    bool IsReady() override { return true; }
    void Start() override { ++starts; }
    void Stop() override { ++stops; }
    // The pointer leads into m_animation, so it is good for as long as the speech lives. Both
    // outputs are written even when the answer is false, with a size of 0.
    bool GetAnimationData(const uint8_t** outBytes, uint32_t* outSize) override {
        *outBytes = m_animation.data();
        *outSize = uint32_t(m_animation.size());
        return !m_animation.empty();
    }
    float GetParameter(Token64 name) override { return name == MODEL_SPEECH_JAW_PARAMETER ? jaw : 0.0f; }

    int starts = 0;
    int stops = 0;
    float jaw = 0.0f;

private:
    std::vector<uint8_t> m_animation;
};

// What the tests check of a batch, copied out during the call. The model list is reduced to its
// count, since the list itself is emptied for the next batch.
struct SCinBatch {
    size_t models;
    float opacity;
    bool opaque;
    uint32_t shadowSize;
};
// File-wide because the render hook is a plain function that receives nothing but the batch. It
// grows across draws until a test or the fixture clears it.
std::vector<SCinBatch> s_batches;

void RecordBatch(const SModelBatchRender& batch) {
    s_batches.push_back({batch.models->size(), batch.opacity, batch.opaque, batch.shadowSize});
}

// One track group of the sequence under test.
struct SCinGroup {
    const char* name;
    // Property number and raw 64-bit value. A float property goes through FloatBits first, as a
    // plain conversion would store 4 instead of the bits of 4.0f.
    std::vector<std::pair<uint8_t, uint64_t>> props = {};
    // Left empty, no file property is written at all, which differs from a property holding an
    // empty name.
    std::u16string modelFile = {};                       // [38]
    std::vector<std::pair<uint8_t, float>> values = {};  // one-key curve tracks
    std::vector<TriggerKeyDataV33> animationKeys = {};   // property 3
    uint32_t flags = 0;
    uint8_t type = CONTENT_MODEL;
};

// Owns the sequence, its scene and the record memory for one test. The position of a group in the
// list given to Start is the index of its content.
class CinModelContentTest : public NModel::CModelTest {
protected:
    // The hook that was installed before is kept for TearDown. The pending batch is reset too, so
    // that this test's first model cannot join one begun earlier.
    void SetUp() override {
        CModelTest::SetUp();
        m_oldRender = CinModelSetBatchRender(RecordBatch);
        s_batches.clear();
        CinModelBatchReset();
    }
    // The sequence goes first, while the host's model and the recording hook are still in place.
    // The base fixture comes last because it ends the device that the models draw with.
    void TearDown() override {
        TearDownSequence();
        if (m_host.model)
            m_host.model->Release();
        CinModelSetBatchRender(m_oldRender);
        CModelTest::TearDown();
    }

    // Bones, a body mesh and clips in one file, enough for the tests that play Walk or Wave or
    // look up Hips. A test with several models calls it once and shares the path.
    std::u16string RigFile() {
        return Put(u"Models/CinActor.modl", std::string(ModelTestFiles::kRigBones) + ModelTestFiles::kBodyMesh +
                                                ModelTestFiles::kClips);
    }

    // The sequence of the groups, its contents initialised (and so loaded),
    // in a scene whose callbacks reach the test's host.
    CSequence* Start(const std::vector<SCinGroup>& groups) {
        // The records live in m_heap, which is a member and not a local, so they stay in place
        // after this method returns.
        auto* data = CinTestNew<SequenceDataV33>(m_heap);
        data->name = Token64FromStr("Shot");
        data->length = 10.0f;
        TrackGroupDataV33* group = CinTestNewArray(m_heap, data->trackGroup, unsigned(groups.size()));
        for (size_t i = 0; i < groups.size(); ++i)
            CinTestFillGroup(m_heap, group[i], GroupRecords(groups[i]));
        // Two references are taken here and TearDownSequence releases two. Changing one count
        // without the other leaks the scene or frees it early.
        m_scene = new CScene;
        m_scene->AddRef();
        m_scene->AddRef();
        // No scene data is loaded, just the host callbacks are connected. The sequence is built by
        // hand below instead of coming from the scene.
        m_scene->LoadFromData(nullptr, 0, &m_host);
        m_sequence = std::make_unique<CSequence>();
        // Streaming starts in here: a test can count the host's calls as soon as Start returns.
        // Anything the host should answer must therefore be set on m_host beforehand.
        m_sequence->Initialize(m_scene, data);
        return m_sequence.get();
    }

    // The sequence and its scene gone, no batch left.
    void TearDownSequence() {
        // The sequence was given the scene as a raw pointer, so it is destroyed before the scene's
        // references go. Both steps accept that nothing is there, which lets TearDown repeat the
        // call after a test has already made it.
        m_sequence.reset();
        if (m_scene) {
            m_scene->Release();
            m_scene->Release();
            m_scene = nullptr;
        }
        CinModelBatchReset();
        s_batches.clear();
    }

    // The cast is unchecked: the index must be that of a model group. In the light tests index 0
    // is the light and the model is at 1.
    CModel* Model(uint32_t index) { return static_cast<CModel*>(m_sequence->GetContent(index)); }

    // Files loaded, then every content asked whether it is ready.
    void Stream() {
        // The answers of IsReady are dropped because the poll is made for its effect on the
        // content. Loading the files has to come first, or the poll would find the models still
        // waiting.
        NModel::ModelTestAdvanceFiles();
        for (uint32_t i = 0; i < m_sequence->GetContentCount(); ++i)
            m_sequence->GetContent(i)->IsReady();
    }

    // Passes the same time twice, a step of no length that brings the contents to that moment.
    void AdvanceAll(float time) {
        for (uint32_t i = 0; i < m_sequence->GetContentCount(); ++i)
            m_sequence->GetContent(i)->Advance(time, time);
    }

    // Goes in index order, which the batch tests depend on: models share a batch with the
    // neighbour drawn just before them.
    void DrawAll() {
        for (uint32_t i = 0; i < m_sequence->GetContentCount(); ++i)
            m_sequence->GetContent(i)->Draw(CIN_PASS_WORLD);
    }

    CCinModelHost m_host;

private:
    // The group in the records of the scene test support.
    static CinTestGroup GroupRecords(const SCinGroup& desc) {
        // Numeric properties carry their value in the second field and leave the string empty; the
        // model file does the opposite. Each value track becomes a curve with a single key, so
        // tests read the same value at whatever time they sample.
        CinTestGroup records;
        records.name = Token64FromStr(desc.name);
        records.type = desc.type;
        records.flags = desc.flags;
        for (const auto& [type, value] : desc.props)
            records.properties.push_back({type, value, {}});
        if (!desc.modelFile.empty())
            records.properties.push_back({MODEL_PROP_MODEL_FILE, 0, desc.modelFile});
        for (const auto& [type, value] : desc.values)
            records.tracks.push_back({type, {{0.0f, value, 0.0f, 0.0f}}, {}, {}});
        if (!desc.animationKeys.empty())
            records.tracks.push_back({TRACK_ANIMATION_EVENTS, {}, {}, desc.animationKeys});
        return records;
    }

    // Declared before m_sequence, so it is destroyed after it, as members go in reverse order.
    CRecordHeap m_heap;
    CScene* m_scene = nullptr;
    std::unique_ptr<CSequence> m_sequence;
    FModelBatchRender m_oldRender = nullptr;
};

// The 32 bits of the float land in the low half of the property value and the high half is zero:
// 4.0f becomes 0x40800000.
uint64_t FloatBits(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

// With neither a host model nor a file there is nothing to wait for, so the content is done before
// any file is advanced. Each of the four properties has its own value, so two swapped arguments
// would show.
TEST_F(CinModelContentTest, AHostWithoutAModelAndNoFileIsReadyAtOnceAndDrawsNothing) {
    const Token64 actor = Token64FromStr("Player");
    Start({{"Hero",
            {{MODEL_PROP_ACTOR, actor},
             {MODEL_PROP_HOST_HINT, 3},
             {MODEL_PROP_HOST_TOKEN_A, 0xA1},
             {MODEL_PROP_HOST_TOKEN_B, 0xB2}}}});
    CModel* hero = Model(0);
    EXPECT_EQ(m_host.calls, 1);
    EXPECT_EQ(m_host.asked.actor, actor);
    EXPECT_EQ(m_host.asked.hint, 3u);
    EXPECT_EQ(m_host.asked.tokenA, 0xA1u);
    EXPECT_EQ(m_host.asked.tokenB, 0xB2u);
    EXPECT_EQ(hero->GetStreaming(), MODEL_STREAM_DONE);
    EXPECT_EQ(hero->IsReady(), 1u);
    EXPECT_EQ(hero->GetModel(), nullptr);
    DrawAll();
    EXPECT_TRUE(s_batches.empty());
    EXPECT_EQ(m_host.calls, 1) << "streaming starts once";
}

TEST_F(CinModelContentTest, AHostModelWaitsForItsResourcesAndKeepsTheHostScale) {
    // The reference made here stays with the test's host and TearDown releases it; the content
    // gets another through CreateActorModel.
    m_host.model = NModel::ModelTestCreate(RigFile());
    m_host.scale = 2.0f;
    m_host.actorToken = 0x77;
    // The host's answer beats the group's own data: its model is used in place of the named file,
    // and token 0x77 replaces the 0x55 asked for.
    Start({{"Hero", {{MODEL_PROP_ACTOR, 0x55}}, u"Models/Unused.modl", {{TRACK_MODEL_SCALE, 1.5f}}}});
    CModel* hero = Model(0);
    EXPECT_EQ(hero->GetModel(), m_host.model);
    EXPECT_EQ(hero->IsReady(), 0u) << "the model's files are still loading";
    EXPECT_EQ(hero->GetStreaming(), MODEL_STREAM_REQUESTED);
    Stream();
    EXPECT_EQ(hero->IsReady(), 1u);
    EXPECT_TRUE(hero->IsStreamed());
    EXPECT_EQ(hero->GetActorToken(), 0x77u);
    EXPECT_FLOAT_EQ(hero->GetHostScale(), 2.0f);
    // The host scale multiplies the track scale instead of replacing it: 2.0 x 1.5 = 3.0.
    EXPECT_NEAR(MathTransformGetScale(hero->GetWorldTransform()).x, 3.0f, 1e-5f);
}

TEST_F(CinModelContentTest, AdjacentCompatibleModelsDrawAsOneBatch) {
    const std::u16string file = RigFile();
    // Two models that differ in one respect per case. The expected list holds the model count of
    // each batch, in drawing order.
    struct SCase {
        const char* what;
        float secondOpacity;
        uint64_t firstBatchEnd;
        std::vector<size_t> batches;
    };
    const SCase cases[] = {
        {"same opacity and field of view", 100.0f, 0, {2}},
        {"a different opacity starts a new batch", 50.0f, 0, {1, 1}},
        {"a batch end draws at once", 100.0f, 1, {1, 1}},
    };
    // A fresh sequence per case, torn down at the end of the round so that no recorded batch
    // carries over into the next count.
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        Start({{"First", {{MODEL_PROP_BATCH_END, c.firstBatchEnd}}, file},
               {"Second", {}, file, {{TRACK_OPACITY, c.secondOpacity}}}});
        Stream();
        DrawAll();
        ASSERT_EQ(s_batches.size(), c.batches.size());
        for (size_t i = 0; i < c.batches.size(); ++i)
            EXPECT_EQ(s_batches[i].models, c.batches[i]) << i;
        // Opacity tracks are percentages, so 100 is opaque and 50 is blended. Just the last batch
        // is checked, the one that holds the second model.
        EXPECT_EQ(s_batches.back().opaque, c.secondOpacity >= 100.0f);
        TearDownSequence();
    }
}

TEST_F(CinModelContentTest, TrackAnglesAreDegrees) {
    Start({{"Hero", {}, RigFile(), {{TRACK_YAW, 90.0f}, {TRACK_PITCH, 30.0f}}}});
    Stream();
    Vec3 forward, up, right;
    // The context takes radians: 90 degrees is 1.5707964 and 30 degrees is 0.5235988. The model's
    // local x axis has to land on the forward axis made from them, which fails if the track values
    // are used unconverted.
    CinemaContextGet()->AnglesToAxes(1.5707964f, 0.5235988f, 0.0f, &forward, &up, &right);
    const Transform& world = Model(0)->GetWorldTransform();
    const Vec3 x = MathTransformVector(world, {1, 0, 0});
    EXPECT_NEAR(x.x, forward.x, 1e-5f);
    EXPECT_NEAR(x.y, forward.y, 1e-5f);
    EXPECT_NEAR(x.z, forward.z, 1e-5f);
}

TEST_F(CinModelContentTest, APortraitSitsAtHeightTenThousand) {
    Start({{"Face", {{MODEL_PROP_PORTRAIT, 1}}, RigFile(), {{TRACK_POSITION_X, 5.0f}, {TRACK_POSITION_Z, 7.0f}}}});
    Stream();
    const Transform& world = Model(0)->GetWorldTransform();
    // Track X stays world x, track Z becomes world y, and world z is the negated portrait height
    // instead of a track value.
    EXPECT_FLOAT_EQ(world.m[0][3], 5.0f);
    EXPECT_FLOAT_EQ(world.m[1][3], 7.0f);
    EXPECT_FLOAT_EQ(world.m[2][3], -MODEL_PORTRAIT_HEIGHT);
    EXPECT_TRUE(Model(0)->IsPortrait());
}

TEST_F(CinModelContentTest, ASeekReplaysTheKeyInEffectFromItsAverageRate) {
    // The key sits at 1 s and its value4 is the place in the clip where play begins.
    TriggerKeyDataV33 key = {};
    key.time = 1.0f;
    key.token1 = Token64FromStr("Walk");
    key.value4 = 0.25f;
    Start({{"Hero", {}, RigFile(), {{TRACK_ANIMATION_RATE, 0.5f}}, {key}}});
    Stream();
    CModel* hero = Model(0);
    // The seek lands 1 s past the key, so the clip has to be placed where it would have been by
    // now, not at the key's own start. With a one-key rate track the average rate is simply 0.5.
    hero->OnSeek(2.0f);
    const IAnimationControl* control = hero->GetModelControl();
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->GetToken(), Token64FromStr("Walk"));
    // 0.25 + rate 0.5 x 1 s after the key.
    EXPECT_NEAR(control->GetLocalTime(false), 0.75f, 1e-4f);
    // The scene is idle: the seek leaves the model still.
    EXPECT_FLOAT_EQ(hero->GetModel()->GetAnimationRate(), 0.0f);
}

TEST_F(CinModelContentTest, MaterialConstantsPastTheTwoReadAsNone) {
    Start({{"Hero", {{MODEL_PROP_CONSTANT_A, 0x111}, {MODEL_PROP_CONSTANT_B, 0x222}}}});
    CModel* hero = Model(0);
    EXPECT_EQ(hero->GetMaterialConstant(0), 0x111u);
    EXPECT_EQ(hero->GetMaterialConstant(1), 0x222u);
    EXPECT_EQ(hero->GetMaterialConstant(2), 0u);
    // The largest index catches a bounds check that adds to the index and wraps, or that compares
    // it as signed; index 2 catches one that is off by one.
    EXPECT_EQ(hero->GetMaterialConstant(UINT32_MAX), 0u);
    // The sequence answers for its contents through the same slots.
    CSequence* sequence = hero->GetSequence();
    EXPECT_EQ(sequence->GetContentMaterialConstant(0, 1), 0x222u);
    EXPECT_EQ(sequence->GetContentMaterialConstant(0, 2), 0u);
    // This group has no host model and no file, so there is nothing to hand out. The sequence
    // answers null for the model and for its control.
    EXPECT_EQ(sequence->GetContentModel(0), nullptr);
    EXPECT_EQ(sequence->GetContentModelControl(0), nullptr);
}

TEST_F(CinModelContentTest, TheSequenceHandsOutAStreamedModelAndItsControl) {
    // The time is left at 0, so this key is already in effect when the model finishes streaming
    // and Walk plays without any advance.
    TriggerKeyDataV33 key = {};
    key.token1 = Token64FromStr("Walk");
    Start({{"Hero", {}, RigFile(), {}, {key}}});
    Stream();
    CSequence* sequence = Model(0)->GetSequence();
    ASSERT_NE(sequence->GetContentModel(0), nullptr);
    EXPECT_EQ(sequence->GetContentModel(0), Model(0)->GetModel());
    ASSERT_NE(sequence->GetContentModelControl(0), nullptr);
    EXPECT_EQ(sequence->GetContentModelControl(0)->GetToken(), Token64FromStr("Walk"));
    // After unloading, the sequence must stop handing out the model at once, and the streaming
    // state returns to its beginning.
    Model(0)->Unload();
    EXPECT_EQ(sequence->GetContentModel(0), nullptr);
    EXPECT_EQ(Model(0)->GetStreaming(), MODEL_STREAM_NONE);
}

TEST_F(CinModelContentTest, AnOutOfRangeShadowSizeDrawsWithTheLargestMap) {
    // The size property is an index and not a width: the renderer test below gets a 2048 map from
    // index 2. Index 9 is out of range and falls to 4096.
    Start({{"Hero", {{MODEL_PROP_SHADOWS, 1}, {MODEL_PROP_SHADOW_SIZE, 9}, {MODEL_PROP_SHADOW_DEPTH, FloatBits(4)}},
            RigFile()}});
    Stream();
    DrawAll();
    ASSERT_EQ(s_batches.size(), 1u);
    EXPECT_EQ(s_batches[0].shadowSize, 4096u);
}

TEST_F(CinModelContentTest, ASpeechWithoutAnimationDrivesTheJaw) {
    Start({{"Hero", {}, RigFile()}});
    Stream();
    CModel* hero = Model(0);
    // The content takes the speech over, so the test does not delete it and uses the pointer only
    // while it is attached.
    auto* speech = new CCinTestSpeech;
    hero->AttachSpeech(speech);
    speech->jaw = 0.5f;
    hero->Update(0.0f, 0.0f);
    EXPECT_EQ(speech->starts, 1);
    // A reference to the live list, so the later checks see what the second update wrote. The
    // layer set exists because the model has streamed.
    const auto& controls = static_cast<NModel::CModel*>(hero->GetModel())->m_animLayerSet->orientationControls;
    ASSERT_EQ(controls.Count(), 1u);
    EXPECT_EQ(controls[0].token, MODEL_JAW_CONTROL);
    // A quaternion holds the sine of half the turn. Jaw 0.5 turns by 0.5 x MODEL_JAW_ANGLE, half
    // of which is 0.25 x MODEL_JAW_ANGLE; jaw 1.0 below gives 0.5 x in the same way.
    EXPECT_NEAR(controls[0].oriL.x, -std::sin(0.25f * MODEL_JAW_ANGLE), 1e-5f);
    speech->jaw = 1.0f;
    hero->Update(0.0f, 0.0f);
    EXPECT_EQ(speech->starts, 1) << "started once";
    EXPECT_NEAR(controls[0].oriL.x, -std::sin(0.5f * MODEL_JAW_ANGLE), 1e-5f);
    // A new speech stops the one before.
    hero->AttachSpeech(new CCinTestSpeech);
    EXPECT_EQ(controls.Count(), 1u);
}

TEST_F(CinModelContentTest, ASpeechAnimationPlaysItsClipAndAFileWithoutABankIsIgnored) {
    const std::u16string file = RigFile();
    // The two files differ in whether they hold an animation bank. The speech itself has to start
    // in both cases, so a file that cannot be played does not silence the voice.
    struct SCase {
        const char* what;
        std::string description;
        bool plays;
    };
    const SCase cases[] = {
        {"a bank", ModelTestFiles::BankText(), true},
        {"a model without a bank", std::string(ModelTestFiles::kRigBones) + ModelTestFiles::kBodyMesh, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        Start({{"Hero", {}, file}});
        Stream();
        CModel* hero = Model(0);
        auto* speech = new CCinTestSpeech(ModelTestFiles::Image(c.description));
        hero->AttachSpeech(speech);
        // The first update passes the animation over and the second starts the speech. Starting in
        // the first would let the sound begin before its animation was in place.
        hero->Update(0.0f, 0.0f);
        EXPECT_EQ(speech->starts, 0) << "the data is handed over first";
        hero->Update(0.0f, 0.0f);
        EXPECT_EQ(speech->starts, 1);
        TFArray<IAnimationControl*> controls;
        // The speech clip is looked for on layer 1, apart from the body animation on layer 0.
        hero->GetModel()->GetLayerControls(1, &controls);
        EXPECT_EQ(controls.Count() != 0, c.plays);
        TearDownSequence();
    }
}

}  // namespace

namespace {

TEST_F(CinModelContentTest, AMaterialPresetOverridesTheWholeModelByOpacity) {
    const std::u16string file = RigFile();
    // Two valid presets, one opaque and one at half opacity, and an index beyond the last preset.
    // All three are drawn before the overrides are read.
    Start({{"Opaque", {{MODEL_PROP_MATERIAL, 2}}, file},
           {"Faded", {{MODEL_PROP_MATERIAL, 1}}, file, {{TRACK_OPACITY, 50.0f}}},
           {"Past", {{MODEL_PROP_MATERIAL, MODEL_MATERIAL_PRESETS + 1}}, file}});
    Stream();
    DrawAll();
    // Null means the model has no effects object at all, which is not the same as an empty
    // override list. The third model may end up in either state.
    const auto overrides = [&](uint32_t index) -> const TFArray<NModel::ModelMaterialOverride>* {
        const auto* model = static_cast<NModel::CModel*>(Model(index)->GetModel());
        return model->m_effectc ? &model->m_effectc->m_materialOverrides : nullptr;
    };
    for (const uint32_t index : {0u, 1u}) {
        ASSERT_NE(overrides(index), nullptr) << index;
        ASSERT_EQ(overrides(index)->Count(), 1u) << index;
        EXPECT_EQ((*overrides(index))[0].token, 0u) << "the whole model";
        EXPECT_TRUE(GrMaterialIsValid((*overrides(index))[0].material)) << index;
    }
    EXPECT_TRUE(!overrides(2) || overrides(2)->Count() == 0) << "an index past the presets is ignored";
}

}  // namespace

namespace {

// Searches the device's constant list and copies the four values of the first match. A constant
// that was not set reads as -1 throughout, which none of the expected vectors equals, so its
// absence fails the test instead of passing as black.
std::array<float, 4> GlobalConstant(uint32_t token) {
    uint32_t count = 0;
    const DxConstEntry* entries = DxGetGlobalConstants(&count);
    for (uint32_t i = 0; i < count; ++i)
        if (entries[i].token == token)
            return {entries[i].values[0], entries[i].values[1], entries[i].values[2], entries[i].values[3]};
    return {-1, -1, -1, -1};
}

TEST_F(CinModelContentTest, TheKeyLightComesFromItsContentOrTheDefaultAndOnlyForLitModels) {
    const std::u16string file = RigFile();
    const Token64 key = Token64FromStr("Key");
    // Sines and cosines of 30 and 50 degrees, the light's elevation and azimuth. The expected
    // direction is about (-0.557, -0.663, -0.5), pointing away from the light.
    const float c30 = std::cos(0.5235988f), s30 = 0.5f;
    const float c50 = std::cos(0.87266463f), s50 = std::sin(0.87266463f);
    struct SCase {
        const char* what;
        std::vector<std::pair<uint8_t, uint64_t>> props;
        std::array<float, 4> color;
        std::array<float, 4> direction;  // NaN: not checked
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A key light alone is not enough: without a light in one of the model's own slots both
    // constants are zero. In the second case the named key light supplies the direction and w is
    // 1; in the third the default takes over and w is 2.
    const SCase cases[] = {
        {"not lit by its own lights", {{MODEL_PROP_KEY_LIGHT, key}}, {0, 0, 0, 0}, {0, 0, 0, 0}},
        {"the key light content", {{MODEL_PROP_KEY_LIGHT, key}, {MODEL_PROP_LIGHT_FIRST + 3, key}},
         {2, 2, 2, 1}, {-c30 * c50, -c30 * s50, -s30, 0}},
        {"the default key light", {{MODEL_PROP_LIGHT_FIRST, key}}, {2, 2, 2, 2}, {nan, nan, nan, 0}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Elevation = -pitch, azimuth = 90 - yaw: 30 and 50 degrees; intensity 100 / 50.
        SCinGroup light = {"Key", {}, {}, {{TRACK_PITCH, -30.0f}, {TRACK_YAW, 40.0f}, {TRACK_LIGHT_INTENSITY, 100.0f}}};
        light.type = CONTENT_DIRECTIONAL_LIGHT;
        // The light is content 0, so it is advanced and drawn before the model that reads it.
        Start({light, {"Lit", c.props, file}});
        Stream();
        AdvanceAll(0.0f);
        DrawAll();
        const std::array<float, 4> color = GlobalConstant(MODEL_KEY_LIGHT_COLOR);
        const std::array<float, 4> direction = GlobalConstant(MODEL_KEY_LIGHT_DIRECTION);
        for (unsigned i = 0; i < 4; ++i) {
            EXPECT_NEAR(color[i], c.color[i], 1e-5f) << i;
            // NaN never compares equal, so a component marked with it has to be skipped;
            // EXPECT_NEAR would fail on it.
            if (!std::isnan(c.direction[i])) {
                EXPECT_NEAR(direction[i], c.direction[i], 1e-5f) << i;
            }
        }
        // The expected red also tells whether the case has lights of its own: it is 0 in the first
        // case and 2 in the others.
        EXPECT_EQ(Model(1)->HasOwnLights(), c.color[0] != 0.0f);
        TearDownSequence();
    }
}

}  // namespace

namespace {

TEST_F(CinModelContentTest, AnimationKeysPlayAsTimePassesThem) {
    TriggerKeyDataV33 wave = {};
    wave.token1 = Token64FromStr("Wave");
    TriggerKeyDataV33 walk = {};
    walk.time = 0.5f;
    walk.token1 = Token64FromStr("Walk");
    walk.flags1 = 1;
    walk.value1 = 0.4f;
    walk.value4 = 0.125f;
    Start({{"Hero", {}, RigFile(), {}, {wave, walk}}});
    Stream();
    CModel* hero = Model(0);
    ASSERT_NE(hero->GetModelControl(), nullptr);
    EXPECT_EQ(hero->GetModelControl()->GetToken(), Token64FromStr("Wave")) << "the key in effect when streamed";
    // The step ends at 0.25 s, short of the key at 0.5 s, so nothing may change yet.
    hero->Advance(0.0f, 0.25f);
    EXPECT_EQ(hero->GetModelControl()->GetToken(), Token64FromStr("Wave")) << "before the second key";
    // This step runs from 0.25 to 0.75 s and passes the key at 0.5 s. The clip stands at its start
    // value 0.125, although the step ends a quarter second after the key.
    hero->Advance(0.25f, 0.75f);
    const IAnimationControl* control = hero->GetModelControl();
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->GetToken(), Token64FromStr("Walk"));
    EXPECT_NEAR(control->GetLocalTime(false), 0.125f, 1e-4f);
}

TEST_F(CinModelContentTest, AHiddenModelStandsStillAndStopsItsSpeechOnce) {
    Start({{"Hero", {}, RigFile(), {{TRACK_ANIMATION_RATE, 0.5f}}, {}, GROUP_FLAG_HIDDEN}});
    Stream();
    CModel* hero = Model(0);
    auto* speech = new CCinTestSpeech;
    hero->AttachSpeech(speech);
    // Two updates, because the first alone could not show that the stop is not repeated. The track
    // rate of 0.5 must have no effect while the group is hidden.
    hero->Update(0.0f, 0.1f);
    hero->Update(0.1f, 0.2f);
    EXPECT_EQ(speech->stops, 1);
    EXPECT_EQ(speech->starts, 0);
    EXPECT_FLOAT_EQ(hero->GetModel()->GetAnimationRate(), 0.0f);
    EXPECT_FLOAT_EQ(hero->GetModel()->GetLayerWeight(0), 0.0f);
    DrawAll();
    EXPECT_TRUE(s_batches.empty());
    EXPECT_FALSE(hero->GetModel()->IsVisible());
}

TEST_F(CinModelContentTest, TheAttachmentBoneBecomesTheOrigin) {
    Start({{"Hero", {{MODEL_PROP_ATTACH_BONE, Token64FromStr("Hips")}}, RigFile(), {{TRACK_POSITION_X, 10.0f}}}});
    Stream();
    CModel* hero = Model(0);
    // The offset is measured from the bones, so they have to be posed before the draw that does
    // the measuring.
    hero->GetModel()->AnimateNow();
    DrawAll();  // the pending refresh
    IModel* model = hero->GetModel();
    Vec3 hips = {0, 0, 0};
    Vec3 root = {0, 0, 0};
    // Posed again because the refresh has moved the model. Without it the bone positions could
    // still be those from before the offset.
    model->AnimateNow();
    model->GetBoneWorldPositionByToken(&hips, Token64FromStr("Hips"));
    model->GetBoneWorldPosition(&root, 0);
    // The offset is the hips' place above the root, and the hips sit on the
    // model's position.
    EXPECT_NEAR(hero->GetAttachmentOffset().y, 1.0f, 1e-4f);
    // The hips stand 1 above the root, so putting them on the model's position at x = 10 pushes
    // the root down to y = -1.
    EXPECT_NEAR(hips.x - 10.0f, 0.0f, 1e-4f);
    EXPECT_NEAR(hips.y, 0.0f, 1e-4f);
    EXPECT_NEAR(root.y, -1.0f, 1e-4f);
    EXPECT_TRUE(s_batches.empty()) << "a refresh draws nothing";
    DrawAll();
    EXPECT_EQ(s_batches.size(), 1u);
    // The recorded batches are not cleared here, so a count that stays at 1 shows that this draw
    // went to the refresh.
    hero->RequestAttachmentRefresh();
    DrawAll();
    EXPECT_EQ(s_batches.size(), 1u) << "a requested refresh takes the next draw";
}

}  // namespace

namespace {

TEST_F(CinModelContentTest, AVoiceSpeaksOnceLoadedAndMovesTheJaw) {
    Start({{"Hero", {}, RigFile()}});
    Stream();
    CModel* hero = Model(0);
    // A local, destroyed when the test body ends and thus before TearDown removes the sequence.
    // The speech that refers to it has to be detached before then.
    CCinTestVoice voice;
    hero->AttachSpeech(CinModelSpeechFromVoice(&voice));
    EXPECT_EQ(voice.m_references, 1);
    hero->Update(0.0f, 0.0f);
    EXPECT_EQ(voice.m_plays, 0) << "still loading";
    voice.m_loaded = true;
    // The jaw is fully open, so the control turns by the whole jaw angle and its quaternion holds
    // the sine of half of it.
    voice.m_jaw = 1.0f;
    hero->Update(0.0f, 0.0f);
    EXPECT_EQ(voice.m_plays, 1);
    const auto& controls = static_cast<NModel::CModel*>(hero->GetModel())->m_animLayerSet->orientationControls;
    ASSERT_EQ(controls.Count(), 1u);
    EXPECT_NEAR(controls[0].oriL.x, -std::sin(0.5f * MODEL_JAW_ANGLE), 1e-5f);
    hero->AttachSpeech(nullptr);
    EXPECT_EQ(voice.m_stops, 1);
    EXPECT_EQ(voice.m_references, 0) << "the speech gives its reference back";
    // No voice gives no speech, and AttachSpeech accepts that null as a request to detach.
    EXPECT_EQ(CinModelSpeechFromVoice(nullptr), nullptr);
}

}  // namespace

namespace {

TEST_F(CinModelContentTest, AModelFileThatIsMissingStillEndsTheWait) {
    Start({{"Hero", {}, u"Models/NoSuchActor.modl"}});
    CModel* hero = Model(0);
    // The model object exists before any file is read, so a missing file shows up as a finished
    // wait and not as a null model.
    ASSERT_NE(hero->GetModel(), nullptr);
    Stream();
    EXPECT_EQ(hero->IsReady(), 1u) << "the model system's placeholder stands in";
}

}  // namespace

namespace {

TEST_F(CinModelContentTest, LinkedAmbientLightsFeedTheTwoMaterialConstants) {
    // Colour (red 9, green 8, blue 7), intensity 15 and second intensity 16.
    SCinGroup ambient = {"Fill", {}, {},
                         {{TRACK_COLOR_RED, 255.0f}, {TRACK_COLOR_GREEN, 51.0f}, {TRACK_COLOR_BLUE, 0.0f},
                          {TRACK_LIGHT_INTENSITY, 50.0f}, {16, 0.75f}}};
    ambient.type = CONTENT_AMBIENT_LIGHT;
    // The model finds the light by this token, which has to match the name of the light's group.
    const Token64 fill = Token64FromStr("Fill");
    Start({ambient,
           {"Hero",
            {{MODEL_PROP_CONSTANT_A, 0x1234}, {MODEL_PROP_CONSTANT_B, 0x5678}, {MODEL_PROP_AMBIENT_B, fill}},
            RigFile()}});
    Stream();
    AdvanceAll(0.0f);
    DrawAll();
    const auto* model = static_cast<NModel::CModel*>(Model(1)->GetModel());
    ASSERT_NE(model->m_effectc, nullptr);
    const TFArray<NModel::ModelConstantOverride>& constants = model->m_effectc->m_constants;
    // Both constants are named but just the second has a light, so the first must be left out and
    // not overridden with black.
    ASSERT_EQ(constants.Count(), 1u) << "only the constant with a linked light";
    EXPECT_EQ(constants[0].id, 0x5678u);
    // The intensity is a percentage here: red is 255 / 255 x 0.5 = 0.5 and green 51 / 255 x 0.5 =
    // 0.1. The fourth value is the second intensity, taken as it is.
    EXPECT_NEAR(constants[0].value[0], 0.5f, 1e-6f);
    EXPECT_NEAR(constants[0].value[1], 0.1f, 1e-6f);
    EXPECT_NEAR(constants[0].value[2], 0.0f, 1e-6f);
    EXPECT_NEAR(constants[0].value[3], 0.75f, 1e-6f);
}

}  // namespace

namespace {

TEST_F(CinModelContentTest, ASequenceWithoutASceneStreamsItsFile) {
    // Declared before the sequence, so that the records outlive it. The fixture's Start is not
    // used because it always makes a scene.
    NPackFile::CRecordHeap heap;
    auto* data = CinTestNew<SequenceDataV33>(heap);
    data->length = 10.0f;
    TrackGroupDataV33* group = CinTestNewArray(heap, data->trackGroup, 1);
    CinTestGroup records;
    records.name = Token64FromStr("Hero");
    records.type = CONTENT_MODEL;
    // The actor and the start script are given although there is no scene to take them to. The
    // content has to pass over them and load its file.
    records.properties = {{MODEL_PROP_ACTOR, 0x55, {}}, {MODEL_PROP_START_SCRIPT, 0x66, {}},
                       {MODEL_PROP_MODEL_FILE, 0, RigFile()}};
    CinTestFillGroup(heap, *group, records);
    CSequence sequence;
    sequence.Initialize(nullptr, data);
    NModel::ModelTestAdvanceFiles();
    auto* hero = static_cast<CModel*>(sequence.GetContent(0));
    EXPECT_EQ(hero->IsReady(), 1u);
    EXPECT_NE(hero->GetModel(), nullptr);
}

}  // namespace

namespace {

TEST_F(CinModelContentTest, TheModelAnimatesAtTheTrackRateWhileTheSequencePlays) {
    // Playing, stopped and paused, and then paused with the property that keeps the animation
    // running. The track rate is 0.5 in all of them, so an expected 0 comes from the state of the
    // sequence.
    struct SCase {
        const char* what;
        uint64_t animatePaused;
        bool play;
        bool pauseAfter;
        float rate;
    };
    const SCase cases[] = {
        {"playing", 0, true, false, 0.5f},
        {"stopped", 0, false, false, 0.0f},
        {"paused", 0, true, true, 0.0f},
        {"paused, animating all the same", 1, true, true, 0.5f},
    };
    const std::u16string file = RigFile();
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        CSequence* sequence = Start({{"Hero", {{MODEL_PROP_ANIMATE_PAUSED, c.animatePaused}}, file,
                                      {{TRACK_ANIMATION_RATE, 0.5f}}}});
        Stream();
        sequence->SetListed(true);
        if (c.play)
            sequence->Play(1.0f);
        if (c.pauseAfter)
            sequence->Pause();
        Model(0)->Update(1.0f, 1.0f);
        EXPECT_FLOAT_EQ(Model(0)->GetModel()->GetAnimationRate(), c.rate);
        TearDownSequence();
    }
}

}  // namespace

namespace {

// While its highlight blinks the model draws black, then white, at half
// opacity (and so in a blended batch); afterwards its own colour again.
TEST_F(CinModelContentTest, AHighlightedModelDrawsTheBlinkColourAtHalfOpacity) {
    // The highlight is timed by the sequence clock, so a test clock makes its phases exact. The
    // old one is put back at the end.
    const FCinClock old = CinSequenceSetClock(CinTestClock);
    g_cinTestNow = 7 * CIN_TEST_SECOND;
    Start({{"Hero", {}, RigFile(), {{TRACK_COLOR_RED, 255.0f}, {TRACK_COLOR_GREEN, 128.0f}, {TRACK_COLOR_BLUE, 0.0f}}}});
    Stream();
    ASSERT_TRUE(Model(0)->IsStreamed());
    Model(0)->StartHighlight();
    const uint64_t ms = CIN_TEST_SECOND / 1000;
    const uint64_t start = g_cinTestNow;
    // Three moments after the highlight began: black at 10 ms, white at 160 ms, over by 300 ms.
    // Half opacity is 127.5 of 255 and is stored as 128.
    const struct {
        uint64_t at;
        std::array<uint8_t, 4> color;
        float opacity;
    } frames[] = {{start + 10 * ms, {0, 0, 0, 128}, 0.5f},
                  {start + 160 * ms, {255, 255, 255, 128}, 0.5f},
                  {start + 300 * ms, {255, 128, 0, 255}, 1.0f}};
    for (const auto& frame : frames) {
        g_cinTestNow = frame.at;
        // Cleared for each frame, so the one batch found below belongs to this frame.
        s_batches.clear();
        DrawAll();
        const auto* model = static_cast<const NModel::CModel*>(Model(0)->GetModel());
        EXPECT_EQ(std::memcmp(model->m_color, frame.color.data(), 4), 0)
            << int(model->m_color[0]) << " " << int(model->m_color[1]) << " " << int(model->m_color[2]) << " "
            << int(model->m_color[3]);
        EXPECT_FLOAT_EQ(model->GetAlpha(), frame.opacity);
        ASSERT_EQ(s_batches.size(), 1u);
        EXPECT_FLOAT_EQ(s_batches[0].opacity, frame.opacity);
    }
    CinSequenceSetClock(old);
}

// In-world, a model seen through the scene camera stands in the map's
// scene once streamed; a portrait, and every model while not in-world,
// stays in its own.
TEST_F(CinModelContentTest, InWorldSceneCameraModelsJoinTheWorldScene) {
    CinemaContextGet()->Init();
    // The test holds this reference to the end, so the scene can still be examined after the
    // models have left it.
    CIGrScene* world = GrSceneCreate();
    CMapModuleRegistry modules;
    auto* map = new NMap::CMap(u"maps/cinema", MAP_TYPE_CLIENT, 0, &modules);
    map->SetScene(world);
    MapThunkSetMap(map);
    const std::u16string file = Put(u"Models/CinWorld.modl", ModelTestFiles::SkinnedTwoLodText());
    // True when the model has render models and every one of them is in the world scene. The count
    // check keeps a model with none from passing as present.
    const auto inWorldScene = [world](IModel* model) {
        TFArray<CIGrModel*> own;
        model->CollectRenderModels(&own, true);
        TFArray<CIGrModel*> inScene;
        GrSceneGetModels(world, &inScene);
        bool all = own.Count() != 0;
        for (uint32_t i = 0; i < own.Count(); ++i)
            all = all && std::find(inScene.Ptr(), inScene.Ptr() + inScene.Count(), own[i]) != inScene.Ptr() + inScene.Count();
        return all;
    };
    for (const bool inWorld : {false, true}) {
        SCOPED_TRACE(inWorld ? "in-world" : "not in-world");
        CinemaContextGet()->SetInWorld(inWorld);
        // The same file for both, so the portrait property is the one difference between them.
        Start({{"Actor", {}, file}, {"Portrait", {{MODEL_PROP_PORTRAIT, 1}}, file}});
        Stream();
        ASSERT_TRUE(Model(0)->IsStreamed() && Model(1)->IsStreamed());
        EXPECT_EQ(inWorldScene(Model(0)->GetModel()), inWorld);
        EXPECT_FALSE(inWorldScene(Model(1)->GetModel()));
        TearDownSequence();
        TFArray<CIGrModel*> left;
        GrSceneGetModels(world, &left);
        EXPECT_EQ(left.Count(), 0u) << "unloading takes the model out";
    }
    // The context is shared beyond this test, so its flag is put back. The map goes next, then the
    // queued draws and freed render models are let go, and the world scene is released after them.
    CinemaContextGet()->SetInWorld(false);
    MapThunkDestroyMap();
    GrDevEmptySortGroups();
    GrModelFlushFrees();
    world->DecRef();
    CinemaContextGet()->Shutdown();
}

TEST_F(CinModelContentTest, TheRenderersBatchStepDrawsOpaqueAndBlendedBatches) {
    // The built-in batch step is used here and not the recording one, so the post-processing it
    // works with has to be started first.
    PostProcDetectCaps();
    PostProcStartup(nullptr);
    // Null selects the built-in step again. RecordBatch is out of the way until it is put back
    // further down.
    CinModelSetBatchRender(nullptr);
    const std::u16string file = Put(u"Models/CinDrawn.modl", ModelTestFiles::SkinnedTwoLodText());
    Start({{"Opaque",
            {{MODEL_PROP_SHADOWS, 1},
             {MODEL_PROP_SHADOW_SIZE, 2},
             {MODEL_PROP_SHADOW_BIAS, FloatBits(0.003f)},
             {MODEL_PROP_SHADOW_PERCENT, FloatBits(70.0f)}},
            file},
           {"Faded", {}, file, {{TRACK_OPACITY, 40.0f}}}});
    Stream();
    // Makes sure the model has geometry. With none, the draw below could succeed without having
    // drawn anything.
    TFArray<CIGrModel*> renderModels;
    Model(0)->GetModel()->CollectRenderModels(&renderModels, true);
    EXPECT_NE(renderModels.Count(), 0u) << "something to draw";
    DrawAll();
    EXPECT_TRUE(s_batches.empty()) << "the renderer's step, not the test's";
    // The shadow comparison's bias [47] and kept light 1 - [48] / 100.
    const std::array<float, 4> bias = GlobalConstant(0x368C09EC);
    // A percent of 70 keeps 1 - 0.7 = 0.3 of the light. Size index 2 is a map 2048 wide, so one
    // texel is 1 / 2048.
    EXPECT_FLOAT_EQ(bias[0], 0.003f);
    EXPECT_FLOAT_EQ(bias[1], 0.3f);
    EXPECT_FLOAT_EQ(bias[2], 1.0f / 2048);
    // Both batches were drawn and emptied: the next frame starts afresh.
    CinModelSetBatchRender(RecordBatch);
    DrawAll();
    // Opacity 100 and 40 cannot share a batch, so there are two. Had the first frame left its
    // models behind, the first batch would hold more than one.
    ASSERT_EQ(s_batches.size(), 2u);
    EXPECT_EQ(s_batches[0].models, 1u) << "the renderer's step emptied the batch";
    // Torn down by hand, ahead of the fixture, because models freed by it are still queued and the
    // flush below has to find them there.
    TearDownSequence();
    // What a frame's end does: the queued draws and the freed renderer
    // models let go.
    GrDevEmptySortGroups();
    GrModelFlushFrees();
    PostProcShutdown();
    // The device's own stage textures, made on first use, go with it; the
    // fixture counts textures before the device ends.
    for (CIGrTexture** texture : {&m_device->m_whiteTexture, &m_device->m_noiseTexture}) {
        // The pointer is cleared after the release so that the device does not release the same
        // texture again when it ends.
        GrTextureRelease(*texture);
        *texture = nullptr;
    }
}

}  // namespace
