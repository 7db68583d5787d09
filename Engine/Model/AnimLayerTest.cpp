/*
 * Checks an animation layer from play to pose: a clip becomes a record, a record played on the
 * layer becomes a control, Update moves the controls on and gathers their properties and states,
 * and Sample blends them into a local pose. Expected values are worked by hand or computed with
 * glm. The fixture supplies a three-bone chain, a layer and the counters that keep tokens and
 * control ids apart; tests with a table of cases mostly make a new layer per case so that no
 * control carries over. Where a result depends on time, the layer is updated or the control's time
 * is set before sampling. Sample states live in the thread's scratch memory and must be gone
 * before that memory is freed.
 */
#include "Engine/Model/AnimLayer.h"
#include "Engine/Model/AnimLayerTestFiles.h"
#include "Engine/Model/AnimSampleState.h"
#include "Engine/Model/AnimScratch.h"

#include "Kits/Anim/AnimTestData.h"

#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <optional>
#include <pthread.h>
#include <string>
#include <vector>

using namespace NModel;

namespace {

constexpr Token64 kLayerTestProp = 0x5151;

class AnimLayerTestBase : public ::testing::Test {
protected:
    void SetUp() override {
        // The order matters: the skeleton needs the chain's model before the layer is initialised
        // with that skeleton. The chain's bones are Root 0, Mid 1 and Tip 2, the indices by which
        // the tests read poses.
        m_model = AnimLayerTest::BuildChain(&m_records, "Chain", {"Root", "Mid", "Tip"});
        m_skeleton = m_records.New<ModelSkeletonData>();
        m_skeleton->grannyModel.Set(const_cast<Granny::Model*>(m_model));
        m_layer.Init(1, m_skeleton, nullptr);
    }
    // The thread's scratch memory is kept between steps; later tests find
    // the thread as it was.
    void TearDown() override { AnimScratchFreeThreadMemory(); }

    const ModelAnimationData* Record(const AnimLayerTest::Clip& clip) {
        // The token is raised for each record, so two records of one test stay distinct, for
        // instance as keys of a source's root motion.
        ModelGlueTestAnim anim{Token64(++m_tokens), 0.0f, clip.isAdditive};
        Granny::BuildAnimation(clip.desc, &anim.blob);
        const ModelFileAnimationBank* bank = m_records.Bank({anim});
        // The bank hands out const records; the cast lets the properties be attached after the
        // bank is built.
        auto* record = const_cast<ModelAnimationData*>(bank->animations.Data()[0].Get());
        auto* properties = m_records.New<ModelAnimPropertyData>(unsigned(clip.properties.size()));
        for (size_t i = 0; i < clip.properties.size(); ++i) {
            uint32_t bits;
            // The value is stored as raw bits, so the float is copied bit for bit: 2.0f becomes
            // 0x40000000, where an assignment would convert it to the integer 2.
            std::memcpy(&bits, &clip.properties[i].value, sizeof(bits));
            properties[i].id = clip.properties[i].id;
            properties[i].type = clip.properties[i].type;
            properties[i].time = clip.properties[i].time;
            properties[i].val = bits;
        }
        record->properties.Set(properties, uint32_t(clip.properties.size()));
        return record;
    }

    ModelAnimRequest Request() {
        ModelAnimRequest request;
        ModelAnimRequestInitToken(&request, Token64FromStr("Clip"));
        return request;
    }

    // A plain control of record on layer, with a new control id.
    IAnimationControl* PlayOn(ModelAnimLayer* layer, const ModelAnimationData* record, const ModelAnimRequest& request,
                              float modelTime, const Granny::Model* sourceModel = nullptr) {
        // The id is raised before use, so the first control gets 1. The 0 after it makes a plain
        // control; the compound test passes 1 there. Without a sourceModel the clip counts as
        // authored on the fixture's chain.
        ModelAnimSource source{++m_ids, 0, sourceModel ? sourceModel : m_model, {}};
        source.parts.animations[0] = record;
        // Stays null when the layer makes no control, so callers can test the returned pointer.
        IAnimationControl* out = nullptr;
        layer->PlayAnimations(&m_source, modelTime, 1, &request, &source, &out, nullptr);
        return out;
    }
    IAnimationControl* Play(const ModelAnimationData* record, const ModelAnimRequest& request, float modelTime,
                            const Granny::Model* sourceModel = nullptr) {
        return PlayOn(&m_layer, record, request, modelTime, sourceModel);
    }

