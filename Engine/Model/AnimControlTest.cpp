/*
 * Tests what the base class of the animation controls does itself, through a small derived control
 * that owns one kit control. The fixture builds a three-bone model, an instance, an animation and
 * one named mask in memory, and Make ties them to a control from m_request. The tests cover clock
 * and pause, weak references, event markers, override bones, root transform and bone masks. Those
 * at the end cover the retargeters that additive controls share, which are counted by reference
 * and found by their pair of models.
 */
#include "Engine/Model/AnimControl.h"

#include "Engine/Model/AnimRetarget.h"
#include "Engine/Model/ModelGlueTestUtil.h"
#include "Engine/Model/ModelGranny.h"

#include "Kits/Anim/AnimTestData.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// A kit model of the named bones in a chain, each at the origin.
const Granny::Model* AnimCtlTestModel(const char* name, const std::vector<std::string>& bones,
                                      std::vector<uint8_t>* block) {
    Granny::ModelDesc desc;
    desc.name = name;
    desc.skeleton.name = name;
    Granny::MakeIdentity(&desc.initialPlacement);
    for (size_t i = 0; i < bones.size(); ++i) {
        Granny::BoneDesc bone;
        bone.name = bones[i];
        // Each bone hangs from the one before it; the first is the root.
        bone.parentIndex = i ? int32_t(i - 1) : Granny::NO_PARENT;
        Granny::MakeIdentity(&bone.localTransform);
        MathMatrixIdentity(&bone.inverseWorld4x4);
        desc.skeleton.bones.push_back(bone);
    }
    const uint32_t offset = Granny::BuildModel(desc, block);
    return reinterpret_cast<const Granny::Model*>(block->data() + offset);
}

const Token64 kAnimCtlTestUpper = Token64FromStr("Upper");

// The smallest control that owns one kit control; what the base leaves to
// its derived classes answers nothing here.
class CAnimCtlTestControl : public NModel::CAnimationControlBase {
public:
    // Takes over the kit control, which the destructor frees. The 7 and the 3 come back from GetId
    // and GetSequence in the tests.
    CAnimCtlTestControl(const ModelAnimRequest& request, Granny::ModelInstance* instance,
                        const ModelSkeletonData* skeletonData, Granny::Control* kit, float startTime)
        : CAnimationControlBase(7, 1, request, instance, skeletonData, 3, startTime), m_kit(kit) {}
    ~CAnimCtlTestControl() override {
        if (m_kit)
            Granny::FreeControl(m_kit);
    }

    void SetWeight(float weight) override { Granny::SetControlWeight(m_kit, weight); }
    float GetWeight() const override { return Granny::GetControlWeight(m_kit); }
    float GetEffectiveWeight() const override { return Granny::GetControlEffectiveWeight(m_kit); }
    void SetActive(bool active) override { Granny::SetControlActive(m_kit, active); }
    bool GetActive() const override { return Granny::ControlIsActive(m_kit); }
    void SetLocalTime(float) override {}
    float GetLocalTime(bool) const override { return 0.0f; }
    float GetLocalDuration() const override { return 0.0f; }
    float EaseIn(float, bool) override { return 0.0f; }
    float EaseOut(float, bool) override { return 0.0f; }
    float GetEaseMultiplier() const override { return 1.0f; }
    bool IsCompletionSet() const override { return false; }
    bool IsComplete() const override { return false; }
    float GetCompletionTime() const override { return 0.0f; }
    void CompleteAt(float) override {}
    float GetDuration() const override { return 0.0f; }
    float GetDurationLeft() const override { return 0.0f; }
    void FinishLoop(float, bool) override {}
    void Stop(float) override {}
    void StopAt(float, float) override {}
    float GetMoveSpeed() const override { return 0.0f; }
    const ModelAnimationData* GetBoundAnimationData() const override { return nullptr; }
    const char* GetTypeName() const override { return "Test"; }
    void Sample(NModel::CAnimSampleStateControl*) override {}

    Granny::Control* Kit() const { return m_kit; }

protected:
    // The base constructor isn't given the kit control; this accessor supplies it, whichever index
    // is asked for.
    Granny::Control* GetPartControl(uint32_t) const override { return m_kit; }

private:
    Granny::Control* m_kit;
};

