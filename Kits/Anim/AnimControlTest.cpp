/*
 * Checks curve evaluation, the blending of poses, mirroring and the life of controls against
 * hand-worked numbers and against glm. Most tests lay out a small model and animation in memory
 * through Rig, start controls on an instance with PlayOn, set their clocks and compare the pose
 * that SampleModelAnimations writes. A Rig owns the memory its model and animation pointers lead
 * to, so it is declared before the instances that use it, and changes to its descriptions need a
 * Build before anything is created from them. Misuse is tested by catching asserts and counting
 * them.
 */
#include "Kits/Anim/Anim.h"
#include "Kits/Anim/AnimPose.h"
#include "Kits/Anim/AnimTestData.h"

#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace Granny {

using AnimTest::InstancePtr;
using AnimTest::PoseBuffer;
using AnimTest::ToGlm;

namespace {

constexpr float kSampleTolerance = 1e-5f;

Quat AxisAngle(float x, float y, float z, float angle) {
    return MathQuatFromAxisAngle({x, y, z}, angle);
}

Quat Negated(const Quat& q) {
    return {-q.x, -q.y, -q.z, -q.w};
}

// Compares the components as they are, so a quaternion and its negation count as different
// although they are the same rotation. The tests of the quaternion modes depend on telling them
// apart.
void ExpectQuatNear(const Quat& ours, const glm::quat& theirs, float tolerance, const char* what) {
    EXPECT_NEAR(ours.x, theirs.x, tolerance) << what;
    EXPECT_NEAR(ours.y, theirs.y, tolerance) << what;
    EXPECT_NEAR(ours.z, theirs.z, tolerance) << what;
    EXPECT_NEAR(ours.w, theirs.w, tolerance) << what;
}


// A root and two arms; the animation "Walk" keys the root's position and the
// left arm's orientation for the model "Hero".
struct Rig {
    ModelDesc modelDesc;
    AnimationDesc animationDesc;
    // The memory behind model and animation. Build refills both blocks, so pointers taken from the
    // rig before a Build must not be used after it.
    std::vector<uint8_t> modelBlock;
    std::vector<uint8_t> animationBlock;
    const Model* model = nullptr;
    const Animation* animation = nullptr;

    Rig() {
        const char* names[3] = {"Root", "Arm_L", "Arm_R"};
        modelDesc.name = "Hero";
        modelDesc.skeleton.name = "Hero";
        MakeIdentity(&modelDesc.initialPlacement);
        for (int i = 0; i < 3; ++i) {
            BoneDesc bone;
            bone.name = names[i];
            bone.parentIndex = i == 0 ? NO_PARENT : 0;
            MakeIdentity(&bone.localTransform);
            // The rest positions are (0, 1, 0), (1, 1, 0) and (2, 1, 0). The root's rest differs
            // from its first key, (0, 0, 0), so a test can tell a bone left at rest from one
            // sampled at the start.
            bone.localTransform.Position = {float(i), 1.0f, 0.0f};
            MathMatrixIdentity(&bone.inverseWorld4x4);
            modelDesc.skeleton.bones.push_back(bone);
        }
        // Gives the arm without a track a rest orientation other than the identity, so that
        // falling back to rest cannot be mistaken for an identity result.
        modelDesc.skeleton.bones[2].localTransform.Orientation = AxisAngle(0, 1, 0, 0.3f);
        const Quat q0 = AxisAngle(0, 0, 1, 0.2f);
        // Stored with the far sign: sampling must take the shorter arc.
        const Quat q1 = Negated(AxisAngle(1, 0, 0, 1.4f));
        TrackGroupDesc group;
        group.name = "Hero";
        group.transformTracks.resize(2);
        // Spelled in another case than the bones Root and Arm_L, so playing these tracks depends
        // on names being matched without regard to case.
        group.transformTracks[0].name = "root";
        // Three floats per key: the root goes from (0, 0, 0) at time 0 to (4, 2, 0) at time 2.
        group.transformTracks[0].position = {3, {0.0f, 2.0f}, {0, 0, 0, 4, 2, 0}};
        group.transformTracks[1].name = "ARM_L";
        group.transformTracks[1].orientation = {
            4, {0.0f, 2.0f}, {q0.x, q0.y, q0.z, q0.w, q1.x, q1.y, q1.z, q1.w}};
        animationDesc.name = "Walk";
        animationDesc.duration = 2.0f;
        animationDesc.trackGroups.push_back(group);
        Build();
    }

    // Lays the descriptions out again after a change.
    void Build() {
        // On a failed check ASSERT_TRUE returns from Build alone: the test goes on, with model and
        // animation still at their former values.
        modelBlock.clear();
        animationBlock.clear();
        BuildModel(modelDesc, &modelBlock);
        BuildAnimation(animationDesc, &animationBlock);
        ASSERT_TRUE(CheckModel(reinterpret_cast<const Model*>(modelBlock.data()), modelBlock.data(),
                               modelBlock.size()));
        ASSERT_TRUE(CheckAnimation(animationBlock.data(), animationBlock.size()));
        model = reinterpret_cast<const Model*>(modelBlock.data());
        animation = AnimationFromBlob(animationBlock.data());
    }

    const Skeleton* skeleton() const { return model->Skeleton.Get(); }
    const Transform& Rest(int bone) const { return modelDesc.skeleton.bones[bone].localTransform; }
    const std::vector<float>& OrientationValues() const {
        return animationDesc.trackGroups[0].transformTracks[1].orientation.values;
    }
    TrackGroupDesc& Group() { return animationDesc.trackGroups[0]; }
};

// Plays the animation's first track group on the instance. The control belongs to the instance's
// life: a test may free it early with FreeControl, and otherwise it goes when the instance is
// freed.
Control* PlayOn(const Animation* animation, ModelInstance* instance, float start,
                const TrackMask* mask = nullptr, const MirrorSpec* mirror = nullptr) {
    ControlBuilder* builder = BeginControlledAnimation(start, animation);
    // Comes first, because the calls below change the target it creates. The mask and the mirror
    // spec are kept by pointer and have to outlive the control.
    SetTrackGroupTarget(builder, 0, instance);
    SetTrackGroupLOD(builder, 0, true, 1.0f);
    if (mask)
        SetTrackGroupTrackMask(builder, 0, mask);
    if (mirror)
        SetTrackGroupMirrorSpecification(builder, 0, mirror);
    return EndControlledAnimation(builder);
}

}  // namespace