    // Members are destroyed in reverse order, so the layer and its controls go before the source
    // and before the records they play.
    CModelGlueTestRecords m_records;
    const Granny::Model* m_model = nullptr;
    ModelSkeletonData* m_skeleton = nullptr;
    AnimLayerTest::CFakeSource m_source;
    ModelAnimLayer m_layer;
    uint32_t m_tokens = 0;
    // Shared by all layers of a test, including those it makes itself, so control ids do not
    // repeat between them.
    uint32_t m_ids = 0;
};

Granny::Transform LayerTestIdentity() {
    Granny::Transform t;
    Granny::MakeIdentity(&t);
    return t;
}

// A sample state of two layers over the chain, in scratch memory.
class CLayerTestState {
public:
    // The size depends on the bone count, so it is asked for first; the scratch block is then
    // taken at that size and the state is built inside it. The optional lets the block be made
    // this late in the constructor.
    explicit CLayerTestState(uint32_t bones) {
        AnimSampleStateDesc desc;
        // Enough for the tests here, which sample one layer or a lower and an upper one.
        desc.layerCount = 2;
        desc.boneCount = bones;
        const size_t bytes = m_state.Size(desc);
        m_scratch.emplace(bytes);
        m_state.Build(bytes, m_scratch->Ptr());
    }
    // Destroy runs in the destructor's body, while m_scratch still holds the memory the state was
    // built in.
    ~CLayerTestState() { m_state.Destroy(); }
    CAnimSampleStateControl* operator->() { return &m_state; }
    CAnimSampleStateControl* Get() { return &m_state; }

private:
    CAnimSampleStateControl m_state;
    std::optional<CAnimScratch> m_scratch;
};

// Advances both layers by dt and blends upper over lower into state, as the
// animate step does.
void LayerTestAnimateTwo(ModelAnimLayer* lower, ModelAnimLayer* upper, IAnimationDataSource* source, float dt,
                         CLayerTestState* state) {
    // One result goes through both updates, lower first, so the upper layer meets the properties
    // that the lower one has already collected.
    ModelAnimAdvanceResult result;
    lower->Update(dt, &result, source);
    upper->Update(dt, &result, source);
    const Granny::Transform offset = LayerTestIdentity();
    // The lower layer must be sampled first. AdvanceLayer then moves the state on to its second
    // layer, so that the upper sample is blended over the lower pose and does not take its place.
    lower->Sample(state->Get(), offset, nullptr);
    (*state)->AdvanceLayer();
    upper->Sample(state->Get(), offset, nullptr);
}

// Linear blend along the shorter arc, normalised.
glm::quat LayerTestNlerp(const glm::quat& a, glm::quat b, float t) {
    // A quaternion and its negative are the same turn. A negative dot product means b is stored on
    // the far side, and blending it unflipped would go the long way round.
    if (glm::dot(a, b) < 0.0f)
        b = -b;
    // The weighted sum is shorter than 1 and must be scaled back: halfway between identity and a
    // quarter turn its length is about 0.924.
    return glm::normalize(a * (1.0f - t) + b * t);
}


}  // namespace

using AnimLayerPlayTest = AnimLayerTestBase;

TEST_F(AnimLayerPlayTest, ReplacingEasesTheOlderControlsOut) {
    struct Case {
        const char* what;
        uint32_t olderFlags;
        float olderPlayTime;  // its completion from model time 0
        float expectedEase;   // -1: not replaced
        float expectedCompletion;
    };
    // The newer control starts at model time 1.0 with delay 0.2 and ease 0.3, so the older one
    // begins to ease out at 1.2 and completes at 1.5. When the older control would complete at 1.3
    // anyway, just 0.1 is left for the ease and the completion stays 1.3.
    const Case cases[] = {
        {"eases over easeIn after startDelay", 0, -1.0f, 0.3f, 1.5f},
        {"a no-replace control keeps playing", MODEL_ANIM_FLAG_NO_REPLACE, -1.0f, -1.0f, -1.0f},
        {"the ease is cut to the older completion", 0, 1.3f, 0.1f, 1.3f},
    };
    // Four seconds, well past every time used here, so the end of the clip plays no part in the
    // completion times.
    const ModelAnimationData* record = Record(AnimLayerTest::MovingClip("Chain", 0.5f, 4.0f));
    for (const Case& c : cases) {
        ModelAnimLayer layer;
        layer.Init(2, m_skeleton, nullptr);
        ModelAnimRequest older = Request();
        older.flags = c.olderFlags;
        older.playTime = c.olderPlayTime;
        IAnimationControl* a = PlayOn(&layer, record, older, 0.0f);
        ASSERT_NE(a, nullptr) << c.what;
        // Brings the older control's clock to the model time at which the newer one is played.
        a->SetTime(1.0f);
        ModelAnimRequest newer = Request();
        newer.easeIn = 0.3f;
        newer.startDelay = 0.2f;
        IAnimationControl* b = PlayOn(&layer, record, newer, 1.0f);
        ASSERT_NE(b, nullptr) << c.what;
        // Replacing does not remove the older control at once; it stays on the layer to ease out.
        EXPECT_EQ(layer.GetControlCount(), 2u) << c.what;
        // The ease-out duration is read through the concrete class. The cast holds because PlayOn
        // makes plain controls.
        auto* plain = static_cast<CAnimationControl*>(a);
        if (c.expectedEase < 0.0f) {
            EXPECT_FALSE(a->IsCompletionSet()) << c.what;
            continue;
        }
        EXPECT_NEAR(plain->GetEaseOutDuration(), c.expectedEase, 1e-5f) << c.what;
        EXPECT_NEAR(a->GetCompletionTime(), c.expectedCompletion, 1e-5f) << c.what;
        EXPECT_FALSE(b->IsCompletionSet()) << c.what;
    }
}

TEST_F(AnimLayerPlayTest, ARecordWithoutControlIdGivesNoControl) {
    ModelAnimRequest request = Request();
    // The control id is left at its default here, which is why PlayOn is not used: it would number
    // the source.
    ModelAnimSource source;
    source.parts.animations[0] = Record(AnimLayerTest::ConstantClip("Chain", 0.3f));
    IAnimationControl* out = nullptr;
    m_layer.PlayAnimations(&m_source, 0.0f, 1, &request, &source, &out, nullptr);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(m_layer.GetControlCount(), 0u);
    EXPECT_EQ(m_layer.NextSequence(), 1u);  // the sequence counted the attempt
}

TEST_F(AnimLayerPlayTest, SetWeightClamps) {
    // Above 1 gives 1, below 0 gives 0, and a weight in between comes back unchanged, so exact
    // comparison works.
    const float cases[][2] = {{1.7f, 1.0f}, {-0.5f, 0.0f}, {0.4f, 0.4f}};
    for (const auto& c : cases) {
        m_layer.SetWeight(c[0]);
        EXPECT_EQ(m_layer.GetWeight(), c[1]) << c[0];
    }
}