// A target model (Root, Arm, Rig:Hand), an instance of it, a one-second
// animation and skeleton data without named masks.
class AnimControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The track group below carries the same name, "Hero", as this model.
        m_target = AnimCtlTestModel("Hero", {"Root", "Arm", "Rig:Hand"}, &m_targetBlock);
        m_instance.reset(Granny::InstantiateModel(m_target));
        Granny::AnimationDesc desc;
        desc.name = "Wave";
        desc.duration = 1.0f;
        desc.defaultLoopCount = 0;
        desc.trackGroups.push_back({"Hero", {}, {}});
        Granny::BuildAnimation(desc, &m_animationBlock);
        m_animation = Granny::AnimationFromBlob(m_animationBlock.data());
        // One named mask, "Upper": 0.25, 1, 0.5.
        std::vector<uint8_t> blob;
        // The three weights belong to the bones by index: Root 0.25, Arm 1, Rig:Hand 0.5.
        Granny::BuildTrackMask({0.0f, {0.25f, 1.0f, 0.5f}}, &blob);
        auto* mask = m_records.New<ModelTrackMask>();
        // The bytes are duplicated into the records' heap because blob goes away when SetUp
        // returns, while the mask is used by the tests.
        mask->data.trackMask.Set(static_cast<uint8_t*>(m_records.Heap().Dup(blob.data(), unsigned(blob.size()), 16)),
                                 uint32_t(blob.size()));
        mask->token = kAnimCtlTestUpper;
        m_skeletonData = m_records.New<ModelSkeletonData>();
        m_skeletonData->trackMasks.Set(mask, 1);
        ModelAnimRequestInitToken(&m_request, Token64FromStr("Wave"));
    }

    // Reads m_request as it stands, so a test sets its fields before the call. The track group
    // must be given its target between Begin and End. The same start time goes to the kit control
    // and to the wrapper, so their clocks begin together.
    std::unique_ptr<CAnimCtlTestControl> Make(float startTime = 0.0f) {
        Granny::ControlBuilder* builder = Granny::BeginControlledAnimation(startTime, m_animation);
        Granny::SetTrackGroupTarget(builder, 0, m_instance.get());
        return std::make_unique<CAnimCtlTestControl>(m_request, m_instance.get(), m_skeletonData,
                                                     Granny::EndControlledAnimation(builder), startTime);
    }

    // Members are destroyed in reverse order, so the instance goes before the block that holds its
    // model. Both blocks stay alive for the whole test, as m_target and m_animation point into
    // them.
    std::vector<uint8_t> m_targetBlock;
    std::vector<uint8_t> m_animationBlock;
    const Granny::Model* m_target = nullptr;
    const Granny::Animation* m_animation = nullptr;
    AnimTest::InstancePtr m_instance;
    CModelGlueTestRecords m_records;
    ModelSkeletonData* m_skeletonData = nullptr;
    ModelAnimRequest m_request{};
};

TEST_F(AnimControlTest, ConstructionKeepsIdentityAndStartTime) {
    // With no rate change yet, time and clock both begin at the start time given.
    auto control = Make(2.5f);
    EXPECT_EQ(control->GetId(), 7u);
    EXPECT_EQ(control->GetKey(), 7u);
    EXPECT_EQ(control->GetSequence(), 3u);
    EXPECT_EQ(control->GetToken(), Token64FromStr("Wave"));
    EXPECT_STREQ(control->GetTokenName(), Token64ToStr(Token64FromStr("Wave")));
    EXPECT_EQ(control->GetTime(), 2.5f);
    EXPECT_EQ(control->GetRate(), 1.0f);
    EXPECT_EQ(control->GetClock(), 2.5f);
    EXPECT_EQ(control->GetStateFlags(), 0u);
    EXPECT_FALSE(control->IsReleased());
    // Release marks the control but doesn't destroy it: the queries below still answer.
    control->Release();
    EXPECT_TRUE(control->IsReleased());
    EXPECT_TRUE(control->IsPlayable());
    EXPECT_FALSE(control->IsPending());
    EXPECT_FALSE(control->IsDeferral(control.get()));
    EXPECT_FALSE(control->IsPlayingLod());
}

