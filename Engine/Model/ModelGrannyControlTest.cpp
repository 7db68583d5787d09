/*
 * Drives ModelGrannyCreateControl, ModelGrannyEndControlAt and ModelGrannyEaseOutControl against
 * real kit data and checks the resulting clocks, weights, eases, loop counts and sampled root
 * positions. A rig builds models and an animation in memory and instantiates one model; its Create
 * puts a control on that instance at clock 1. Tests then move the control's clock by hand and read
 * the state back, so a result depends on the last clock set. Table-driven tests build a fresh rig
 * for each row, which keeps one row's control out of the next row's pose.
 */
#include "Engine/Model/ModelGranny.h"

#include "Kits/Anim/AnimTestData.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Two models of two bones each and a two-second animation that moves the
// root from (0, 0, 0) to (4, 2, 0).
struct ModelGrannyControlRig {
    // hero and source point into heroBlock and sourceBlock, so these vectors must not be resized
    // or freed while the pointers are in use. The instance is declared last and is therefore
    // destroyed first, while the model data it was made from still exists.
    std::vector<uint8_t> heroBlock;
    std::vector<uint8_t> sourceBlock;
    std::vector<uint8_t> animationBlock;
    const Granny::Model* hero = nullptr;
    const Granny::Model* source = nullptr;
    const Granny::Animation* animation = nullptr;
    AnimTest::InstancePtr instance;

    // The source model sits 10 along x, its skeleton named sourceSkeleton.
    explicit ModelGrannyControlRig(const char* sourceSkeleton = "Other", float duration = 2.0f) {
        // The hero has to be built before the instance made from it at the end. Its skeleton is
        // named "Hero" whatever sourceSkeleton is, so the argument alone decides whether the two
        // skeletons share a name.
        hero = BuildModel("Hero", "Hero", {0, 0, 0}, &heroBlock);
        source = BuildModel("Source", sourceSkeleton, {10, 0, 0}, &sourceBlock);
        Granny::TrackGroupDesc group;
        group.name = "Hero";
        group.transformTracks.resize(1);
        group.transformTracks[0].name = "Root";
        // Three values at each of the times 0 and 2, so the root moves by (2, 1, 0) a second and
        // stands at (2, 1, 0) at local clock 1. The times stay at 0 and 2 even when the rig is
        // given another duration.
        group.transformTracks[0].position = {3, {0.0f, 2.0f}, {0, 0, 0, 4, 2, 0}};
        Granny::AnimationDesc desc;
        desc.name = "Walk";
        desc.duration = duration;
        desc.trackGroups.push_back(group);
        Granny::BuildAnimation(desc, &animationBlock);
        EXPECT_TRUE(Granny::CheckAnimation(animationBlock.data(), animationBlock.size()));
        animation = Granny::AnimationFromBlob(animationBlock.data());
        instance.reset(Granny::InstantiateModel(hero));
    }

    static const Granny::Model* BuildModel(const char* name, const char* skeletonName,
                                           const Vec3& placement, std::vector<uint8_t>* block) {
        Granny::ModelDesc desc;
        desc.name = name;
        desc.skeleton.name = skeletonName;
        Granny::MakeIdentity(&desc.initialPlacement);
        desc.initialPlacement.Flags = Granny::TRANSFORM_HAS_POSITION;
        desc.initialPlacement.Position = placement;
        for (int i = 0; i < 2; ++i) {
            Granny::BoneDesc bone;
            bone.name = i ? "Arm" : "Root";
            // Arm is a child of Root and has no track in the animation; the tests read only Root,
            // bone 0.
            bone.parentIndex = i ? 0 : Granny::NO_PARENT;
            Granny::MakeIdentity(&bone.localTransform);
            MathMatrixIdentity(&bone.inverseWorld4x4);
            desc.skeleton.bones.push_back(bone);
        }
        Granny::BuildModel(desc, block);
        const auto* model = reinterpret_cast<const Granny::Model*>(block->data());
        // A constructor, or a function that returns a value, cannot use the fatal ASSERT macros,
        // which return void. A failed check is recorded here and the code goes on.
        EXPECT_TRUE(Granny::CheckModel(model, block->data(), block->size()));
        return model;
    }