TEST(AnimCurve, EvaluatesLinearKeys) {
    Rig rig;
    // Two keys share the time 2, which makes a jump there, and the second track has no keys at
    // all.
    rig.Group().vectorTracks = {{"Keys", 1, {2, {1.0f, 2.0f, 2.0f}, {0, 10, 4, 20, 8, 40}}},
                                {"None", 2, {2, {}, {}}}};
    rig.Build();
    const TrackGroup* group = GetTrackGroup(rig.animation, 0);
    const Curve& curve = group->VectorTracks.Data()[0].ValueCurve;
    struct Case {
        float t;
        float x, y;
    };
    // Before the first key its value holds. At 1.25, a quarter of the way from (0, 10) to (4, 20),
    // the result is (1, 12.5). Just under 2 the first of the two keys at that time is approached;
    // from 2 on the last one, (8, 40), applies.
    const Case cases[] = {{-5.0f, 0, 10}, {1.0f, 0, 10}, {1.25f, 1, 12.5f},
                          {1.999f, 3.996f, 19.99f}, {2.0f, 8, 40}, {9.0f, 8, 40}};
    for (const Case& c : cases) {
        float out[2];
        ASSERT_TRUE(EvaluateCurve(curve, c.t, out));
        EXPECT_NEAR(out[0], c.x, 1e-4f) << c.t;
        EXPECT_NEAR(out[1], c.y, 1e-4f) << c.t;
    }
    float out[2];
    // Without keys there is no value to give, which is reported as false.
    EXPECT_FALSE(EvaluateCurve(group->VectorTracks.Data()[1].ValueCurve, 1.0f, out));
}

// Keys valued by their index, so that a sample tells which two keys it found
// and the blend between them: the same as a scan for the first key after t,
// for keys at a steady rate, keys with repeats and uneven keys, at the keys,
// between them and outside them.
TEST(AnimCurve, FindsTheKeysAroundTheTimeAsAScanWould) {
    // A fixed seed gives the same uneven keys on each run, so a failure can be repeated.
    std::mt19937 random(5);
    std::uniform_real_distribution<float> gap(0.001f, 0.2f);
    std::vector<float> steady, repeats, uneven = {0.3f};
    for (int k = 0; k < 31; ++k)
        steady.push_back(static_cast<float>(k) / 30.0f);
    // The integer division makes pairs: 0, 0, 0.1, 0.1, 0.2 and so on up to 0.9.
    for (int k = 0; k < 20; ++k)
        repeats.push_back(static_cast<float>(k / 2) * 0.1f);
    // Steps between 0.001 and 0.2, starting at 0.3, so the first key is not at zero and no steady
    // rate can be assumed.
    for (int k = 1; k < 40; ++k)
        uneven.push_back(uneven.back() + gap(random));
    for (const std::vector<float>& times : {steady, repeats, uneven}) {
        Rig rig;
        std::vector<float> values(times.size());
        for (size_t k = 0; k < times.size(); ++k)
            values[k] = static_cast<float>(k);
        rig.Group().vectorTracks = {{"Keys", 1, {1, times, values}}};
        rig.Build();
        const Curve& curve = GetTrackGroup(rig.animation, 0)->VectorTracks.Data()[0].ValueCurve;
        float first;
        ASSERT_TRUE(EvaluateCurve(curve, std::nanf(""), &first));
        EXPECT_EQ(first, 0.0f);  // a time that is no number takes the first key
        // Starts with a time before the first key and one after the last. The loop adds each key's
        // time, the nearest float below it, and a point 0.0007 later, which is less than the
        // smallest gap and so falls before the next distinct key.
        std::vector<float> samples = {-1.0f, times.back() + 1.0f};
        for (size_t k = 0; k < times.size(); ++k)
            samples.insert(samples.end(), {times[k], std::nextafter(times[k], -1.0f), times[k] + 0.0007f});
        for (float t : samples) {
            // The number of keys at or before t. Zero means t lies before the first key, and the
            // full count means it is at or past the last.
            const int after = static_cast<int>(std::find_if(times.begin(), times.end(),
                                                            [t](float key) { return key > t; }) -
                                               times.begin());
            const int keys = static_cast<int>(times.size());
            float expected = after == 0 ? 0.0f : static_cast<float>(keys - 1);
            // Since key k has the value k, the whole part names the earlier key and the fraction
            // is the blend. In the repeats, t at the pair keyed 0.1 finds key 4 as the first one
            // later, so the expected value is 3: the second of the pair.
            if (after > 0 && after < keys) {
                const float span = times[after] - times[after - 1];
                expected = static_cast<float>(after - 1) + (span > 0.0f ? (t - times[after - 1]) / span : 0.0f);
            }
            float out;
            ASSERT_TRUE(EvaluateCurve(curve, t, &out));
            // Compared exactly, so a search that picks a neighbouring key or a blend that rounds
            // differently fails.
            EXPECT_EQ(out, expected) << t;
        }
    }
}