TEST_F(AnimControlTest, ClockFollowsRateChangesContinuously) {
    struct Case {
        // Start time, time of the rate change, new rate, seconds advanced after it, and the clock
        // expected at the end.
        float start, rateAt, rate, advance, clock;
    } cases[] = {
        {0.0f, 0.0f, 1.0f, 1.0f, 1.0f},
        {1.0f, 3.0f, 2.0f, 1.0f, 5.0f},   // clock 3 at the change, then 2 per second
        {0.0f, 2.0f, 0.5f, 4.0f, 4.0f},
        {0.0f, 1.0f, 0.0f, 3.0f, 1.0f},   // a stopped clock
    };
    for (const Case& c : cases) {
        auto control = Make(c.start);
        control->SetTime(c.rateAt);
        control->SetRate(c.rate);
        // The change itself must not make the clock jump, whatever the new rate is.
        EXPECT_EQ(control->GetClock(), c.rateAt);
        control->Advance(c.advance);
        EXPECT_EQ(control->GetTime(), c.rateAt + c.advance);
        EXPECT_FLOAT_EQ(control->GetClock(), c.clock) << c.rate;
        // The kit control keeps a clock of its own, which has to move with the wrapper's.
        EXPECT_FLOAT_EQ(Granny::GetControlClock(control->Kit()), c.clock) << c.rate;
    }
    // A second change starts from the clock, not the model time.
    auto control = Make();
    control->SetRate(2.0f);
    control->SetTime(1.0f);
    // The clock stands at 2 here, after 1 s at rate 2. One more second at rate 1 gives 3; starting
    // again from model time 1 would give 2.
    control->SetRate(1.0f);
    control->SetTime(2.0f);
    EXPECT_FLOAT_EQ(control->GetClock(), 3.0f);
}

TEST_F(AnimControlTest, PausedControlIgnoresAdvance) {
    auto control = Make(1.0f);
    control->SetPaused(1);
    control->Advance(0.5f);
    EXPECT_EQ(control->GetTime(), 1.0f);
    // Time passed during the pause isn't made up: the half second before this is lost, and the
    // next one leads from 1.0 to 1.5.
    control->SetPaused(0);
    control->Advance(0.5f);
    EXPECT_EQ(control->GetTime(), 1.5f);
    EXPECT_EQ(Granny::GetControlClock(control->Kit()), 1.5f);
}

TEST_F(AnimControlTest, QuaternionModesMapToKitModes) {
    // The index is the mode in the request, the value is the kit mode it should become.
    const uint32_t expected[] = {Granny::QUATERNION_MODE_NEAR_REST, Granny::QUATERNION_MODE_NEAR_ACCUMULATED,
                                 Granny::QUATERNION_MODE_AS_IS, Granny::QUATERNION_MODE_INVERTED};
    for (uint32_t mode = 0; mode < 4; ++mode) {
        m_request.quaternionMode = mode;
        EXPECT_EQ(Make()->GetQuaternionMode(), expected[mode]) << mode;
    }
    // Has to exist before the bad mode is used, so that the assert is caught. Mode 4 is the first
    // one without a case, and the control falls back to the mode for 0.
    CAssertCatcher catcher;
    m_request.quaternionMode = 4;
    EXPECT_EQ(Make()->GetQuaternionMode(), uint32_t(Granny::QUATERNION_MODE_NEAR_REST));
    EXPECT_TRUE(catcher.Saw("No valid case for switch variable 'animation.quaternionMode'"));
}

TEST_F(AnimControlTest, WeakReferencesClearWhenTheControlGoes) {
    auto control = Make();
    TRefLink<IAnimationControl> first(control.get());
    TRefLink<IAnimationControl> second(control.get());
    {
        TRefLink<IAnimationControl> gone(control.get());
    }
    // New links go in at the head of the list, so second is in front once the link of the inner
    // scope has taken itself out.
    EXPECT_EQ(control->GetRefList(), &second);
    EXPECT_EQ(first.Get(), control.get());
    // Destroying the control must clear both links that remain, not just the head.
    control.reset();
    EXPECT_EQ(first.Get(), nullptr);
    EXPECT_EQ(second.Get(), nullptr);
}