    // A control from source (hero when null) with the usual defaults.
    Granny::Control* Create(float playLength, float startOffset, float delay = 0.0f,
                            const Granny::Model* from = nullptr, bool additive = false,
                            const Granny::MirrorSpec* mirror = nullptr, float easeIn = -1.0f,
                            float easeOut = 0.0f) {
        // Track group 0, start clock 1 and weight 0.75 are fixed here, and no track mask is given.
        // Expected clocks in the tests therefore count from 1: a delay of 0.5 begins the play at
        // 1.5.
        return ModelGrannyCreateControl(from ? from : hero, animation, instance.get(), nullptr, mirror, 0,
                                        1.0f, delay, additive, 0.75f, easeIn, easeOut, playLength,
                                        startOffset);
    }

    // Samples the instance, not the control alone, so the result is that control's only while it
    // is the single one on the rig. The expected positions are the track's own values, not scaled
    // by the 0.75 weight. The control is left at the given clock.
    Vec3 SampleRoot(Granny::Control* control, float clock) {
        Granny::SetControlClock(control, clock);
        AnimTest::PoseBuffer pose(2);
        Granny::SampleModelAnimations(instance.get(), 0, 2, pose.pose);
        return Granny::GetLocalPoseTransform(pose.pose, 0)->Position;
    }
};

// Leaves the control at the given clock. That matters before a ModelGrannyEaseOutControl without
// blend, which starts from the control's clock.
float ModelGrannyControlEaseAt(Granny::Control* control, float clock) {
    Granny::SetControlClock(control, clock);
    return Granny::GetControlEaseCurveMultiplier(control);
}

TEST(ModelGrannyControlTest, EaseCurvesFrameThePlay) {
    ModelGrannyControlRig rig;
    // From clock 1 with a delay of 0.5: in over 0.25, out over the last 0.5
    // of a one-second play.
    Granny::Control* control = rig.Create(1.0f, 0.0f, 0.5f, nullptr, false, nullptr, 0.25f, 0.5f);
    ASSERT_NE(control, nullptr);
    EXPECT_TRUE(Granny::ControlEasesIn(control));
    EXPECT_TRUE(Granny::ControlEasesOut(control));
    EXPECT_EQ(Granny::GetControlWeight(control), 0.75f);
    const struct {
        float clock;
        float ease;
    } cases[] = {
        {1.0f, 0.0f}, {1.5f, 0.0f}, {1.625f, 0.5f}, {1.75f, 1.0f},
        {2.0f, 1.0f}, {2.25f, 0.5f}, {2.5f, 0.0f},  {3.0f, 0.0f},
    };
    // The delay moves the play to 1.5 to 2.5. The ease-in covers 1.5 to 1.75, so 1.625 is half
    // way; the ease-out covers 2.0 to 2.5, so 2.25 is half way.
    for (const auto& c : cases)
        EXPECT_NEAR(ModelGrannyControlEaseAt(control, c.clock), c.ease, 1e-5f) << c.clock;
    EXPECT_FLOAT_EQ(Granny::GetControlCompletionClock(control), 2.5f);
    EXPECT_EQ(Granny::GetControlLoopCount(control), 1);
}

TEST(ModelGrannyControlTest, StartOffsetIsReachedAfterTheDelay) {
    ModelGrannyControlRig rig;
    Granny::Control* control = rig.Create(-1.0f, 0.5f, 0.25f);
    ASSERT_NE(control, nullptr);
    EXPECT_FLOAT_EQ(Granny::GetControlClock(control), 1.0f);
    Granny::SetControlClock(control, 1.25f);
    // The delay must not eat into the animation: local clock 0.5 falls at 1 + 0.25, and 0.75
    // seconds later, at clock 2, it is 1.25.
    EXPECT_NEAR(Granny::GetControlRawLocalClock(control), 0.5f, 1e-6f);
    Granny::SetControlClock(control, 2.0f);
    EXPECT_NEAR(Granny::GetControlRawLocalClock(control), 1.25f, 1e-6f);
    // No ease unless asked for.
    EXPECT_FALSE(Granny::ControlEasesIn(control));
    EXPECT_FALSE(Granny::ControlEasesOut(control));
}