// A position and an orientation keyed at the same times are stored with one
// times array; sampling them gives what each curve gives on its own: the
// position as EvaluateCurve, the orientation as MathQuatNlerp of its keys.
TEST(AnimCurve, TracksKeyedAtTheSameTimesShareThemAndSampleAsEachCurve) {
    Rig rig;
    // Uneven times, so the fraction between keys is not the same from one interval to the next.
    const std::vector<float> times = {0.0f, 0.4f, 0.5f, 1.25f, 2.0f};
    std::mt19937 random(8);
    std::vector<float> positions, orientations;
    std::vector<Quat> keys;
    for (size_t k = 0; k < times.size(); ++k) {
        // Key k lies at (k, 2k, -k * k); the last part is not linear in k, which shows up a blend
        // between the wrong keys.
        positions.insert(positions.end(), {float(k), 2.0f * float(k), -float(k * k)});
        keys.push_back(AnimTest::RandomQuat(random));
        orientations.insert(orientations.end(), {keys.back().x, keys.back().y, keys.back().z, keys.back().w});
    }
    std::vector<float> otherTimes = times;
    // One time out of five differs, which is enough to keep the second track's two curves from
    // sharing an array.
    otherTimes[2] = 0.45f;
    TransformTrackDesc& shared = rig.Group().transformTracks[0];
    shared.position = {3, times, positions};
    shared.orientation = {4, times, orientations};
    TransformTrackDesc& apart = rig.Group().transformTracks[1];
    apart.position = {3, times, positions};
    apart.orientation = {4, otherTimes, orientations};
    rig.Build();
    const TransformTrack* tracks = GetTrackGroup(rig.animation, 0)->TransformTracks.Data();
    // The same address, not just equal numbers: the track laid out with matching times holds them
    // once.
    EXPECT_EQ(tracks[0].Position.Times.Data(), tracks[0].Orientation.Times.Data());
    EXPECT_NE(tracks[1].Position.Times.Data(), tracks[1].Orientation.Times.Data());
    // Covers times before, on, between and after the keys. At 0.45 the second track's orientation
    // is right on a key while its position is between two; at 0.47 the two curves of that track
    // also use different intervals.
    for (float t : {-0.5f, 0.0f, 0.2f, 0.45f, 0.47f, 0.5f, 1.9f, 2.0f, 3.0f}) {
        for (int i = 0; i < 2; ++i) {
            const std::vector<float>& keyTimes = i == 0 ? times : otherTimes;
            Transform sampled;
            MakeIdentity(&sampled);
            SampleTransformTrack(tracks[i], t, &sampled);
            float position[3];
            ASSERT_TRUE(EvaluateCurve(tracks[i].Position, t, position));
            EXPECT_EQ(sampled.Position, (Vec3{position[0], position[1], position[2]})) << t;
            // Index of the first key later than t, as a plain search finds it, to check the
            // sampler's own search.
            const size_t after = size_t(std::upper_bound(keyTimes.begin(), keyTimes.end(), t) - keyTimes.begin());
            Quat expected = keys[after == 0 ? 0 : after - 1];
            if (after > 0 && after < keyTimes.size()) {
                const float blend = (t - keyTimes[after - 1]) / (keyTimes[after] - keyTimes[after - 1]);
                expected = MathQuatNlerp(keys[after - 1], keys[after], blend);
            } else {
                // Outside the keys, or on the last one, the end key is held. It is sent through
                // the same blend with itself, so that the exact comparison below includes the
                // rounding of the normalisation.
                expected = MathQuatNlerp(expected, expected, 0.0f);
            }
            EXPECT_EQ(sampled.Orientation, expected) << t << " track " << i;
        }
    }
}

// Orientation keys blend along the shorter arc and are normalised, as glm's
// nlerp of the same keys.
TEST(AnimSampling, MatchesGlmNlerpOfTheKeys) {
    Rig rig;
    InstancePtr instance(InstantiateModel(rig.model));
    ASSERT_EQ(GetSourceModel(instance.get()), rig.model);
    Control* control = PlayOn(rig.animation, instance.get(), 10.0f);
    ASSERT_NE(control, nullptr);
    PoseBuffer pose(3);
    const glm::quat q0 = ToGlm(Quat{rig.OrientationValues()[0], rig.OrientationValues()[1],
                                    rig.OrientationValues()[2], rig.OrientationValues()[3]});
    // The stored key has the far sign and glm's lerp blends the components as given, so the sign
    // is turned back here to get the shorter arc.
    const glm::quat q1 = -ToGlm(Quat{rig.OrientationValues()[4], rig.OrientationValues()[5],
                                     rig.OrientationValues()[6], rig.OrientationValues()[7]});
    for (float local : {0.0f, 0.5f, 1.0f, 1.7f}) {
        // The control started at clock 10, so its local clock equals local. At 0.5 of a duration
        // of 2, u is 0.25 and the root is expected at (1, 0.5).
        SetControlClock(control, 10.0f + local);
        SampleModelAnimations(instance.get(), 0, 3, pose.pose);
        const float u = local / 2.0f;
        const Transform& root = *GetLocalPoseTransform(pose.pose, 0);
        EXPECT_NEAR(root.Position.x, 4 * u, kSampleTolerance);
        EXPECT_NEAR(root.Position.y, 2 * u, kSampleTolerance);
        EXPECT_EQ(root.Flags & TRANSFORM_HAS_POSITION, TRANSFORM_HAS_POSITION);
        const Transform& arm = *GetLocalPoseTransform(pose.pose, 1);
        ExpectQuatNear(arm.Orientation, glm::normalize(glm::lerp(q0, q1, u)), kSampleTolerance, "arm");
        // The right arm has no track: its rest transform.
        const Transform& right = *GetLocalPoseTransform(pose.pose, 2);
        EXPECT_EQ(right.Orientation, rig.Rest(2).Orientation);
        EXPECT_EQ(right.Position, rig.Rest(2).Position);
    }
}