TEST_F(AnimControlTest, EventMarkersKeepOneRecordPerToken) {
    auto control = Make();
    EXPECT_FALSE(control->HasEvents());
    // The first and the last token share their low 32 bits, and two have the top bit set, so a
    // comparison that cut tokens short or mixed up their sign would show. The low digit of each
    // serves as its time: 1, 5, 0 and 1.
    const Token64 tokens[] = {0xFFFF000000000001ull, 5, 0x8000000000000000ull, 1};
    for (const Token64 token : tokens)
        control->SetEvent(token, float(token & 0xF), false);
    // Token 5 already has a marker at time 5; this call must change that marker, not add another.
    IAnimationControl::EventMarker* marker = control->SetEvent(5, 0.25f, true);
    EXPECT_EQ(marker->token, 5u);
    EXPECT_TRUE(control->HasEvents());

    float time = -1.0f;
    uint32_t fromEnd = 9;
    ASSERT_TRUE(control->GetEvent(5, &time, &fromEnd));
    EXPECT_EQ(time, 0.25f);
    EXPECT_EQ(fromEnd, 1u);
    ASSERT_TRUE(control->GetEvent(0xFFFF000000000001ull, &time, nullptr));
    EXPECT_EQ(time, 1.0f);
    // A token without a marker leaves both outputs alone, so they still hold the earlier results.
    EXPECT_FALSE(control->GetEvent(2, &time, &fromEnd));
    EXPECT_EQ(time, 1.0f);
    EXPECT_EQ(fromEnd, 1u);

    control->RemoveEvent(0x8000000000000000ull);
    // Token 3 was never set, and removing it must do no harm to the others.
    control->RemoveEvent(3);
    EXPECT_FALSE(control->GetEvent(0x8000000000000000ull, nullptr, nullptr));
    for (const Token64 token : {Token64(1), Token64(5), Token64(0xFFFF000000000001ull)})
        EXPECT_TRUE(control->GetEvent(token, nullptr, nullptr)) << token;
}

// The context is the vector that the test passes to DispatchEvents; it keeps the order in which
// the markers fire.
void AnimCtlTestCollect(void* context, Token64 event) {
    static_cast<std::vector<Token64>*>(context)->push_back(event);
}

TEST_F(AnimControlTest, DispatchFiresMarkersInsideTheRange) {
    auto control = Make();
    control->SetEvent(1, 0.2f, true);   // 0.8 in a one-second animation
    control->SetEvent(2, 0.95f, false);
    control->SetEvent(3, 0.05f, false);
    control->SetEvent(4, 0.5f, false);
    struct Case {
        float from, to;
        std::vector<Token64> fired;
    } cases[] = {
        {0.7f, 0.9f, {1}},
        {0.8f, 0.81f, {1}},       // the start is inside
        {0.5f, 0.8f, {4}},        // the end is not
        {0.9f, 0.1f, {2, 3}},     // wrapped
        {0.0f, 1.0f, {1, 2, 3, 4}},
        {0.6f, 0.6f, {}},
    };
    for (const Case& c : cases) {
        std::vector<Token64> fired;
        // The 1.0 is the animation's length, from which markers set from the end are counted back.
        control->DispatchEvents(c.from, c.to, 1.0f, AnimCtlTestCollect, &fired);
        EXPECT_EQ(fired, c.fired) << c.from << " " << c.to;
    }
}

TEST_F(AnimControlTest, OverrideBonesFindWholeAndShortNames) {
    auto control = Make();
    EXPECT_EQ(control->AddOverrideBone(Token64FromStr("Arm")), 1);
    // The result is the bone's index. "Hand" finds Rig:Hand by the part after the colon, so both
    // names give 2.
    EXPECT_EQ(control->AddOverrideBone(Token64FromStr("Hand")), 2);
    EXPECT_EQ(control->AddOverrideBone(Token64FromStr("Rig:Hand")), 2);
    EXPECT_EQ(control->AddOverrideBone(Token64FromStr("Tail")), -1);
    EXPECT_EQ(control->AddOverrideBone(Token64FromStr("Arm")), 1);
    // Five calls leave four entries. The second "Arm" adds none, the short and the whole name of
    // the hand count separately, and "Tail" is kept although no bone has that name.
    EXPECT_EQ(control->GetOverrideBones().Count(), 4u);
    control->RemoveOverrideBone(Token64FromStr("Arm"));
    control->RemoveOverrideBone(Token64FromStr("Nothing"));
    ASSERT_EQ(control->GetOverrideBones().Count(), 3u);
    // The last entry has moved into the slot that "Arm" left, so removal doesn't keep the order.
    EXPECT_EQ(control->GetOverrideBones()[0].token, Token64FromStr("Tail"));
}