TEST_F(AnimLayerPlayTest, AFloatPropertyIsCollectedOncePerCrossing) {
    AnimLayerTest::Clip clip = AnimLayerTest::MovingClip("Chain", 0.5f);
    clip.properties.push_back({kLayerTestProp, MODEL_ANIM_PROP_FLOAT, 0.5f, 2.0f});
    ASSERT_NE(Play(Record(clip), Request(), 0.0f), nullptr);
    struct Step {
        float dt;
        uint32_t collected;
    };
    // The clip lasts one second and loops, with the property at 0.5. The clock reaches 0.4, 0.6,
    // 0.9, 1.6 and 1.65, so it passes the property in the second step and again, at 1.5, in the
    // fourth.
    const Step steps[] = {{0.4f, 0}, {0.2f, 1}, {0.3f, 0}, {0.7f, 1}, {0.05f, 0}};
    for (const Step& step : steps) {
        // A new result for each step, because an update adds to what the result already holds and
        // the counts are meant per step.
        ModelAnimAdvanceResult result;
        m_layer.Update(step.dt, &result, &m_source);
        ASSERT_EQ(result.controlStates.Count(), 1u);
        EXPECT_EQ(result.properties.Count(), step.collected) << step.dt;
        if (step.collected) {
            EXPECT_FLOAT_EQ(ModelAnimPropertyFloat(result.properties[0]), 2.0f);
            // Layer and control both have full weight, so the property does too.
            EXPECT_FLOAT_EQ(result.propertyWeights[0], 1.0f);
        }
    }
}

TEST_F(AnimLayerPlayTest, FloatPropertiesAverageOverControlsAndEarlierLayers) {
    struct Case {
        float earlierWeight;  // 0: no earlier layer holds the property
        float expectedValue;
        float expectedWeight;
    };
    // The two controls average to 0.25 * 2 + 0.75 * 4 = 3.5, at the layer's weight 0.6. If an
    // earlier layer already holds 0.8, there is room for 0.2 and not 0.6: the held 1.0 stays
    // whole, 0.2 * 3.5 is added to give 1.7, and the weight reaches 1.
    const Case cases[] = {{0.0f, 3.5f, 0.6f}, {0.8f, 1.0f + 0.2f * 3.5f, 1.0f}};
    const float values[2] = {2.0f, 4.0f};
    const float weights[2] = {0.25f, 0.75f};
    for (const Case& c : cases) {
        ModelAnimLayer layer;
        layer.Init(2, m_skeleton, nullptr);
        layer.SetWeight(0.6f);
        for (int i = 0; i < 2; ++i) {
            AnimLayerTest::Clip clip = AnimLayerTest::MovingClip("Chain", 0.5f);
            clip.properties.push_back({kLayerTestProp, MODEL_ANIM_PROP_FLOAT, 0.5f, values[i]});
            ModelAnimRequest request = Request();
            // Without this the second control would ease out the first, and the average would not
            // have the two weights set here.
            request.replace = 0;
            request.weight = weights[i];
            PlayOn(&layer, Record(clip), request, 0.0f);
        }
        ModelAnimAdvanceResult result;
        if (c.earlierWeight > 0.0f) {
            // Stands in the result as if an earlier layer had been updated before this one.
            ModelAnimProperty held{kLayerTestProp, MODEL_ANIM_PROP_FLOAT, 0.5f, 0, nullptr};
            ModelAnimPropertySetFloat(&held, 1.0f);
            result.properties.Add(held);
            result.propertyWeights.Add(c.earlierWeight);
        }
        // Passes 0.5 once in both clips. The properties share an id, so they come out as a single
        // entry.
        layer.Update(0.75f, &result, &m_source);
        ASSERT_EQ(result.properties.Count(), 1u);
        EXPECT_NEAR(ModelAnimPropertyFloat(result.properties[0]), c.expectedValue, 1e-5f);
        EXPECT_NEAR(result.propertyWeights[0], c.expectedWeight, 1e-5f);
    }
}

TEST_F(AnimLayerPlayTest, CompletedControlsReportTheirPropertiesAndGo) {
    AnimLayerTest::Clip clip = AnimLayerTest::MovingClip("Chain", 0.5f);
    clip.properties.push_back({kLayerTestProp, MODEL_ANIM_PROP_INT, 0.25f, 0.0f});
    IAnimationControl* control = Play(Record(clip), Request(), 0.0f);
    ASSERT_NE(control, nullptr);
    {
        ModelAnimAdvanceResult result;
        // False, as no control has completed yet; the property at 0.25 has been passed and is
        // reported.
        EXPECT_FALSE(m_layer.Update(0.5f, &result, &m_source));
        EXPECT_EQ(result.properties.Count(), 1u);
    }
    // With no ease-out time the control completes at once, and the next update finds it finished.
    control->Stop(0.0f);
    {
        ModelAnimAdvanceResult result;
        // The update that finds the completed control returns true, lists its properties as ended
        // and releases it. The control object can still be read at this point.
        EXPECT_TRUE(m_layer.Update(0.1f, &result, &m_source));
        ASSERT_EQ(result.endedProperties.Count(), 1u);
        EXPECT_EQ(result.endedProperties[0].id, kLayerTestProp);
        EXPECT_TRUE(control->IsReleased());
    }
    ModelAnimAdvanceResult result;
    // The released control leaves the layer one update later. The pointer is not used after this.
    EXPECT_FALSE(m_layer.Update(0.1f, &result, &m_source));
    EXPECT_EQ(m_layer.GetControlCount(), 0u);
}

using AnimLayerSampleTest = AnimLayerTestBase;