// Two orientations 5.6 radians apart about z, both agreeing in sign with the
// identity rest, blended half and half: as is they meet at the identity (the
// long way), with b's sign turned to a's at a half turn, which is glm's
// slerp. The second pair stores b with the other sign.
TEST(AnimAccumulation, QuaternionModesAgainstGlm) {
    Rig rig;
    // The components are w = cos 1.4, about 0.17, and z = sin 1.4, about 0.985, with z negative
    // for b. Both have a positive w, like the identity, yet the dot product of a and b is about
    // -0.94.
    const Quat a = AxisAngle(0, 0, 1, 2.8f);
    const Quat b = AxisAngle(0, 0, 1, -2.8f);
    const glm::quat ga = ToGlm(a), gb = ToGlm(b);
    const glm::quat identity(1, 0, 0, 0);
    // With b negated the dot product is about +0.94, so slerp goes the way through the half turn
    // about z.
    const glm::quat halfTurn = glm::slerp(ga, -gb, 0.5f);
    struct Case {
        Quat second;
        uint32_t mode;
        glm::quat expected;
    };
    // Adding a and b cancels z and leaves the identity; adding a and negated b cancels w and
    // leaves the half turn. The inverted mode flips both, so the sign of the result turns.
    // Nearness to rest brings either form of b back to positive w, while nearness to the sum so
    // far turns it to agree with a.
    const Case cases[] = {
        {b, QUATERNION_MODE_AS_IS, identity},
        {b, QUATERNION_MODE_INVERTED, -identity},
        {b, QUATERNION_MODE_NEAR_REST, identity},
        {b, QUATERNION_MODE_NEAR_ACCUMULATED, halfTurn},
        {Negated(b), QUATERNION_MODE_AS_IS, halfTurn},
        {Negated(b), QUATERNION_MODE_INVERTED, -halfTurn},
        {Negated(b), QUATERNION_MODE_NEAR_REST, identity},
        {Negated(b), QUATERNION_MODE_NEAR_ACCUMULATED, glm::slerp(ga, -gb, 0.5f)},
    };
    for (const Case& c : cases) {
        // A fresh pose for each case, so that no sum carries over from the last one.
        PoseBuffer pose(3);
        BeginLocalPoseAccumulation(pose.pose, 0, 3);
        Transform t;
        MakeIdentity(&t);
        t.Orientation = a;
        AccumulateLocalTransform(pose.pose, 0, 0.5f, rig.skeleton(), c.mode, t);
        t.Orientation = c.second;
        AccumulateLocalTransform(pose.pose, 0, 0.5f, rig.skeleton(), c.mode, t);
        EndLocalPoseAccumulation(pose.pose, 0, 3, rig.skeleton());
        ExpectQuatNear(GetLocalPoseTransform(pose.pose, 0)->Orientation, c.expected, 1e-5f,
                       std::to_string(c.mode).c_str());
    }
    // Checks the expected value itself: the middle of the slerp is a rotation by pi about z and
    // not the identity.
    EXPECT_NEAR(std::fabs(halfTurn.z), 1.0f, 1e-5f);
}

TEST(AnimAccumulation, WeightsPositionsAndFillsUntouchedBones) {
    Rig rig;
    PoseBuffer pose(3);
    BeginLocalPoseAccumulation(pose.pose, 0, 3);
    Transform t;
    MakeIdentity(&t);
    t.Position = {4, 0, 8};
    // The weights 1 and 3 add up to 4. The position becomes (4, 0, 8) / 4 + 3 * (0, 4, 0) / 4 =
    // (1, 3, 2), and the first scale entry (1 * 1 + 3 * 3) / 4 = 2.5.
    AccumulateLocalTransform(pose.pose, 1, 1.0f, rig.skeleton(), 3, t);
    t.Position = {0, 4, 0};
    t.ScaleShear[0][0] = 3.0f;
    AccumulateLocalTransform(pose.pose, 1, 3.0f, rig.skeleton(), 3, t);
    {
        // A mode of 4 and a bone of 3 are both out of range. Each call should assert once and add
        // nothing; a weight of 5 slipping into bone 1 would upset the sums checked below.
        CAssertCatcher asserts;
        AccumulateLocalTransform(pose.pose, 1, 5.0f, rig.skeleton(), 4, t);
        AccumulateLocalTransform(pose.pose, 3, 5.0f, rig.skeleton(), 0, t);
        EXPECT_EQ(asserts.Count(), 2u);
    }
    EndLocalPoseAccumulation(pose.pose, 0, 3, rig.skeleton());
    const Transform& blended = *GetLocalPoseTransform(pose.pose, 1);
    EXPECT_EQ(blended.Position, (Vec3{1, 3, 2}));
    EXPECT_FLOAT_EQ(blended.ScaleShear[0][0], 2.5f);
    // Bone 0 got no sample, so ending the accumulation gives it its rest position.
    EXPECT_EQ(GetLocalPoseTransform(pose.pose, 0)->Position, rig.Rest(0).Position);
}

TEST(AnimControl, LocalClockWrapsForTheLoopCount) {
    Rig rig;
    InstancePtr instance(InstantiateModel(rig.model));
    Control* control = PlayOn(rig.animation, instance.get(), 3.0f);
    // Rig sets no loop count, so this is the one an animation description starts with.
    EXPECT_EQ(GetControlLoopCount(control), 1);
    EXPECT_FLOAT_EQ(GetControlLocalDuration(control), 2.0f);
    struct Case {
        int32_t loops;
        float clock;
        float raw, clamped;
        int32_t loop;
    };
    // The control started at clock 3, so raw is the clock less 3. With one loop, raw 6 is held at
    // the end, 2. With three, raw 17 is held at the end of loop 2. With endless looping, raw 5 is
    // 1 into loop 2, and raw -1 is 1 into loop -1.
    const Case cases[] = {{1, 3.0f, 0.0f, 0.0f, 0}, {1, 4.5f, 1.5f, 1.5f, 0},
                          {1, 9.0f, 6.0f, 2.0f, 0}, {1, 2.0f, -1.0f, 0.0f, 0},
                          {3, 8.0f, 5.0f, 1.0f, 2}, {3, 20.0f, 17.0f, 2.0f, 2},
                          {0, 8.0f, 5.0f, 1.0f, 2}, {0, 1003.5f, 1000.5f, 0.5f, 500},
                          {0, 2.0f, -1.0f, 1.0f, -1}};
    for (const Case& c : cases) {
        SetControlLoopCount(control, c.loops);
        // The same control runs through the whole table, forwards and backwards, so this also
        // checks that steps of the clock add up without leaving a trace of earlier rows.
        SetControlClock(control, c.clock);
        EXPECT_FLOAT_EQ(GetControlClock(control), c.clock);
        EXPECT_FLOAT_EQ(GetControlRawLocalClock(control), c.raw) << c.clock;
        EXPECT_FLOAT_EQ(GetControlClampedLocalClock(control), c.clamped) << c.loops << " " << c.clock;
        EXPECT_EQ(GetControlLoopIndex(control), c.loop) << c.loops << " " << c.clock;
    }
    // A target state places the local clock for a later clock.
    SetControlLoopCount(control, 0);
    // Asks for 0.5 into loop 2, which is 4.5, at clock 12. At clock 10 the local clock is
    // therefore 2.5, and the two units that follow bring it to 4.5.
    SetControlTargetState(control, 10.0f, 12.0f, 0.5f, 2);
    EXPECT_FLOAT_EQ(GetControlClock(control), 10.0f);
    SetControlClock(control, 12.0f);
    EXPECT_FLOAT_EQ(GetControlRawLocalClock(control), 4.5f);
    EXPECT_EQ(GetControlLoopIndex(control), 2);
}