TEST_F(AnimControlTest, IdentityRootTransformLeavesNone) {
    Transform identity;
    MathTransformIdentity(&identity);
    auto control = Make();
    CAssertCatcher catcher;
    // An identity stores nothing, so the control still counts as having no root transform and the
    // next call may set one.
    control->SetRootTransform(identity);
    EXPECT_EQ(control->GetRootTransform(), nullptr);

    Transform placed;
    // A quarter turn about z, with a different value on each axis for position and scale so that a
    // mix-up of axes would show.
    MathTransformFromQuat(&placed, Quat{0, 0, 0.70710678f, 0.70710678f}, Vec3{1, 2, 3}, Vec3{2, 3, 4});
    control->SetRootTransform(placed);
    ASSERT_NE(control->GetRootTransform(), nullptr);
    const Granny::Transform root = *control->GetRootTransform();
    EXPECT_EQ(root.Flags, 7u);
    EXPECT_EQ(root.Position, (Vec3{1, 2, 3}));
    EXPECT_NEAR(root.Orientation.z, 0.70710678f, 1e-5f);
    EXPECT_NEAR(root.Orientation.w, 0.70710678f, 1e-5f);
    // The scale must come out on the diagonal alone, with no part of the rotation left in it.
    const float diagonal[] = {2, 3, 4};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(root.ScaleShear[i][j], i == j ? diagonal[i] : 0.0f, 1e-5f) << i << j;
    }
    EXPECT_EQ(catcher.Count(), 0u);
    // A root transform can be set once; the second attempt runs into the assert.
    control->SetRootTransform(placed);
    EXPECT_TRUE(catcher.Saw("!m_rootTransform"));
}

TEST_F(AnimControlTest, RequestRootTransformIsTakenAtConstruction) {
    Transform moved;
    MathTransformIdentity(&moved);
    // Row 1, column 3 holds the y part of the translation.
    moved.m[1][3] = 5.0f;
    m_request.rootTransform = &moved;
    auto control = Make();
    ASSERT_NE(control->GetRootTransform(), nullptr);
    EXPECT_EQ(control->GetRootTransform()->Position.y, 5.0f);
}

TEST_F(AnimControlTest, BoneMaskAppliesOnlyToMaskedRequests) {
    auto plain = Make();
    EXPECT_EQ(plain->GetRequestFlags(), m_request.flags);
    const Token64 unknown = Token64FromStr("NoSuchMask");
    // The request named no mask when this control was made, so a mask set later is ignored and the
    // bones keep full weight.
    plain->SetBoneMask(1, &unknown);
    EXPECT_EQ(plain->GetTrackMask(), nullptr);
    EXPECT_EQ(plain->GetBoneWeight(1), 1.0f);

    // With a mask token in the request the control gets a track mask of its own. A name the
    // skeleton data doesn't know gives weight 0 to the bones rather than leaving them at 1.
    m_request.maskTokenCount = 1;
    m_request.maskTokens = &unknown;
    auto masked = Make();
    EXPECT_EQ(masked->GetRequestFlags(), m_request.flags | NModel::ANIM_REQUEST_MASKED);
    ASSERT_NE(masked->GetTrackMask(), nullptr);
    for (int32_t bone = 0; bone < 3; ++bone) {
        EXPECT_EQ(Granny::GetTrackMaskBoneWeight(masked->GetTrackMask(), bone), 0.0f) << bone;
        EXPECT_EQ(masked->GetBoneWeight(bone), 0.0f) << bone;
    }
    masked->ClearBoneMask();
    for (int32_t bone = 0; bone < 3; ++bone)
        EXPECT_EQ(masked->GetBoneWeight(bone), 1.0f) << bone;
    masked->SetBoneMask(1, &unknown);
    // An empty list of names means no restriction: the mask stays in place, but its weights go
    // back to 1.
    masked->SetBoneMask(0, nullptr);
    for (int32_t bone = 0; bone < 3; ++bone)
        EXPECT_EQ(Granny::GetTrackMaskBoneWeight(masked->GetTrackMask(), bone), 1.0f) << bone;
}