TEST_F(AnimLayerSampleTest, TheAdditiveInstanceIsFreedOnTheNextSample) {
    // Authored on a skeleton with a bone the chain lacks.
    const Granny::Model* other = AnimLayerTest::BuildChain(&m_records, "Other", {"Root", "Extra", "Mid", "Tip"});
    AnimLayerTest::Clip clip = AnimLayerTest::ConstantClip("Other", 0.8f);
    clip.isAdditive = 1;
    // The clip's own model is passed because its bone order differs: Mid is bone 2 there and bone
    // 1 in the chain, so tracks have to be matched by name.
    IAnimationControl* additive = Play(Record(clip), Request(), 0.0f, other);
    ASSERT_NE(additive, nullptr);
    ASSERT_NE(m_layer.GetAdditiveInstance(), nullptr);
    CLayerTestState state(3);
    // The clip is constant, so it can be sampled at time 0 without an update.
    EXPECT_TRUE(m_layer.Sample(state.Get(), LayerTestIdentity(), nullptr));
    // Mid turns by the additive clip's 0.8 about x.
    const Granny::Transform mid = *Granny::GetLocalPoseTransform(state->GetResultPose(), 1);
    const glm::quat expected = glm::angleAxis(0.8f, glm::vec3(1, 0, 0));
    // Absolute values are compared because the pose may hold the quaternion or its negative, which
    // are the same turn. Expected are sin 0.4, about 0.389, and cos 0.4, about 0.921.
    EXPECT_NEAR(std::fabs(mid.Orientation.x), std::fabs(expected.x), 1e-5f);
    EXPECT_NEAR(std::fabs(mid.Orientation.w), std::fabs(expected.w), 1e-5f);
    additive->Stop(0.0f);
    ModelAnimAdvanceResult first;
    // Two updates are needed: the first finds the stopped control completed, the second takes it
    // off the layer. The additive instance outlives both.
    m_layer.Update(0.1f, &first, &m_source);
    ModelAnimAdvanceResult second;
    m_layer.Update(0.1f, &second, &m_source);
    EXPECT_EQ(m_layer.GetControlCount(), 0u);
    EXPECT_NE(m_layer.GetAdditiveInstance(), nullptr);
    CLayerTestState next(3);
    // This sample finds no additive control left and frees the instance.
    m_layer.Sample(next.Get(), LayerTestIdentity(), nullptr);
    EXPECT_EQ(m_layer.GetAdditiveInstance(), nullptr);
}

TEST_F(AnimLayerSampleTest, TwoLayersBlendByWeightAgainstGlm) {
    const float angle = 1.2f;
    ModelAnimLayer upper;
    upper.Init(2, m_skeleton, nullptr);
    upper.SetWeight(0.25f);
    ASSERT_NE(Play(Record(AnimLayerTest::MovingClip("Chain", angle)), Request(), 0.0f), nullptr);
    ModelAnimRequest request = Request();
    PlayOn(&upper, Record(AnimLayerTest::ConstantClip("Chain", 0.6f)), request, 0.0f);
    CLayerTestState state(3);
    LayerTestAnimateTwo(&m_layer, &upper, &m_source, 0.5f, &state);
    Granny::LocalPose* pose = state->GetResultPose();
    // Lower layer at t 0.5: root at (1, 0, 0), Mid halfway round z, Tip at
    // scale 1.5; the upper layer holds Root and Tip at rest.
    const Granny::Transform root = *Granny::GetLocalPoseTransform(pose, 0);
    // The upper layer has weight 0.25 and its root rests at 0, so 0.75 of the lower root's 1.0 is
    // left.
    EXPECT_NEAR(root.Position.x, 0.75f * 1.0f, 1e-5f);
    const Granny::Transform tip = *Granny::GetLocalPoseTransform(pose, 2);
    // Here the rest value is scale 1, so the upper layer adds its quarter: 1.125 + 0.25 = 1.375.
    EXPECT_NEAR(tip.ScaleShear[0][0], 0.75f * 1.5f + 0.25f, 1e-5f);
    // The constructor of glm takes w first, so (1, 0, 0, 0) is identity. The clip's own halfway
    // pose is computed first and the upper layer is blended over it after that, in the order in
    // which the layers are sampled.
    const glm::quat lower = LayerTestNlerp(glm::quat(1, 0, 0, 0), glm::angleAxis(angle, glm::vec3(0, 0, 1)), 0.5f);
    const glm::quat blended = LayerTestNlerp(lower, glm::angleAxis(0.6f, glm::vec3(1, 0, 0)), 0.25f);
    const Granny::Transform mid = *Granny::GetLocalPoseTransform(pose, 1);
    EXPECT_NEAR(mid.Orientation.x, blended.x, 1e-4f);
    EXPECT_NEAR(mid.Orientation.y, blended.y, 1e-4f);
    EXPECT_NEAR(mid.Orientation.z, blended.z, 1e-4f);
    EXPECT_NEAR(mid.Orientation.w, blended.w, 1e-4f);
}

TEST_F(AnimLayerSampleTest, BoundingSphereIsTheWeightedMean) {
    // Filled with ones so that the zero radius of a layer without controls must have been written
    // by the call.
    float sphere[4] = {1, 1, 1, 1};
    m_layer.GetBoundingSphere(sphere);
    EXPECT_EQ(sphere[3], 0.0f);
    const float centres[2][4] = {{1, 0, 0, 2}, {3, 4, 0, 6}};
    const float weights[2] = {0.25f, 0.75f};
    for (int i = 0; i < 2; ++i) {
        // The records come from the test's own storage, so their bounds may be overwritten before
        // they are played.
        auto* record = const_cast<ModelAnimationData*>(Record(AnimLayerTest::ConstantClip("Chain", 0.1f)));
        for (int k = 0; k < 3; ++k)
            record->center[k] = centres[i][k];
        record->radius = centres[i][3];
        ModelAnimRequest request = Request();
        request.replace = 0;
        request.weight = weights[i];
        Play(record, request, 0.0f);
    }
    m_layer.GetBoundingSphere(sphere);
    // Centre and radius are averaged alike: x is 0.25 * 1 + 0.75 * 3 = 2.5, y is 0.75 * 4 = 3 and
    // the radius is 0.25 * 2 + 0.75 * 6 = 5.
    EXPECT_FLOAT_EQ(sphere[0], 2.5f);
    EXPECT_FLOAT_EQ(sphere[1], 3.0f);
    EXPECT_FLOAT_EQ(sphere[2], 0.0f);
    EXPECT_FLOAT_EQ(sphere[3], 5.0f);
}