TEST(AnimControl, ZeroDurationNeverDivides) {
    Rig rig;
    rig.animationDesc.duration = 0.0f;
    rig.Build();
    InstancePtr instance(InstantiateModel(rig.model));
    Control* control = PlayOn(rig.animation, instance.get(), 0.0f);
    // Endless looping, since holding to a single loop would give loop 0 whatever the duration.
    SetControlLoopCount(control, 0);
    SetControlClock(control, 5.0f);
    EXPECT_EQ(GetControlClampedLocalClock(control), 0.0f);
    EXPECT_EQ(GetControlLoopIndex(control), 0);
}

TEST(AnimControl, EaseCurvesScaleTheWeight) {
    Rig rig;
    InstancePtr instance(InstantiateModel(rig.model));
    Control* control = PlayOn(rig.animation, instance.get(), 0.0f);
    SetControlWeight(control, 0.5f);
    SetControlEaseInCurve(control, 1.0f, 3.0f, 0.0f, 0.0f, 1.0f, 1.0f);
    // Starts and ends at clock 4, so it acts as a step: 1 up to 3.9, and 0 from 4 on.
    SetControlEaseOutCurve(control, 4.0f, 4.0f, 1.0f, 1.0f, 0.0f, 0.0f);
    struct Case {
        bool in, out;
        float clock;
        float multiplier;
    };
    // At 1.5 the ease-in is a quarter through: 3 * 0.75 * 0.0625 + 0.015625 = 0.15625. At 2 it is
    // halfway, 0.5, and with both curves on it is multiplied by the ease-out's 1.
    const Case cases[] = {{false, false, 2.0f, 1.0f}, {true, false, 0.0f, 0.0f},
                          {true, false, 1.5f, 0.15625f}, {true, false, 2.0f, 0.5f},
                          {true, false, 9.0f, 1.0f}, {false, true, 3.9f, 1.0f},
                          {false, true, 4.0f, 0.0f}, {true, true, 2.0f, 0.5f}};
    for (const Case& c : cases) {
        SetControlEaseIn(control, c.in);
        SetControlEaseOut(control, c.out);
        EXPECT_EQ(ControlEasesIn(control), c.in);
        SetControlClock(control, c.clock);
        EXPECT_NEAR(GetControlEaseCurveMultiplier(control), c.multiplier, 1e-6f) << c.clock;
        // The control's own weight of 0.5 scales the multiplier.
        EXPECT_NEAR(GetControlEffectiveWeight(control), 0.5f * c.multiplier, 1e-6f);
    }
    // An inactive control has no effect whatever its weight and curves say.
    SetControlActive(control, false);
    EXPECT_FALSE(ControlIsActive(control));
    EXPECT_EQ(GetControlEffectiveWeight(control), 0.0f);
}

TEST(AnimControl, CompletesAtItsClock) {
    Rig rig;
    InstancePtr instance(InstantiateModel(rig.model));
    Control* control = PlayOn(rig.animation, instance.get(), 0.0f);
    // Not complete, although the clock and the untouched completion clock are both 0: completion
    // has to be asked for first.
    EXPECT_FALSE(ControlIsComplete(control));
    CompleteControlAt(control, 5.0f);
    EXPECT_FLOAT_EQ(GetControlCompletionClock(control), 5.0f);
    // Just short of the completion clock the call refuses and the control stays alive; at exactly
    // 5 it counts as complete.
    SetControlClock(control, 4.99f);
    EXPECT_FALSE(FreeControlIfComplete(control));
    SetControlClock(control, 5.0f);
    EXPECT_TRUE(ControlIsComplete(control));
    ClearControlCompletion(control);
    EXPECT_FALSE(ControlIsComplete(control));
    // Set again, because the clearing above would otherwise keep the control from being freed
    // below.
    CompleteControlAt(control, 5.0f);
    void** user = GetControlUserDataArray(control);
    // Writes the last entry, so the array has to hold the full count.
    user[CONTROL_USER_DATA_COUNT - 1] = &rig;
    EXPECT_TRUE(FreeControlIfComplete(control));
    // The freed control no longer plays on the instance.
    PoseBuffer pose(3);
    SampleModelAnimations(instance.get(), 0, 3, pose.pose);
    // The root is at its rest, (0, 1, 0). With the control still linked the track would have
    // placed it elsewhere.
    EXPECT_EQ(GetLocalPoseTransform(pose.pose, 0)->Position, rig.Rest(0).Position);
}