TEST_F(AnimControlTest, NamedMaskWeighsTheBones) {
    // The unknown name adds nothing, so the result is the "Upper" mask alone.
    const Token64 names[] = {Token64FromStr("NoSuchMask"), kAnimCtlTestUpper};
    m_request.maskTokenCount = 2;
    m_request.maskTokens = names;
    auto control = Make();
    control->SetWeight(0.5f);
    const float weights[] = {0.25f, 1.0f, 0.5f};
    for (int32_t bone = 0; bone < 3; ++bone) {
        EXPECT_EQ(Granny::GetTrackMaskBoneWeight(control->GetTrackMask(), bone), weights[bone]) << bone;
        // The control's weight multiplies that of the mask: Root gets 0.5 * 0.25 = 0.125.
        EXPECT_FLOAT_EQ(control->GetBoneWeight(bone), 0.5f * weights[bone]) << bone;
    }
}

TEST_F(AnimControlTest, BoundKitControlLeadsBackToItsControl) {
    auto control = Make();
    // The record and the int below are compared by address; their contents don't matter.
    const auto* data = m_records.New<ModelAnimationData>();
    int subControl = 0;
    control->BindKitControl(control->Kit(), data, &subControl);
    EXPECT_EQ(NModel::CAnimationControlBase::FromKitControl(control->Kit()), control.get());
    EXPECT_EQ(NModel::CAnimationControlBase::KitControlAnimation(control->Kit()), data);
    EXPECT_EQ(Granny::GetControlUserDataArray(control->Kit())[NModel::ANIM_USER_DATA_SUB_CONTROL], &subControl);
}

// ---------------------------------------------------------------------------

TEST_F(AnimControlTest, AdditiveControlsShareOneRetargeter) {
    std::vector<uint8_t> sourceBlock;
    const Granny::Model* source = AnimCtlTestModel("Other", {"root", "Extra", "Rig:Hand"}, &sourceBlock);
    // Made before the mask tokens are put into the request, so second is unmasked while first is
    // masked.
    auto second = Make();
    const Token64 unknown = Token64FromStr("NoSuchMask");
    m_request.maskTokenCount = 1;
    m_request.maskTokens = &unknown;
    auto first = Make();
    EXPECT_FALSE(first->IsAdditive());
    first->AdditiveSetup(source, m_target);
    second->AdditiveSetup(source, m_target);
    EXPECT_TRUE(first->IsAdditive());
    // Both were set up for the same source and target, so they must get the same retargeter, which
    // then counts two references.
    ASSERT_EQ(first->GetRetargeter(), second->GetRetargeter());
    const NModel::ModelRetargeter* retargeter = first->GetRetargeter();
    EXPECT_EQ(retargeter->m_referenceCount, 2u);
    EXPECT_EQ(NModel::ModelRetargeterFind(source, m_target), retargeter);

    // Root matches "root" without case; Arm has no source and is masked out,
    // also by a later mask of the masked control. The unmasked one takes no
    // named mask.
    const float weights[] = {1.0f, 0.0f, 1.0f};
    TBitArray<> bones;
    // Collects the bones that second really drives, Root and Rig:Hand; the bit for Arm must stay
    // clear.
    second->AddEffectiveBones(&bones);
    second->SetBoneMask(1, &unknown);
    // On its own an empty mask would set the weights to 1, but Arm stays at 0, since the
    // retargeter has no source bone for it.
    first->SetBoneMask(0, nullptr);
    for (int32_t bone = 0; bone < 3; ++bone) {
        EXPECT_EQ(Granny::GetTrackMaskBoneWeight(second->GetTrackMask(), bone), weights[bone]) << bone;
        EXPECT_EQ(Granny::GetTrackMaskBoneWeight(first->GetTrackMask(), bone), weights[bone]) << bone;
        EXPECT_EQ(bones.Test(unsigned(bone)), weights[bone] != 0.0f) << bone;
    }

    // Each control gives back one reference. The retargeter can still be found while second lives,
    // and is gone after second is destroyed.
    first.reset();
    EXPECT_EQ(NModel::ModelRetargeterFind(source, m_target), retargeter);
    EXPECT_EQ(retargeter->m_referenceCount, 1u);
    second.reset();
    EXPECT_EQ(NModel::ModelRetargeterFind(source, m_target), nullptr);
}