TEST(ModelGrannyControlTest, LoopCountsFollowPlayLengthAndStartOffset) {
    const struct {
        float playLength;
        float startOffset;
        int32_t loops;
        float end;  // completion clock after the start (unused for ever)
    } cases[] = {
        {-1.0f, 0.0f, 0, 0.0f},  // for ever
        {0.0f, 0.0f, 1, 2.0f},   // the whole animation
        {0.0f, 0.5f, 1, 1.5f},   // the rest of it
        {0.0f, 2.5f, 2, 0.0f},   // past its end: nothing left to play
        {3.0f, 0.0f, 2, 3.0f},   {4.0f, 0.0f, 2, 4.0f},  {4.5f, 0.0f, 3, 4.5f},
        {1.0f, 3.0f, 2, 1.0f},
        // A start before the animation still plays once, not for ever.
        {1.0f, -3.0f, 1, 1.0f},
    };
    for (const auto& c : cases) {
        ModelGrannyControlRig rig;
        Granny::Control* control = rig.Create(c.playLength, c.startOffset);
        ASSERT_NE(control, nullptr);
        // A count of 0 means for ever. The finite counts equal (startOffset + length played) / 2
        // rounded up, but at least 1: 4.5 / 2 gives 3, (3 + 1) / 2 gives 2, and (-3 + 1) / 2 = -1
        // is raised to 1. With playLength 0 the length played is what remains of the two seconds,
        // never below 0, so offset 2.5 gives 2.5 / 2, or 2 loops.
        EXPECT_EQ(Granny::GetControlLoopCount(control), c.loops) << c.playLength << " " << c.startOffset;
        if (c.playLength < 0.0f) {
            Granny::SetControlClock(control, 1000.0f);
            EXPECT_FALSE(Granny::ControlIsComplete(control));
        } else {
            EXPECT_FLOAT_EQ(Granny::GetControlCompletionClock(control), 1.0f + c.end);
        }
    }
}

// With a duration of 0 the loop count cannot come from dividing by it; one loop is expected, since
// 0 would mean for ever.
TEST(ModelGrannyControlTest, AnimationWithoutDurationPlaysOnce) {
    ModelGrannyControlRig rig("Other", 0.0f);
    Granny::Control* control = rig.Create(1.0f, 0.0f);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(Granny::GetControlLoopCount(control), 1);
}

TEST(ModelGrannyControlTest, EndAtTheClockSilencesAtOnce) {
    const struct {
        float after;  // t minus the control's clock
        float weight;
    } cases[] = {{-1.0f, 0.0f}, {0.0f, 0.0f}, {5e-7f, 0.0f}, {1e-5f, 0.75f}, {2.0f, 0.75f}};
    // An end within a small tolerance of the present clock counts as now: 5e-7 ahead silences the
    // control, 1e-5 ahead leaves the weight at 0.75 until completion. An end in the past still
    // becomes the completion clock, here 0 for the first row.
    for (const auto& c : cases) {
        ModelGrannyControlRig rig;
        Granny::Control* control = rig.Create(-1.0f, 0.0f);
        ASSERT_NE(control, nullptr);
        // A flag set beforehand shows that ending the control adds its two flags and keeps those
        // already there.
        Granny::SetControlFlags(control, 0x1);
        ModelGrannyEndControlAt(control, 1.0f + c.after);
        EXPECT_EQ(Granny::GetControlWeight(control), c.weight) << c.after;
        EXPECT_FLOAT_EQ(Granny::GetControlCompletionClock(control), 1.0f + c.after);
        EXPECT_EQ(Granny::GetControlFlags(control), 0x1u | Granny::CONTROL_FLAG_SILENT_WHEN_COMPLETE |
                                                         Granny::CONTROL_FLAG_HOLD_AT_COMPLETION);
    }
    // A play of nothing is silent from the start.
    ModelGrannyControlRig rig;
    // The offset lies at the end of the two-second animation, so nothing remains to play. The
    // control would complete at its own start clock, and its weight is 0 instead of the 0.75 asked
    // for.
    Granny::Control* control = rig.Create(0.0f, 2.0f);
    EXPECT_EQ(Granny::GetControlWeight(control), 0.0f);
    EXPECT_EQ(Granny::GetControlEffectiveWeight(control), 0.0f);
}