TEST_F(AnimLayerSampleTest, RootMotionAveragesAndOpposedTurnsGiveIdentity) {
    struct Case {
        const char* what;
        float secondSign;  // the second clip's orientation keys times this
        float expectedW;
    };
    // A turn of 0.5 has w = cos 0.25, about 0.969, and averaging it with itself changes nothing.
    // With the second clip negated the equal parts sum to zero, which has no direction to
    // normalise, and identity is expected.
    const Case cases[] = {{"same turns average", 1.0f, std::cos(0.25f)}, {"opposed quaternions cancel", -1.0f, 1.0f}};
    for (const Case& c : cases) {
        ModelAnimLayer layer;
        layer.Init(2, m_skeleton, nullptr);
        // Root motion is looked up in this source by the record's token, so each case has its own.
        AnimLayerTest::CFakeSource source;
        const Quat turn = MathQuatFromAxisAngle({0, 1, 0}, 0.5f);
        for (int i = 0; i < 2; ++i) {
            const ModelAnimationData* record = Record(AnimLayerTest::ConstantClip("Chain", 0.1f));
            auto* motion = m_records.New<ModelRootMotion>();
            auto* keys = m_records.New<float>(2);
            // Just the values that are not zero are written: the keys are at 0 and 1, and the root
            // moves from the origin to x = 4 in the first clip and x = 8 in the second.
            keys[1] = 1.0f;
            auto* positions = m_records.New<float[3]>(2);
            positions[1][0] = 4.0f * float(i + 1);
            auto* quats = m_records.New<float[4]>(2);
            const float sign = i ? c.secondSign : 1.0f;
            for (int k = 0; k < 2; ++k) {
                quats[k][0] = sign * turn.x;
                quats[k][1] = sign * turn.y;
                quats[k][2] = sign * turn.z;
                quats[k][3] = sign * turn.w;
            }
            motion->keys.Set(keys, 2);
            motion->posValues.Set(positions, 2);
            motion->quatValues.Set(quats, 2);
            source.rootMotion[record->token] = motion;
            ModelAnimRequest request = Request();
            request.replace = 0;
            ModelAnimSource play{++m_ids, 0, m_model, {}};
            play.parts.animations[0] = record;
            // Called directly, since PlayOn would pass the fixture's source, which has no root
            // motion for these records.
            layer.PlayAnimations(&source, 0.0f, 1, &request, &play, nullptr, nullptr);
        }
        ModelAnimAdvanceResult result;
        layer.Update(0.5f, &result, &source);
        Vec3 position;
        Quat orientation;
        layer.SampleRootMotion(&source, &position, &orientation);
        EXPECT_NEAR(position.x, 3.0f, 1e-5f) << c.what;  // (2 + 4) / 2 at t 0.5
        EXPECT_NEAR(orientation.w, c.expectedW, 1e-5f) << c.what;
        // Dividing by the zero length of a cancelled sum would give a value that is not finite.
        EXPECT_TRUE(std::isfinite(orientation.x)) << c.what;
    }
}

namespace {

// The kit's sign rule of a quaternion mode for q against the rest (identity)
// and the sum so far.
glm::quat LayerTestSigned(uint32_t kitMode, const glm::quat& q, const glm::quat& sum, bool first) {
    switch (kitMode) {
    case Granny::QUATERNION_MODE_INVERTED:
        return -q;
    case Granny::QUATERNION_MODE_NEAR_REST:
        // The dot product with identity is just w, so the sign of w decides.
        return q.w < 0.0f ? -q : q;
    case Granny::QUATERNION_MODE_NEAR_ACCUMULATED:
        // Before the first control there is no sum to compare with, so identity takes its place.
        return glm::dot(first ? glm::quat(1, 0, 0, 0) : sum, q) < 0.0f ? -q : q;
    default:
        return q;
    }
}

}  // namespace

TEST_F(AnimLayerSampleTest, EachQuaternionModeSignsTheBlendAsGlm) {
    // With s about 0.985 and c about 0.170, near-rest flips the newer quaternion; the z parts then
    // cancel and identity is left. Near-accumulated flips both, so the w parts cancel and a half
    // turn with z = 1 comes out. As-is gives that half turn with z = -1.
    const float s = std::sin(1.4f);
    const float c = std::cos(1.4f);
    const Quat older{0.0f, 0.0f, -s, c};  // 2.8 about -z
    const Quat newer{0.0f, 0.0f, -s, -c};  // 2.8 about z, stored with the far sign
    // Indexed by the request's quaternion mode, so the order of this table is the mapping from
    // request modes 0 to 3 to the kit's modes.
    const uint32_t kitModes[4] = {Granny::QUATERNION_MODE_NEAR_REST, Granny::QUATERNION_MODE_NEAR_ACCUMULATED,
                                  Granny::QUATERNION_MODE_AS_IS, Granny::QUATERNION_MODE_INVERTED};
    for (uint32_t mode = 0; mode < 4; ++mode) {
        ModelAnimLayer layer;
        layer.Init(2, m_skeleton, nullptr);
        for (const Quat& q : {older, newer}) {
            ModelAnimRequest request = Request();
            request.replace = 0;
            request.weight = 0.5f;
            request.quaternionMode = mode;
            PlayOn(&layer, Record(AnimLayerTest::OrientationClip("Chain", q)), request, 0.0f);
        }
        CLayerTestState state(3);
        layer.Sample(state.Get(), LayerTestIdentity(), nullptr);
        // The kit sums the newest control first.
        const glm::quat first = LayerTestSigned(kitModes[mode], AnimTest::ToGlm(newer), {}, true);
        const glm::quat sum = first * 0.5f;
        const glm::quat second = LayerTestSigned(kitModes[mode], AnimTest::ToGlm(older), sum, false);
        const glm::quat expected = glm::normalize(sum + second * 0.5f);
        const Granny::Transform mid = *Granny::GetLocalPoseTransform(state->GetResultPose(), 1);
        // The components are compared with their signs, without matching q to -q, because the sign
        // is what the modes decide.
        EXPECT_NEAR(mid.Orientation.x, expected.x, 1e-5f) << mode;
        EXPECT_NEAR(mid.Orientation.y, expected.y, 1e-5f) << mode;
        EXPECT_NEAR(mid.Orientation.z, expected.z, 1e-5f) << mode;
        EXPECT_NEAR(mid.Orientation.w, expected.w, 1e-5f) << mode;
    }
}