// Two controls at weights 1 and 3; the mask keeps the second off the root.
TEST(AnimControl, BlendsControlsThroughTheirTrackMasks) {
    Rig rig;
    InstancePtr instance(InstantiateModel(rig.model));
    // Made for two bones while the skeleton has three. Setting a bone past the end asserts, while
    // reading one gives the weight the mask was made with, here 1.
    TrackMask* mask = NewTrackMask(1.0f, 2);
    SetTrackMaskBoneWeight(mask, 0, 0.0f);
    {
        CAssertCatcher asserts;
        SetTrackMaskBoneWeight(mask, 2, 0.0f);
        EXPECT_EQ(asserts.Count(), 1u);
    }
    EXPECT_EQ(GetTrackMaskBoneWeight(mask, 0), 0.0f);
    EXPECT_EQ(GetTrackMaskBoneWeight(mask, 1), 1.0f);
    EXPECT_EQ(GetTrackMaskBoneWeight(mask, 7), 1.0f);
    Control* first = PlayOn(rig.animation, instance.get(), 0.0f);
    // Started at -2, so at clock 0 it is 2 into the animation, at its end, while the first control
    // is at its start.
    Control* second = PlayOn(rig.animation, instance.get(), -2.0f, mask);
    SetControlWeight(second, 3.0f);
    SetControlClock(first, 0.0f);  // root at 0
    SetControlClock(second, 0.0f);  // root at the end: (4, 2, 0)
    PoseBuffer pose(3);
    SampleModelAnimations(instance.get(), 0, 3, pose.pose);
    // The mask takes the second control off the root, so the first alone decides and the weight of
    // 3 has no say.
    EXPECT_EQ(GetLocalPoseTransform(pose.pose, 0)->Position, (Vec3{0, 0, 0}));
    // Changes the mask while the control is playing; the next sample has to see it. The root is
    // then (1 * 0 + 3 * (4, 2, 0)) / 4 = (3, 1.5, 0).
    SetTrackMaskBoneWeight(mask, 0, 1.0f);
    SampleModelAnimations(instance.get(), 0, 3, pose.pose);
    EXPECT_EQ(GetLocalPoseTransform(pose.pose, 0)->Position, (Vec3{3, 1.5f, 0}));
    // The control refers to the mask, so it goes first.
    FreeControl(second);
    FreeTrackMask(mask);
}

// The left arm's keys played on the right arm, reflected across x: the
// rotation glm makes of M R M.
TEST(AnimMirror, PlaysTheMirrorBoneReflected) {
    Rig rig;
    InstancePtr instance(InstantiateModel(rig.model));
    MirrorSpecBuilder* builder = BeginMirrorSpec(3, MIRROR_AXIS_X);
    // Pairs the arms both ways. The root is left unpaired and so maps to itself, but is still
    // reflected.
    SetMirrorPair(builder, 1, 2);
    {
        CAssertCatcher asserts;
        // Bone 3 does not exist in a spec of three; the call asserts and leaves the pair already
        // set as it is.
        SetMirrorPair(builder, 1, 3);
        EXPECT_EQ(asserts.Count(), 1u);
    }
    MirrorSpec* spec = EndMirrorSpec(builder);
    ASSERT_EQ(spec->BoneCount, 3);
    EXPECT_EQ(GetMirrorBone(spec, 2), 1);
    EXPECT_EQ(GetMirrorBone(spec, 0), 0);
    Control* plain = PlayOn(rig.animation, instance.get(), 0.0f);
    SetControlClock(plain, 0.8f);
    PoseBuffer expected(3), mirrored(3);
    SampleModelAnimations(instance.get(), 0, 3, expected.pose);
    // Freed before the mirrored control starts, as both play on one instance and would otherwise
    // be blended.
    FreeControl(plain);
    Control* control = PlayOn(rig.animation, instance.get(), 0.0f, nullptr, spec);
    SetControlClock(control, 0.8f);
    SampleModelAnimations(instance.get(), 0, 3, mirrored.pose);
    // A reflection across x. Applied on both sides it leaves a proper rotation, which can be
    // compared with the one made from a quaternion.
    const glm::mat3 m(-1, 0, 0, 0, 1, 0, 0, 0, 1);
    // Bone 2 takes its motion from bone 1 and bone 0 from itself. The positions come along
    // reflected: at 0.8 of 2 the root goes from (1.6, 0.8, 0) to (-1.6, 0.8, 0), and the right arm
    // gets the left arm's rest position with x turned.
    for (int bone : {0, 2}) {
        const int source = bone == 2 ? 1 : 0;
        const Transform& from = *GetLocalPoseTransform(expected.pose, source);
        const Transform& to = *GetLocalPoseTransform(mirrored.pose, bone);
        const glm::mat3 want = m * glm::mat3_cast(ToGlm(from.Orientation)) * m;
        const glm::mat3 got = glm::mat3_cast(ToGlm(to.Orientation));
        for (int c = 0; c < 3; ++c)
            for (int r = 0; r < 3; ++r)
                EXPECT_NEAR(got[c][r], want[c][r], 1e-5f) << bone;
        EXPECT_EQ(to.Position, (Vec3{-from.Position.x, from.Position.y, from.Position.z}));
    }
    // The left arm's mirror bone has no track: no sample, its own rest.
    EXPECT_EQ(GetLocalPoseTransform(mirrored.pose, 1)->Orientation,
              rig.Rest(1).Orientation);
    FreeControl(control);
    FreeMirrorSpec(spec);
}

// A reflected transform is M T M for the reflection M, per axis.
TEST(AnimMirror, ReflectsWholeTransformsAsGlm) {
    std::mt19937 random(33);
    for (uint8_t axis : {MIRROR_AXIS_X, MIRROR_AXIS_Y, MIRROR_AXIS_Z, MIRROR_AXIS_NONE}) {
        const Transform t = AnimTest::RandomTransform(random, true);
        Transform mirrored = t;
        MirrorTransform(axis, &mirrored);
        // Stays the identity for MIRROR_AXIS_NONE, so that case checks that the transform is left
        // unchanged. For the others the axis number picks the diagonal entry to negate.
        glm::mat4 m(1.0f);
        if (axis <= MIRROR_AXIS_Z)
            m[axis][axis] = -1.0f;
        Matrix ours;
        BuildTransform4x4(mirrored, &ours);
        // The reflection is its own inverse, so M T M is the same transform seen in the reflected
        // frame.
        EXPECT_LT(AnimTest::MaxDifference(ours, m * ToGlm(t) * m), 1e-5f) << int(axis);
    }
}