TEST(ModelGrannyControlTest, EaseOutFromThePresentValue) {
    ModelGrannyControlRig rig;
    // Half way into a one-second ease-in at clock 1.5.
    Granny::Control* control = rig.Create(-1.0f, 0.0f, 0.0f, nullptr, false, nullptr, 1.0f);
    Granny::SetControlClock(control, 1.5f);
    EXPECT_NEAR(Granny::GetControlEaseCurveMultiplier(control), 0.5f, 1e-5f);
    // Without blend the clock argument is ignored, which the 99 shows: the ease runs from the
    // control's clock 1.5 for 2 seconds, to 3.5. It starts at the present ease of 0.5, not at 1,
    // so there is no jump; half way, at 2.5, it is 0.25.
    EXPECT_FLOAT_EQ(ModelGrannyEaseOutControl(control, false, 99.0f, 2.0f, false), 3.5f);
    EXPECT_FALSE(Granny::ControlEasesIn(control));
    EXPECT_TRUE(Granny::ControlEasesOut(control));
    EXPECT_NEAR(ModelGrannyControlEaseAt(control, 1.5f), 0.5f, 1e-5f);
    EXPECT_NEAR(ModelGrannyControlEaseAt(control, 2.5f), 0.25f, 1e-5f);
    EXPECT_NEAR(ModelGrannyControlEaseAt(control, 3.5f), 0.0f, 1e-5f);
    // The shortest ease with minimum.
    Granny::SetControlClock(control, 4.0f);
    // A duration of 0 is raised to 1e-6. Floats near 4 lie about 4.8e-7 apart, so the sum still
    // differs from 4; at a much larger clock such a small step would be rounded away.
    const float end = ModelGrannyEaseOutControl(control, false, 0.0f, 0.0f, true);
    EXPECT_GT(end, 4.0f);
    EXPECT_EQ(end, 4.0f + 1e-6f);
}

// The ease shape the next test expects: 0 at 0, 0.5 at 0.5 and 1 at 1, flat at both ends. s(0.25)
// is 0.15625 and s(0.375) is 0.31640625.
float ModelGrannyControlSmooth(float u) {
    return u * u * (3.0f - 2.0f * u);
}

TEST(ModelGrannyControlTest, BlendedEaseOutTakesTheSmallerEase) {
    // A 1.5 s play from clock 1 easing out over its last second (1.5 to
    // 2.5), eased out again at 1.75: the ease-out is then 1 - s(0.25).
    const float out = 1.0f - ModelGrannyControlSmooth(0.25f);
    const struct {
        float easeIn;
        float smaller;
    } cases[] = {
        {2.0f, ModelGrannyControlSmooth(0.375f)},  // still easing in: the ease-in
        {0.5f, out},                               // eased in: the ease-out
    };
    // At 1.75 a 2-second ease-in from clock 1 is at u = 0.375, about 0.316, below the ease-out's
    // 0.84375. A 0.5-second ease-in ended at 1.5 and stands at 1, so the ease-out is the smaller.
    // The tolerance tells the minimum from the product, which would be about 0.267 in the first
    // row. The new ease ends at 1.75 + 0.5 = 2.25, before the play's own end at 2.5.
    for (const auto& c : cases) {
        ModelGrannyControlRig rig;
        Granny::Control* control = rig.Create(1.5f, 0.0f, 0.0f, nullptr, false, nullptr, c.easeIn, 1.0f);
        Granny::SetControlClock(control, 1.75f);
        EXPECT_FLOAT_EQ(ModelGrannyEaseOutControl(control, true, 1.75f, 0.5f, false), 2.25f);
        EXPECT_FALSE(Granny::ControlEasesIn(control));
        EXPECT_TRUE(Granny::ControlEasesOut(control));
        EXPECT_NEAR(ModelGrannyControlEaseAt(control, 1.75f), c.smaller, 1e-4f) << c.easeIn;
        EXPECT_NEAR(ModelGrannyControlEaseAt(control, 2.0f), 0.5f * c.smaller, 1e-4f) << c.easeIn;
        EXPECT_NEAR(ModelGrannyControlEaseAt(control, 2.25f), 0.0f, 1e-5f);
    }

    ModelGrannyControlRig rig;
    // Without a duration: no ease at all.
    Granny::Control* other = rig.Create(-1.0f, 0.0f, 0.0f, nullptr, false, nullptr, 1.0f);
    Granny::SetControlClock(other, 1.5f);
    // A zero duration without minimum removes both eases, so the multiplier goes from half way
    // through the ease-in up to 1. The returned clock, 1.5, is what tells the caller when the
    // control should be silent.
    EXPECT_FLOAT_EQ(ModelGrannyEaseOutControl(other, true, 1.5f, 0.0f, false), 1.5f);
    EXPECT_FALSE(Granny::ControlEasesIn(other));
    EXPECT_FALSE(Granny::ControlEasesOut(other));
    EXPECT_EQ(Granny::GetControlEaseCurveMultiplier(other), 1.0f);
}