TEST_F(AnimLayerSampleTest, LayerAndControlMasksKeepTheLowerLayersBones) {
    const Token64 upperBody = Token64FromStr("Upper");
    // The mask gives Root 0 and the other two bones 1, so the upper layer can be kept off the root
    // while Mid still follows it.
    AnimLayerTest::AddTrackMasks(&m_records, m_skeleton, {{upperBody, {0.0f, 1.0f, 1.0f}}});
    struct Case {
        const char* what;
        bool layerMask;
        bool controlMask;
        float expectedRootX;
    };
    // The lower root is at x = 1 at time 0.5 and the upper clip leaves its root at rest, x = 0.
    // The value found therefore shows which layer the root came from.
    const Case cases[] = {
        {"unmasked: the upper layer's rest root", false, false, 0.0f},
        {"the layer mask keeps the lower root", true, false, 1.0f},
        {"a control mask leaves the root unanimated", false, true, 1.0f},
    };
    const ModelAnimationData* moving = Record(AnimLayerTest::MovingClip("Chain", 0.0f));
    const ModelAnimationData* turned = Record(AnimLayerTest::ConstantClip("Chain", 0.9f));
    for (const Case& c : cases) {
        ModelAnimLayer lower;
        lower.Init(1, m_skeleton, nullptr);
        ModelAnimLayer upper;
        upper.Init(2, m_skeleton, nullptr);
        if (c.layerMask) {
            EXPECT_EQ(upper.SetMask(1, &upperBody), 1u);
        }
        ModelAnimRequest request = Request();
        // Played before the mask goes into the shared request, so the lower control stays
        // unmasked.
        PlayOn(&lower, moving, request, 0.0f);
        if (c.controlMask) {
            request.maskTokenCount = 1;
            request.maskTokens = &upperBody;
        }
        PlayOn(&upper, turned, request, 0.0f);
        CLayerTestState state(3);
        LayerTestAnimateTwo(&lower, &upper, &m_source, 0.5f, &state);
        const Granny::Transform root = *Granny::GetLocalPoseTransform(state->GetResultPose(), 0);
        const Granny::Transform mid = *Granny::GetLocalPoseTransform(state->GetResultPose(), 1);
        EXPECT_NEAR(root.Position.x, c.expectedRootX, 1e-5f) << c.what;
        // Mid has mask weight 1, so the upper layer's turn of 0.9 about x arrives whole in all
        // cases: sin 0.45, about 0.435.
        EXPECT_NEAR(mid.Orientation.x, std::sin(0.45f), 1e-5f) << c.what;
    }
}

// A chain whose pose is larger than the client thread's stack: the control
// with a root transform is sampled alone in scratch memory, on a thread with
// a stack of that size.
TEST_F(AnimLayerSampleTest, RootTransformControlsSampleAloneOffTheStack) {
    constexpr size_t kStack = 256 * 1024;
    constexpr uint32_t kBones = 4000;
    // The first three names are those the other chains use; the rest just make the pose large.
    std::vector<std::string> names{"Root", "Mid", "Tip"};
    while (names.size() < kBones)
        names.push_back("Bone" + std::to_string(names.size()));
    // The test depends on this: a pose that fitted the stack could be sampled there without being
    // noticed.
    ASSERT_GT(Granny::GetLocalPoseSize(kBones), kStack);
    const Granny::Model* model = AnimLayerTest::BuildChain(&m_records, "Chain", names);
    ModelSkeletonData* skeleton = m_records.New<ModelSkeletonData>();
    skeleton->grannyModel.Set(const_cast<Granny::Model*>(model));
    Transform offset;
    MathTransformIdentity(&offset);
    // Row 2 of the last column is the z translation, so the root is expected 5 higher in z.
    offset.m[2][3] = 5.0f;
    // A thread function takes a single pointer, so its inputs and the two transforms it hands back
    // travel in one struct. It lives in this frame, as does the offset the request points to, and
    // both outlast the thread because it is joined below.
    struct Run {
        ModelSkeletonData* skeleton;
        IAnimationDataSource* source;
        ModelAnimRequest request;
        ModelAnimSource record;
        Granny::Transform root;
        Granny::Transform mid;
    } run{skeleton, &m_source, Request(), {1, 0, model, {}}, {}, {}};
    run.request.rootTransform = &offset;
    run.record.parts.animations[0] = Record(AnimLayerTest::MovingClip("Chain", 0.6f));
    // Captures nothing, so that it converts to the plain function pointer pthread_create takes.
    const auto body = [](void* context) -> void* {
        auto* r = static_cast<Run*>(context);
        ModelAnimLayer layer;
        layer.Init(1, r->skeleton, nullptr);
        layer.PlayAnimations(r->source, 0.0f, 1, &r->request, &r->record, nullptr, nullptr);
        ModelAnimAdvanceResult result;
        layer.Update(0.5f, &result, r->source);
        {
            // The inner scope ends the state before the thread's scratch memory, in which it was
            // built, is freed.
            CLayerTestState state(kBones);
            layer.Sample(state.Get(), LayerTestIdentity(), nullptr);
            // The transforms are copied out because the pose is gone once the state ends.
            r->root = *Granny::GetLocalPoseTransform(state->GetResultPose(), 0);
            r->mid = *Granny::GetLocalPoseTransform(state->GetResultPose(), 1);
        }
        // Scratch memory belongs to its thread, and TearDown runs on the test's thread, so this
        // one frees its own.
        AnimScratchFreeThreadMemory();
        return nullptr;
    };
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    ASSERT_EQ(pthread_attr_setstacksize(&attributes, kStack), 0);
    pthread_t thread;
    ASSERT_EQ(pthread_create(&thread, &attributes, body, &run), 0);
    // The results in run may be read once the join has returned.
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
    // The root at t 0.5, moved by the root transform; Mid halfway round z.
    EXPECT_NEAR(run.root.Position.x, 1.0f, 1e-5f);
    EXPECT_NEAR(run.root.Position.z, 5.0f, 1e-5f);
    // Half of the 0.6 turn is 0.3, and z is the sine of half that angle, about 0.149.
    EXPECT_NEAR(run.mid.Orientation.z, std::sin(0.15f), 1e-5f);
}