// Moving a track group from one model's frame to another's keeps the
// world placement.
TEST(AnimControl, BasisTransformKeepsTheWorldPlacement) {
    Rig rig;
    std::mt19937 random(21);
    // Both differ from the rig's model in their placement alone. They lend the basis its two
    // frames and are not played on.
    ModelDesc fromDesc = rig.modelDesc, toDesc = rig.modelDesc;
    fromDesc.initialPlacement = AnimTest::RandomTransform(random, false);
    toDesc.initialPlacement = AnimTest::RandomTransform(random, true);
    std::vector<uint8_t> fromBlock, toBlock;
    BuildModel(fromDesc, &fromBlock);
    BuildModel(toDesc, &toBlock);
    const Model& from = *reinterpret_cast<const Model*>(fromBlock.data());
    const Model& to = *reinterpret_cast<const Model*>(toBlock.data());
    // Two instances of the same model, one played without the basis and one with it, so that the
    // difference between them comes from the basis.
    InstancePtr plainInstance(InstantiateModel(rig.model));
    InstancePtr movedInstance(InstantiateModel(rig.model));
    Control* plain = PlayOn(rig.animation, plainInstance.get(), 0.0f);
    ControlBuilder* builder = BeginControlledAnimation(0.0f, rig.animation);
    SetTrackGroupTarget(builder, 0, movedInstance.get());
    // Has to come between setting the target and ending the builder. PlayOn has no place for it,
    // so the control is built by hand.
    SetTrackGroupBasisTransform(builder, 0, &from, &to);
    Control* moved = EndControlledAnimation(builder);
    SetControlClock(plain, 1.0f);
    SetControlClock(moved, 1.0f);
    PoseBuffer a(3), b(3);
    SampleModelAnimations(plainInstance.get(), 0, 3, a.pose);
    SampleModelAnimations(movedInstance.get(), 0, 3, b.pose);
    // The moved sample is to^-1 * from * sample, so placing it with the second model has to give
    // what the plain sample gives with the first.
    const glm::mat4 want = ToGlm(fromDesc.initialPlacement) * ToGlm(*GetLocalPoseTransform(a.pose, 0));
    const glm::mat4 got = ToGlm(toDesc.initialPlacement) * ToGlm(*GetLocalPoseTransform(b.pose, 0));
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            EXPECT_NEAR(got[c][r], want[c][r], 1e-4f);
    // Only roots move.
    EXPECT_EQ(GetLocalPoseTransform(a.pose, 1)->Orientation,
              GetLocalPoseTransform(b.pose, 1)->Orientation);
}

TEST(AnimBindings, RepointToAnotherAnimationByName) {
    Rig rig, other;
    // The other animation lists its tracks the other way round and moves the
    // root elsewhere.
    std::swap(other.Group().transformTracks[0], other.Group().transformTracks[1]);
    // The x of the second key, so the root now ends at (-8, 2, 0).
    other.Group().transformTracks[1].position.values[3] = -8.0f;
    other.Build();
    InstancePtr instance(InstantiateModel(rig.model));
    Control* control = PlayOn(rig.animation, instance.get(), 0.0f);
    // Shares the first control's binding, being of the same animation, group and skeleton. Its
    // weight of 0 keeps it out of the pose; it is here for the count below.
    Control* shared = PlayOn(rig.animation, instance.get(), 0.0f);
    SetControlWeight(shared, 0.0f);
    SetControlClock(control, 2.0f);
    // One binding for two controls counts once. The second call finds no binding left on the old
    // animation.
    EXPECT_EQ(RebindAnimation(rig.animation, other.animation), 1);
    EXPECT_EQ(RebindAnimation(rig.animation, other.animation), 0);
    PoseBuffer pose(3);
    SampleModelAnimations(instance.get(), 0, 3, pose.pose);
    // The swapped tracks turn the table for the bones from 0, 1, -1 into 1, 0, -1. With the old
    // numbers the root would be given the arm's track.
    EXPECT_EQ(GetLocalPoseTransform(pose.pose, 0)->Position, (Vec3{-8, 2, 0}));
    // An animation with fewer groups binds nothing.
    AnimationDesc emptyDesc;
    emptyDesc.name = "Empty";
    emptyDesc.duration = 2.0f;
    std::vector<uint8_t> emptyBlock;
    BuildAnimation(emptyDesc, &emptyBlock);
    // The control survives with no group to play, so the bones fall back to rest.
    EXPECT_EQ(RebindAnimation(other.animation, AnimationFromBlob(emptyBlock.data())), 1);
    SampleModelAnimations(instance.get(), 0, 3, pose.pose);
    EXPECT_EQ(GetLocalPoseTransform(pose.pose, 0)->Position, rig.Rest(0).Position);
}

TEST(AnimControl, SamplesVectorTracksAtTheLocalClock) {
    Rig rig;
    // The track asked for first is the second in the list, so the search has to go by key and not
    // take the first one.
    rig.Group().vectorTracks = {{"Other", 5, {1, {0.0f, 2.0f}, {1, 0}}},
                                {"Glow", 9, {2, {0.0f, 2.0f}, {1, 0, 3, 8}}}};
    rig.Build();
    InstancePtr instance(InstantiateModel(rig.model));
    InstancePtr elsewhere(InstantiateModel(rig.model));
    Control* control = PlayOn(rig.animation, instance.get(), 0.0f);
    SetControlClock(control, 1.5f);
    float out[3] = {-1, -1, -1};
    ASSERT_TRUE(SampleControlVectorTrack(control, instance.get(), 9, out, 3));
    // Three quarters of the way at 1.5 of 2: 1 + 0.75 * 2 = 2.5 and 0.75 * 8 = 6. The third float
    // stays as it was, since the curve has two.
    EXPECT_FLOAT_EQ(out[0], 2.5f);
    EXPECT_FLOAT_EQ(out[1], 6.0f);
    EXPECT_EQ(out[2], -1.0f);
    ASSERT_TRUE(SampleControlVectorTrack(control, instance.get(), 5, out, 1));
    EXPECT_FLOAT_EQ(out[0], 0.25f);
    // A key that no track has, and an instance the control does not play on, are plain answers of
    // false.
    EXPECT_FALSE(SampleControlVectorTrack(control, instance.get(), 7, out, 3));
    EXPECT_FALSE(SampleControlVectorTrack(control, elsewhere.get(), 9, out, 3));
    // Installed late on purpose of the count: only the call with too little room is watched, and
    // it asserts once and writes nothing.
    CAssertCatcher asserts;
    out[1] = -1;
    EXPECT_FALSE(SampleControlVectorTrack(control, instance.get(), 9, out, 1));
    EXPECT_EQ(out[1], -1.0f);
    EXPECT_EQ(asserts.Count(), 1u);
}