TEST_F(AnimControlTest, AdditiveSetupOnceAndEffectiveBonesOnlyWhenAdditive) {
    auto control = Make();
    CAssertCatcher catcher;
    TBitArray<> bones;
    // Before AdditiveSetup the call asserts and leaves the bit array as it was.
    control->AddEffectiveBones(&bones);
    EXPECT_TRUE(catcher.Saw("AddEffectiveBones called on non-additive ready control"));
    EXPECT_FALSE(bones.Test(0));
    control->AdditiveSetup(m_target, m_target);
    // The second setup is refused with an assert and must not take another reference, or the
    // retargeter would outlive its control.
    control->AdditiveSetup(m_target, m_target);
    EXPECT_TRUE(catcher.Saw("AdditiveSetup called more than once"));
    EXPECT_EQ(control->GetRetargeter()->m_referenceCount, 1u);
}

TEST(AnimRetargetTest, BoneMapsByNamePerTargetPair) {
    // One block for each model, as the models lie inside them.
    std::vector<uint8_t> sourceBlock, sameBlock, otherBlock;
    const Granny::Model* source = AnimCtlTestModel("Source", {"Root", "Spine", "Head"}, &sourceBlock);
    const Granny::Model* same = AnimCtlTestModel("Same", {"Root", "Spine", "Head"}, &sameBlock);
    const Granny::Model* other = AnimCtlTestModel("Other", {"Head", "Tail", "ROOT", "Spine"}, &otherBlock);
    NModel::ModelRetargeter* toSame = NModel::ModelRetargeterAcquire(source, same);
    NModel::ModelRetargeter* toOther = NModel::ModelRetargeterAcquire(source, other);
    ASSERT_NE(toSame, toOther);
    EXPECT_EQ(toSame->Value().to, same);
    EXPECT_EQ(toOther->Value().to, other);
    struct Case {
        const NModel::ModelRetargeter* retargeter;
        // Indexed by target bone, with the source bone as the value and -1 where no name matches.
        // For Head, Tail, ROOT, Spine this gives 2, -1, 0, 1, since case is ignored.
        std::vector<int32_t> map;
    } cases[] = {{toSame, {0, 1, 2}}, {toOther, {2, -1, 0, 1}}};
    for (const Case& c : cases) {
        ASSERT_EQ(c.retargeter->m_boneCount, uint32_t(c.map.size()));
        for (size_t i = 0; i < c.map.size(); ++i)
            EXPECT_EQ(ModelRetargeterSourceBone(c.retargeter, int32_t(i)), c.map[i]) << i;
    }
    {
        CAssertCatcher catcher;
        // Index 3 is the first past a skeleton of three bones. Out of range on either side asserts
        // and gives -1.
        EXPECT_EQ(ModelRetargeterSourceBone(toSame, 3), -1);
        EXPECT_EQ(ModelRetargeterSourceBone(toSame, -1), -1);
        EXPECT_EQ(catcher.Count(), 2u);
        EXPECT_TRUE(catcher.Saw("dest>= 0 && dest < m_value.to->Skeleton->BoneCount"));
    }
    // Asking again for a known pair returns the same object with one more reference, so it takes
    // two releases to remove it.
    EXPECT_EQ(NModel::ModelRetargeterAcquire(source, other), toOther);
    EXPECT_EQ(toOther->m_referenceCount, 2u);
    NModel::ModelRetargeterRelease(toOther);
    NModel::ModelRetargeterRelease(toOther);
    EXPECT_EQ(NModel::ModelRetargeterFind(source, other), nullptr);
    // Dropping one pair leaves the other in place, even though both have the same source.
    EXPECT_EQ(NModel::ModelRetargeterFind(source, same), toSame);
    // Released before the blocks go out of scope, so no retargeter for these models is left
    // behind.
    NModel::ModelRetargeterRelease(toSame);
    EXPECT_EQ(NModel::ModelRetargeterFind(source, same), nullptr);
}

}  // namespace