TEST_F(AnimLayerSampleTest, OverrideBonesTakeTheirControlsSampleAlone) {
    struct Case {
        const char* what;
        const char* overrideBone;  // on the turned control, or null
        float expectedMidX;
    };
    // Both controls at weight 0.5: Mid blends halfway to the 0.9 turn about
    // x unless the turned control overrides it.
    const glm::quat half = LayerTestNlerp(glm::quat(1, 0, 0, 0), glm::angleAxis(0.9f, glm::vec3(1, 0, 0)), 0.5f);
    // Blended at equal weights, Mid turns by 0.45 and x is sin 0.225, about 0.223. As an override
    // it takes the whole 0.9 turn, sin 0.45 or about 0.435, whatever the control's weight of 0.5.
    const Case cases[] = {
        {"blended", nullptr, half.x},
        {"overridden", "Mid", std::sin(0.45f)},
        {"a bone the skeleton lacks changes nothing", "Nowhere", half.x},
    };
    const ModelAnimationData* still = Record(AnimLayerTest::MovingClip("Chain", 0.0f));
    const ModelAnimationData* turned = Record(AnimLayerTest::ConstantClip("Chain", 0.9f));
    for (const Case& c : cases) {
        ModelAnimLayer layer;
        layer.Init(1, m_skeleton, nullptr);
        ModelAnimRequest request = Request();
        request.replace = 0;
        request.weight = 0.5f;
        IAnimationControl* controls[2] = {};
        // Braced initialisers are evaluated from left to right, so the two sources get different,
        // rising ids.
        ModelAnimSource sources[2] = {{++m_ids, 0, m_model, {}}, {++m_ids, 0, m_model, {}}};
        sources[0].parts.animations[0] = still;
        sources[1].parts.animations[0] = turned;
        const ModelAnimRequest requests[2] = {request, request};
        layer.PlayAnimations(&m_source, 0.0f, 2, requests, sources, controls, nullptr);
        ASSERT_NE(controls[1], nullptr);
        if (c.overrideBone)
            controls[1]->AddOverrideBone(Token64FromStr(c.overrideBone));
        CLayerTestState state(3);
        layer.Sample(state.Get(), LayerTestIdentity(), nullptr);
        const Granny::Transform mid = *Granny::GetLocalPoseTransform(state->GetResultPose(), 1);
        const Granny::Transform root = *Granny::GetLocalPoseTransform(state->GetResultPose(), 0);
        EXPECT_NEAR(mid.Orientation.x, c.expectedMidX, 1e-5f) << c.what;
        // The root is the same in both clips at time 0, so an override of Mid must leave it at the
        // origin.
        EXPECT_NEAR(root.Position.x, 0.0f, 1e-5f) << c.what;
    }
}

TEST_F(AnimLayerPlayTest, AClipWithoutTheModelsTrackGroupPlaysGroupZero) {
    struct Case {
        const char* what;
        const char* clipName;
        uint32_t flags;
        bool logged;
    };
    const Case cases[] = {
        {"a named clip is reported", "Walk", 0, true},
        {"a quiet request is not", "Run", MODEL_ANIM_FLAG_QUIET, false},
        {"a clip without a name is not", "", 0, false},
    };
    for (const Case& c : cases) {
        // The track group is named apart from the chain's model, so the lookup by name fails and
        // group 0 has to serve.
        AnimLayerTest::Clip clip = AnimLayerTest::MovingClip("Elsewhere", 0.4f);
        clip.desc.name = c.clipName;
        const ModelAnimationData* record = Record(clip);
        // Made anew for each case and before the control is played, so it holds the lines of this
        // case alone.
        CLogCatcher log;
        ModelAnimLayer layer;
        layer.Init(2, m_skeleton, nullptr);
        ModelAnimRequest request = Request();
        request.flags = c.flags;
        IAnimationControl* control = PlayOn(&layer, record, request, 0.0f);
        ASSERT_NE(control, nullptr) << c.what;
        // Each row names its clip apart: the line is throttled by its text.
        bool logged = false;
        for (const std::u16string& text : log.Texts(LOG_SEVERITY_ERROR))
            logged = logged || text.find(u"Could not find track group anim") != std::u16string::npos;
        EXPECT_EQ(logged, c.logged) << c.what;
        // Group 0 plays: the root moves.
        control->SetTime(0.5f);
        CLayerTestState state(3);
        layer.Sample(state.Get(), LayerTestIdentity(), nullptr);
        EXPECT_NEAR(Granny::GetLocalPoseTransform(state->GetResultPose(), 0)->Position.x, 1.0f, 1e-5f) << c.what;
    }
}