TEST(AnimBuilder, RejectsBadGroupsAndRanges) {
    Rig rig;
    InstancePtr instance(InstantiateModel(rig.model));
    CAssertCatcher asserts;
    ControlBuilder* builder = BeginControlledAnimation(0.0f, rig.animation);
    // The animation has one group, so index 1 is out of range. The next call names a group that
    // exists but was given no target. Each asserts once.
    SetTrackGroupTarget(builder, 1, instance.get());
    SetTrackGroupTrackMask(builder, 0, nullptr);
    EXPECT_EQ(asserts.Count(), 2u);
    // No target was accepted, so there is no control; the builder is freed all the same.
    EXPECT_EQ(EndControlledAnimation(builder), nullptr);
    int32_t group = 5;
    EXPECT_TRUE(FindTrackGroupForModel(rig.animation, "hero", &group));
    EXPECT_EQ(group, 0);
    // A failed search overwrites the 0 found before with -1.
    EXPECT_FALSE(FindTrackGroupForModel(rig.animation, "Villain", &group));
    EXPECT_EQ(group, -1);
    // A mirror spec for another skeleton is not used.
    MirrorSpec* spec = EndMirrorSpec(BeginMirrorSpec(2, MIRROR_AXIS_Y));
    asserts.Clear();
    // The spec has two bones and the skeleton three. The spec is refused with one assert and the
    // control is made without it.
    Control* control = PlayOn(rig.animation, instance.get(), 0.0f, nullptr, spec);
    EXPECT_EQ(asserts.Count(), 1u);
    PoseBuffer pose(3), small(2);
    asserts.Clear();
    // The first call asks for three bones of a pose with two, the second for bones 2 and 3 where
    // bone 3 does not exist. Several steps of a sampling may assert, hence the lower bound instead
    // of an exact count.
    SampleModelAnimations(instance.get(), 0, 3, small.pose);
    SampleModelAnimations(instance.get(), 2, 2, pose.pose);
    EXPECT_GE(asserts.Count(), 2u);
    FreeControl(control);
    FreeMirrorSpec(spec);
}

namespace {

// Blocks handed out and not yet given back. A leak leaves it above zero, a block that came from
// elsewhere would take it below.
int s_liveBlocks = 0;

void* CountingAllocate(const char*, int, size_t alignment, size_t bytes) {
    ++s_liveBlocks;
    // aligned_alloc wants a size that is a multiple of the alignment, so it is rounded up: 20
    // bytes at an alignment of 16 become 32.
    return std::aligned_alloc(alignment, (bytes + alignment - 1) / alignment * alignment);
}

void CountingFree(const char*, int, void* memory) {
    --s_liveBlocks;
    std::free(memory);
}

}  // namespace

// Every block goes through the installed callbacks and freeing the instance
// frees its controls and their bindings.
TEST(AnimMemory, CallbacksSeeEveryBlock) {
    // Installed before anything is created, because a block has to go back through the same pair
    // of callbacks that made it.
    SetAllocator(CountingAllocate, CountingFree);
    {
        Rig rig;
        InstancePtr instance(InstantiateModel(rig.model));
        PlayOn(rig.animation, instance.get(), 0.0f);
        PlayOn(rig.animation, instance.get(), 1.0f);
        WorldPose* world = NewWorldPose(3);
        // The instance, two controls, their two targets and the binding they share already make
        // six blocks, to which the world pose adds its own.
        EXPECT_GT(s_liveBlocks, 3);
        FreeWorldPose(world);
    }
    // Outside the scope above, so the instance and what hangs on it have been freed while the
    // counting callbacks were still in place.
    SetAllocator(nullptr, nullptr);
    EXPECT_EQ(s_liveBlocks, 0);
}


TEST(AnimControl, InstanceTargetsListTheControlsNewestFirst) {
    Rig rig;
    InstancePtr instance(InstantiateModel(rig.model));
    InstancePtr other(InstantiateModel(rig.model));
    EXPECT_EQ(GetFirstInstanceTarget(instance.get()), nullptr);
    TrackMask* mask = NewTrackMask(0.5f, 3);
    Control* first = PlayOn(rig.animation, instance.get(), 0.0f);
    Control* elsewhere = PlayOn(rig.animation, other.get(), 0.0f);
    // Started after a control on another instance, which must not turn up in this instance's list.
    Control* second = PlayOn(rig.animation, instance.get(), 0.0f, mask);
    ControlTarget* target = GetFirstInstanceTarget(instance.get());
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(GetTargetControl(target), second);
    EXPECT_EQ(GetTargetTrackMask(target), mask);
    target = GetNextInstanceTarget(target);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(GetTargetControl(target), first);
    EXPECT_EQ(GetTargetTrackMask(target), nullptr);
    // Two controls with one target each make two entries, and then the list ends.
    EXPECT_EQ(GetNextInstanceTarget(target), nullptr);
    FreeControl(second);
    // Freeing the newest control unlinks the head of the list and leaves the older one in its
    // place; the other instance's list is unaffected.
    EXPECT_EQ(GetTargetControl(GetFirstInstanceTarget(instance.get())), first);
    EXPECT_EQ(GetTargetControl(GetFirstInstanceTarget(other.get())), elsewhere);
    // The control that used the mask is already gone, so nothing reads it any more.
    FreeTrackMask(mask);
}

}  // namespace Granny