TEST(ModelGrannyControlTest, BasisTransformBetweenSkeletonsOfOtherNames) {
    const struct {
        const char* sourceSkeleton;
        bool fromSource;
        bool additive;
        float rootX;  // at local clock 1 the root is at (2, 1, 0) on its own model
    } cases[] = {
        {"Other", true, false, 12.0f},
        {"Hero", true, false, 2.0f},   // one skeleton by name
        {"hero", true, false, 12.0f},  // names compare with case
        {"Other", true, true, 2.0f},   // additive
        {"Other", false, false, 2.0f}, // the instance's own model
    };
    for (const auto& c : cases) {
        ModelGrannyControlRig rig(c.sourceSkeleton);
        Granny::Control* control = rig.Create(-1.0f, 0.0f, 0.0f, c.fromSource ? rig.source : nullptr,
                                              c.additive);
        ASSERT_NE(control, nullptr);
        // Clock 2 is local clock 1. Where a basis transform applies, the source model's placement
        // adds 10 to x, giving 12, and leaves y at 1. Skeletons with the same name get none,
        // although the two models are placed apart.
        const Vec3 root = rig.SampleRoot(control, 2.0f);
        EXPECT_NEAR(root.x, c.rootX, 1e-4f) << c.sourceSkeleton << c.fromSource << c.additive;
        EXPECT_NEAR(root.y, 1.0f, 1e-4f);
    }
}

TEST(ModelGrannyControlTest, AdditiveControlsDropTheMirror) {
    std::vector<uint8_t> block;
    // Each of the two bones mirrors onto itself across x, so the root's x changes from 2 to -2.
    // The block is declared outside the loop and so outlives both rigs.
    Granny::BuildMirrorSpec({{0, 1}, {Granny::MIRROR_AXIS_X, Granny::MIRROR_AXIS_X}}, &block);
    ASSERT_TRUE(Granny::CheckMirrorSpec(block.data(), block.size(), 2));
    const Granny::MirrorSpec* mirror = Granny::MirrorSpecFromBlob(block.data());
    for (const bool additive : {false, true}) {
        ModelGrannyControlRig rig;
        Granny::Control* control = rig.Create(-1.0f, 0.0f, 0.0f, nullptr, additive, mirror);
        ASSERT_NE(control, nullptr);
        EXPECT_NEAR(rig.SampleRoot(control, 2.0f).x, additive ? 2.0f : -2.0f, 1e-4f) << additive;
    }
}

TEST(ModelGrannyControlTest, MissingBuilderOrTargetAsserts) {
    ModelGrannyControlRig rig;
    {
        // Each catcher lives in its own scope, so an assert from the first call cannot satisfy the
        // check on the second. A null animation trips the builder assert, a null instance the
        // later one on the control, and both calls still return null.
        CAssertCatcher catcher;
        EXPECT_EQ(ModelGrannyCreateControl(rig.hero, nullptr, rig.instance.get(), nullptr, nullptr, 0, 0,
                                           0, false, 1, -1, 0, -1, 0),
                  nullptr);
        EXPECT_TRUE(catcher.Saw("builder && \"Could not create animation builder\""));
    }
    {
        CAssertCatcher catcher;
        EXPECT_EQ(ModelGrannyCreateControl(rig.hero, rig.animation, nullptr, nullptr, nullptr, 0, 0, 0,
                                           false, 1, -1, 0, -1, 0),
                  nullptr);
        EXPECT_TRUE(catcher.Saw("control"));
    }
}

}  // namespace