TEST_F(AnimLayerPlayTest, ControlStatesKeepTheWeightedKitControls) {
    // Two seconds long, so the clock at 0.75 has not wrapped and is the plain sum of the steps.
    const ModelAnimationData* record = Record(AnimLayerTest::MovingClip("Chain", 0.4f, 2.0f));
    const float weights[2] = {0.0f, 0.7f};
    IAnimationControl* controls[2] = {};
    for (int i = 0; i < 2; ++i) {
        ModelAnimRequest request = Request();
        request.replace = 0;
        request.weight = weights[i];
        controls[i] = Play(record, request, 0.0f);
    }
    ModelAnimAdvanceResult result;
    // Both updates write to the same result, which keeps the states of the first. The control of
    // weight 0 leaves none, so two updates give two states and not four.
    m_layer.Update(0.25f, &result, &m_source);
    m_layer.Update(0.5f, &result, &m_source);
    ASSERT_EQ(result.controlStates.Count(), 2u);
    for (const ModelAnimControlState& state : result.controlStates) {
        EXPECT_EQ(state.control, controls[1]);
        EXPECT_EQ(state.animationData, record);
        EXPECT_FLOAT_EQ(state.weight, 0.7f);
        EXPECT_FLOAT_EQ(state.totalDuration, 2.0f);
    }
    // The second state starts where the first update ended, at 0.25, and adds the step of 0.5.
    EXPECT_FLOAT_EQ(result.controlStates[1].clockBefore, 0.25f);
    EXPECT_FLOAT_EQ(result.controlStates[1].clockAfter, 0.75f);
}

TEST_F(AnimLayerPlayTest, ACompoundRecordMakesACompoundControl) {
    // The 1 marks the record as compound, and its three parts are played through a single control.
    ModelAnimSource source{++m_ids, 1, m_model, {}};
    for (int part = 0; part < 3; ++part)
        source.parts.animations[part] = Record(AnimLayerTest::MovingClip("Chain", 0.4f));
    ModelAnimRequest request = Request();
    IAnimationControl* control = nullptr;
    m_layer.PlayAnimations(&m_source, 0.0f, 1, &request, &source, &control, nullptr);
    ASSERT_NE(control, nullptr);
    EXPECT_STREQ(control->GetTypeName(), "Compound");
    EXPECT_EQ(m_layer.GetControl(0), control);
}

TEST_F(AnimLayerSampleTest, AnAdditiveLayerTurnsTheBlendByItsWeightAgainstGlm) {
    // The additive clip is authored on a skeleton with a bone the chain
    // lacks; its Mid reaches the chain's Mid by name.
    const Granny::Model* other = AnimLayerTest::BuildChain(&m_records, "Other", {"Root", "Extra", "Mid", "Tip"});
    AnimLayerTest::Clip additiveClip = AnimLayerTest::ConstantClip("Other", 0.8f);
    additiveClip.isAdditive = 1;
    const ModelAnimationData* additiveRecord = Record(additiveClip);
    const Quat baseTurn = MathQuatFromAxisAngle({0, 0, 1}, 0.5f);
    const ModelAnimationData* baseRecord = Record(AnimLayerTest::OrientationClip("Chain", baseTurn));
    // The weight scales the additive turn: at 1 Mid gets the full 0.8 about x, at 0.5 it gets 0.4,
    // and at 0 the lower layer's turn is left as it was.
    for (const float layerWeight : {1.0f, 0.5f, 0.0f}) {
        ModelAnimLayer lower;
        lower.Init(1, m_skeleton, nullptr);
        ModelAnimLayer upper;
        upper.Init(2, m_skeleton, nullptr);
        upper.SetWeight(layerWeight);
        ModelAnimRequest request = Request();
        PlayOn(&lower, baseRecord, request, 0.0f);
        PlayOn(&upper, additiveRecord, request, 0.0f, other);
        ASSERT_NE(upper.GetAdditiveInstance(), nullptr);
        CLayerTestState state(3);
        LayerTestAnimateTwo(&lower, &upper, &m_source, 0.25f, &state);
        // The additive turn stands on the right, so it is applied in the frame of the base turn.
        // The other order would give a different result, since the two axes differ.
        const glm::quat expected =
            AnimTest::ToGlm(baseTurn) *
            LayerTestNlerp(glm::quat(1, 0, 0, 0), glm::angleAxis(0.8f, glm::vec3(1, 0, 0)), layerWeight);
        const Granny::Transform mid = *Granny::GetLocalPoseTransform(state->GetResultPose(), 1);
        // Brings both quaternions to the same sign by w before comparing, as q and -q are the same
        // turn.
        const float sign = mid.Orientation.w * expected.w < 0.0f ? -1.0f : 1.0f;
        EXPECT_NEAR(sign * mid.Orientation.x, expected.x, 1e-5f) << layerWeight;
        EXPECT_NEAR(sign * mid.Orientation.y, expected.y, 1e-5f) << layerWeight;
        EXPECT_NEAR(sign * mid.Orientation.z, expected.z, 1e-5f) << layerWeight;
        EXPECT_NEAR(sign * mid.Orientation.w, expected.w, 1e-5f) << layerWeight;
        // The additive clip keys nothing else.
        const Granny::Transform tip = *Granny::GetLocalPoseTransform(state->GetResultPose(), 2);
        EXPECT_NEAR(tip.Orientation.w, 1.0f, 1e-5f) << layerWeight;
    }
}
