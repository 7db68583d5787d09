/*
 * Builds models, animations, masks, mirror specs and meshes from small descriptions, checks and
 * plays the bytes, then damages them to see the checks refuse. Scene holds the descriptions and
 * Blobs the bytes made from them, so a test changes its Scene before it constructs its Blobs. Play
 * runs a model and an animation through an instance and a control, and its samples are compared
 * between copies or with values worked out from the keys. The refusal tests damage a fresh copy
 * per case, using helpers that follow the offsets stored in the blob. Those offsets count from the
 * field that holds them.
 */
#include "Kits/Anim/Anim.h"
#include "Kits/Anim/AnimTestData.h"

#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace Granny {

using AnimTest::InstancePtr;
using AnimTest::PoseBuffer;
using AnimTest::ToGlm;

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// A copy of a block at an odd address, so that every record and float of it
// is unaligned.
struct OddCopy {
    // Declared before bytes because members are initialised in declaration order and bytes points
    // into it. A copied OddCopy would still point into the storage of its source, so the tests
    // construct one per block and leave it in place.
    std::vector<uint8_t> storage;
    uint8_t* bytes;
    size_t size;
    // The vector's buffer starts at an even address, so 3 bytes further is odd. The 8 spare bytes
    // cover that shift and leave 5 behind the copy.
    explicit OddCopy(const std::vector<uint8_t>& block)
        : storage(block.size() + 8), bytes(storage.data() + 3), size(block.size()) {
        std::memcpy(bytes, block.data(), block.size());
    }
};

// Three bones (a root and two arms), keyed for the model "Hero": the root's
// position, the left arm's orientation and scale, and a vector track.
struct Scene {
    ModelDesc modelDesc;
    AnimationDesc animationDesc;
    // The first number is the weight of bones beyond the list. With two listed weights, bone 0
    // gets 1.0, bone 1 gets 0.25 and bone 2 falls back to 0.5.
    TrackMaskDesc maskDesc{0.5f, {1.0f, 0.25f}};
    // The root mirrors onto itself and the arms onto each other. The second list holds one flag
    // value per bone, in the same order.
    MirrorSpecDesc mirrorDesc{{0, 2, 1}, {MIRROR_AXIS_NONE, MIRROR_AXIS_X, MIRROR_AXIS_X}};

    Scene() {
        modelDesc.name = "Hero";
        modelDesc.skeleton.name = "HeroSkeleton";
        MakeIdentity(&modelDesc.initialPlacement);
        const char* names[3] = {"Root", "Arm_L", "Arm_R"};
        for (int i = 0; i < 3; ++i) {
            BoneDesc bone;
            bone.name = names[i];
            // The root comes first and both arms hang from it, which keeps the rule that a
            // parent's index is lower than its child's.
            bone.parentIndex = i == 0 ? NO_PARENT : 0;
            MakeIdentity(&bone.localTransform);
            // Each bone rests at a different x (0, 1, 2), so a sample shows which bone's rest
            // position it came from.
            bone.localTransform.Position = {float(i), 1.0f, -0.5f};
            MathMatrixIdentity(&bone.inverseWorld4x4);
            modelDesc.skeleton.bones.push_back(bone);
        }
        const Quat q0 = MathQuatFromAxisAngle({0, 0, 1}, 0.3f);
        const Quat q1 = MathQuatFromAxisAngle({1, 0, 0}, 1.2f);
        TrackGroupDesc group;
        // The group carries the model's name, as the struct's comment says, so its tracks apply to
        // an instance of this model.
        group.name = "Hero";
        group.transformTracks.resize(2);
        group.transformTracks[0].name = "Root";
        // A curve is its dimension, its key times and its values laid end to end: three keys of
        // three floats, (0,0,0) at 0, (2,4,0) at 1 and (2,4,6) at 3.
        group.transformTracks[0].position = {3, {0.0f, 1.0f, 3.0f}, {0, 0, 0, 2, 4, 0, 2, 4, 6}};
        group.transformTracks[1].name = "Arm_L";
        // Two keys of four floats in x, y, z, w order. Neither lies at clock 0, so the first
        // sampled clock comes before the first key and 2.9 after the last.
        group.transformTracks[1].orientation = {
            4, {0.5f, 2.5f}, {q0.x, q0.y, q0.z, q0.w, q1.x, q1.y, q1.z, q1.w}};
        // Nine floats fill the 3x3 scale-shear row by row. The single key makes it constant: x is
        // scaled by 2 and the 0.5 in row 0, column 1 is a shear, which a reflection across x must
        // negate.
        group.transformTracks[1].scaleShear = {9, {1.0f}, {2, 0.5f, 0, 0, 1, 0, 0, 0, 1}};
        // The 7 is the key by which Play later asks for this track, and the 2 is its dimension.
        // Its values run from (0,1) at clock 0 to (3,4) at clock 3.
        group.vectorTracks.push_back({"Glow", 7, {2, {0.0f, 3.0f}, {0, 1, 3, 4}}});
        animationDesc.name = "Wave";
        animationDesc.duration = 3.0f;
        animationDesc.timeStep = 1.0f / 30;
        animationDesc.trackGroups.push_back(group);
    }
};

// Every blob of a scene, laid out by the builders.
struct Blobs {
    std::vector<uint8_t> model, animation, mask, mirror;
    explicit Blobs(const Scene& scene) {
        BuildModel(scene.modelDesc, &model);
        BuildAnimation(scene.animationDesc, &animation);
        BuildTrackMask(scene.maskDesc, &mask);
        BuildMirrorSpec(scene.mirrorDesc, &mirror);
    }
};

// The pose of the scene's model at a few clocks, played with the mask and
// the mirror spec, and the vector track's values.
struct Samples {
    std::vector<Transform> bones;
    std::vector<float> glow;
};

// Returns four clocks' worth of samples in clock order: 4 x 3 = 12 transforms and 4 x 2 = 8
// floats, so clock number c begins at bones[3c] and glow[2c]. Some callers pass null for both the
// mask and the mirror spec.
Samples Play(const Model* model, const Animation* animation, const TrackMask* mask,
             const MirrorSpec* mirror) {
    Samples samples;
    InstancePtr instance(InstantiateModel(model));
    // The target, mask and mirror spec are set on the builder, between Begin and End. Index 0 is
    // the animation's only track group.
    ControlBuilder* builder = BeginControlledAnimation(0.0f, animation);
    SetTrackGroupTarget(builder, 0, instance.get());
    SetTrackGroupTrackMask(builder, 0, mask);
    SetTrackGroupMirrorSpecification(builder, 0, mirror);
    Control* control = EndControlledAnimation(builder);
    PoseBuffer pose(3);
    // All four clocks lie inside the three-second animation, so a loop count does not affect the
    // samples.
    for (float clock : {0.0f, 0.75f, 1.5f, 2.9f}) {
        SetControlClock(control, clock);
        // The pose is reused for each clock, so its transforms are copied out before the next pass
        // samples into it.
        SampleModelAnimations(instance.get(), 0, 3, pose.pose);
        for (int bone = 0; bone < 3; ++bone)
            samples.bones.push_back(*GetLocalPoseTransform(pose.pose, bone));
        float glow[2];
        EXPECT_TRUE(SampleControlVectorTrack(control, instance.get(), 7, glow, 2));
        samples.glow.insert(samples.glow.end(), glow, glow + 2);
    }
    return samples;
}

// Compares bits rather than values, so even a 0 against a -0 fails. This works because Transform
// has no padding: flags 4, position 12, orientation 16 and scale-shear 36 bytes. The size
// assertion returns from this helper alone, before the loop could index past the shorter list.
void ExpectSameTransforms(const std::vector<Transform>& a, const std::vector<Transform>& b) {
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i)
        EXPECT_EQ(std::memcmp(&a[i], &b[i], sizeof(Transform)), 0) << i;
}

}  // namespace

// Built blobs pass their checks and play exactly as well from an unaligned
// copy; the samples are those of the descriptions' keys (glm for the
// orientation's nlerp).
TEST(AnimData, BuiltBlobsCheckAndPlayFromAnyAddress) {
    Scene scene;
    Blobs blobs(scene);
    const OddCopy model(blobs.model), animation(blobs.animation), mask(blobs.mask),
        mirror(blobs.mirror);
    const auto* modelRecord = reinterpret_cast<const Model*>(model.bytes);
    // These are assertions, not expectations, because the code below follows the offsets inside
    // the blobs and must not run on a blob that failed its check.
    ASSERT_TRUE(CheckModel(modelRecord, model.bytes, model.size));
    ASSERT_TRUE(CheckSkeleton(modelRecord->Skeleton.Get(), model.bytes, model.size));
    ASSERT_TRUE(CheckAnimation(animation.bytes, animation.size));
    ASSERT_TRUE(CheckTrackMask(mask.bytes, mask.size));
    // The mirror spec is checked against a bone count given by the caller, here the three bones of
    // the scene.
    ASSERT_TRUE(CheckMirrorSpec(mirror.bytes, mirror.size, 3));

    const Samples moved = Play(modelRecord, AnimationFromBlob(animation.bytes),
                               TrackMaskFromBlob(mask.bytes), MirrorSpecFromBlob(mirror.bytes));
    const Samples original =
        Play(reinterpret_cast<const Model*>(blobs.model.data()),
             AnimationFromBlob(blobs.animation.data()), TrackMaskFromBlob(blobs.mask.data()),
             MirrorSpecFromBlob(blobs.mirror.data()));
    ExpectSameTransforms(moved.bones, original.bones);
    EXPECT_EQ(moved.glow, original.glow);

    // At clock 0.75: the root between its first two keys; bone 1's mirror
    // bone has no track (bone 1 keeps its rest); bone 2 plays the left arm's
    // keys reflected.
    const Transform* at = &moved.bones[3];
    // Each clock adds three transforms, so index 3 is bone 0 at the second clock, 0.75. The root
    // moves from (0,0,0) at 0 to (2,4,0) at 1, which gives 0.75 x 2 = 1.5 and 0.75 x 4 = 3.
    EXPECT_NEAR(at[0].Position.x, 1.5f, 1e-6f);
    EXPECT_NEAR(at[0].Position.y, 3.0f, 1e-6f);
    EXPECT_EQ(at[1].Position, (Vec3{1.0f, 1.0f, -0.5f}));
    // The left arm has no position keys, so its rest position (1, 1, -0.5) is what gets reflected.
    // Bone 2's own rest has x = 2, so a result of -2 would mean the wrong bone was read.
    EXPECT_EQ(at[2].Position, (Vec3{-1.0f, 1.0f, -0.5f}));
    const Quat* keys = reinterpret_cast<const Quat*>(
        scene.animationDesc.trackGroups[0].transformTracks[1].orientation.values.data());
    // The keys lie at 0.5 and 2.5, so clock 0.75 is (0.75 - 0.5) / 2 = 0.125 of the way. The blend
    // is a plain lerp followed by a normalise, not a slerp.
    const glm::quat expected = glm::normalize(glm::lerp(ToGlm(keys[0]), ToGlm(keys[1]), 0.125f));
    // The reflection across x keeps x and turns y and z.
    EXPECT_NEAR(at[2].Orientation.x, expected.x, 1e-6f);
    EXPECT_NEAR(at[2].Orientation.y, -expected.y, 1e-6f);
    EXPECT_NEAR(at[2].Orientation.z, -expected.z, 1e-6f);
    EXPECT_NEAR(at[2].Orientation.w, expected.w, 1e-6f);
    // The x scale is reflected on both sides, so its sign cancels and 2 stays 2. The shear couples
    // x with y and changes sign once, from 0.5 to -0.5.
    EXPECT_FLOAT_EQ(at[2].ScaleShear[0][0], 2.0f);
    EXPECT_FLOAT_EQ(at[2].ScaleShear[0][1], -0.5f);
    // Index 2 is the first value at clock 0.75, a quarter of the way between the keys at 0 and 3:
    // 0 + 3 x 0.25 = 0.75 and 1 + 3 x 0.25 = 1.75.
    EXPECT_FLOAT_EQ(moved.glow[2], 0.75f);
    EXPECT_FLOAT_EQ(moved.glow[3], 1.75f);

    const TrackMask* weights = TrackMaskFromBlob(mask.bytes);
    EXPECT_EQ(GetTrackMaskBoneWeight(weights, 1), 0.25f);
    EXPECT_EQ(GetTrackMaskBoneWeight(weights, 2), 0.5f);
    EXPECT_EQ(GetMirrorBone(MirrorSpecFromBlob(mirror.bytes), 1), 2);
    EXPECT_EQ(GetMirrorFlags(MirrorSpecFromBlob(mirror.bytes), 2), MIRROR_AXIS_X);
}

TEST(AnimData, StoredLayoutKeepsItsOffsets) {
    // Stored blobs are read by casting their bytes to these records, so a field that moves would
    // misread data already written. The numbers follow from one another: the transform starts at 8
    // and takes 68 bytes, which puts the inverse matrix at 76.
    EXPECT_EQ(offsetof(Bone, LocalTransform), 8u);
    EXPECT_EQ(offsetof(Bone, InverseWorld4x4), 76u);
    EXPECT_EQ(offsetof(Bone, ExtendedDataObject), 148u);
    EXPECT_EQ(offsetof(Model, MeshBindings), 76u);
    EXPECT_EQ(offsetof(Skeleton, LODType), 12u);
    EXPECT_EQ(offsetof(Transform, ScaleShear), 32u);
    Scene scene;
    Blobs blobs(scene);
    // The mirror spec: {0, n, 16, 16 + 2n}, then the indices and the flags.
    const uint32_t header[4] = {0, 3, 16, 22};
    EXPECT_EQ(std::memcmp(blobs.mirror.data(), header, sizeof header), 0);
    EXPECT_EQ(blobs.mirror.size(), GetMirrorSpecSize(3));
    // Bone 1's index is the 16-bit value at 18, and its low byte comes first. The flags take one
    // byte per bone, so bone 1's flag is at 23.
    EXPECT_EQ(blobs.mirror[16 + 2], 2);
    EXPECT_EQ(blobs.mirror[22 + 1], MIRROR_AXIS_X);
}

namespace {

// A corruption of one blob and whether its check must refuse it.
struct Corruption {
    const char* what;
    // Takes the vector itself rather than a pointer to its bytes, because some cases make the blob
    // longer or shorter.
    std::function<void(std::vector<uint8_t>&)> apply;
};

Animation& AnimationOf(std::vector<uint8_t>& bytes) {
    return *reinterpret_cast<Animation*>(bytes.data());
}
// Follows two offsets, from the animation to its table of groups and from the first entry to the
// group. The reference points into the vector, so it dies when the vector reallocates.
TrackGroup& GroupOf(std::vector<uint8_t>& bytes) {
    return *AnimationOf(bytes).TrackGroups.Data()[0].Get();
}
TransformTrack& TrackOf(std::vector<uint8_t>& bytes, int track) {
    return GroupOf(bytes).TransformTracks.Data()[track];
}
Bone& BoneOf(std::vector<uint8_t>& bytes, int bone) {
    return reinterpret_cast<Model*>(bytes.data())->Skeleton->Bones.Data()[bone];
}
template <class T>
void Write(void* address, T value) {
    // Copies bytes instead of assigning through a typed pointer, because the address need not be
    // aligned for T.
    std::memcpy(address, &value, sizeof value);
}
// Points a string field at a byte appended to the blob, which is not a NUL.
void Unterminate(std::vector<uint8_t>& bytes, RelString& field) {
    // The field is a reference into bytes, and push_back may move the buffer, so its position is
    // taken as a number first and the field is not touched afterwards.
    const size_t at = reinterpret_cast<uint8_t*>(&field) - bytes.data();
    bytes.push_back('x');
    // The offset counts from the field to the new last byte. With the field at 20 in a blob of 100
    // bytes, the 'x' lands at 100 and the offset is 80. The blob then ends without a NUL, so a
    // check that scans the string must stop at the end of the range.
    Write(bytes.data() + at, int32_t(bytes.size() - 1 - at));
}

}  // namespace

TEST(AnimData, AnimationCheckRefusesCorruptions) {
    Scene scene;
    const Blobs blobs(scene);
    // Each case breaks one rule. The huge counts aim at size arithmetic: 0x40000000 elements of a
    // size divisible by 4 come to 0 bytes in 32 bits, so a wrapped product would look small enough
    // to fit. A NaN time makes every ordered comparison false, so a test for decreasing times
    // alone can miss it. Values.Get() + 6 is the z of the second orientation key, and a values
    // offset of 0 stands for no values while the curve still has key times.
    const Corruption cases[] = {
        {"name past the end", [](auto& b) { AnimationOf(b).Name.SetOffset(int32_t(b.size())); }},
        {"name before the start", [](auto& b) { AnimationOf(b).Name.SetOffset(-1); }},
        {"unterminated name", [](auto& b) { Unterminate(b, TrackOf(b, 0).Name); }},
        {"group count overflow", [](auto& b) { GroupOf(b).TransformTracks.SetCount(0x40000000); }},
        {"key count past the end", [](auto& b) { TrackOf(b, 0).Position.Times.SetCount(1000); }},
        {"key count overflow", [](auto& b) { TrackOf(b, 0).Position.Times.SetCount(0xFFFFFFFF); }},
        {"decreasing times",
         [](auto& b) { Write(TrackOf(b, 0).Position.Times.Data() + 1, -1.0f); }},
        {"NaN time", [](auto& b) { Write(TrackOf(b, 1).Orientation.Times.Data(), kNaN); }},
        {"dimension 5", [](auto& b) { TrackOf(b, 0).Position.Dimension = 5; }},
        {"vector dimension 0",
         [](auto& b) { GroupOf(b).VectorTracks.Data()[0].ValueCurve.Dimension = 0; }},
        {"NaN orientation",
         [](auto& b) { Write(TrackOf(b, 1).Orientation.Values.Get() + 6, kNaN); }},
        {"keys without values", [](auto& b) { TrackOf(b, 0).Position.Values.SetOffset(0); }},
        {"negative loop count", [](auto& b) { AnimationOf(b).DefaultLoopCount = -1; }},
        {"infinite duration",
         [](auto& b) { AnimationOf(b).Duration = std::numeric_limits<float>::infinity(); }},
        {"group past the end",
         [](auto& b) { AnimationOf(b).TrackGroups.Data()[0].SetOffset(int32_t(b.size())); }},
        {"truncated", [](auto& b) { b.resize(b.size() - 1); }},
    };
    for (const Corruption& c : cases) {
        // A fresh copy per case keeps the corruptions apart, so a refusal comes from the named one
        // alone.
        std::vector<uint8_t> bytes = blobs.animation;
        c.apply(bytes);
        EXPECT_FALSE(CheckAnimation(bytes.data(), bytes.size())) << c.what;
    }
    // The untouched blob must pass, or a check that refuses everything would satisfy the loop
    // above. The next two lines give a range one byte too short for the fixed record, and no bytes
    // at all.
    EXPECT_TRUE(CheckAnimation(blobs.animation.data(), blobs.animation.size()));
    EXPECT_FALSE(CheckAnimation(blobs.animation.data(), sizeof(Animation) - 1));
    EXPECT_FALSE(CheckAnimation(nullptr, 100));
}

TEST(AnimData, ModelCheckRefusesCorruptions) {
    Scene scene;
    MeshDesc mesh;
    mesh.name = "Body";
    // 36 bytes at 12 bytes per vertex make three vertices, so indices 0 to 2 are valid and 3 is
    // the first one out of range.
    mesh.vertices = {{"Position"}, 12, std::vector<uint8_t>(36, 1)};
    mesh.indices = {0, 1, 2};
    scene.modelDesc.meshes.push_back(mesh);
    const Blobs blobs(scene);
    // Poses are built in index order from a parent's finished matrix, so a parent must have a
    // lower index than its bone; -1 is the one negative value allowed, for a bone without a
    // parent.
    const Corruption cases[] = {
        {"parent after its bone", [](auto& b) { BoneOf(b, 1).ParentIndex = 2; }},
        {"parent is the bone", [](auto& b) { BoneOf(b, 1).ParentIndex = 1; }},
        {"parent below -1", [](auto& b) { BoneOf(b, 2).ParentIndex = -2; }},
        {"NaN bone orientation",
         [](auto& b) {
             // The first float of the orientation is reached by byte offset, so no float pointer
             // into the record is needed.
             Write(reinterpret_cast<uint8_t*>(&BoneOf(b, 2).LocalTransform) +
                       offsetof(Transform, Orientation),
                   kNaN);
         }},
        {"unterminated bone name", [](auto& b) { Unterminate(b, BoneOf(b, 2).Name); }},
        {"bone count past the end",
         [](auto& b) { reinterpret_cast<Model*>(b.data())->Skeleton->Bones.SetCount(50); }},
        {"skeleton past the end",
         [](auto& b) { reinterpret_cast<Model*>(b.data())->Skeleton.SetOffset(int32_t(b.size())); }},
        {"mesh index out of range",
         [](auto& b) {
             const Model& model = *reinterpret_cast<Model*>(b.data());
             auto* m = reinterpret_cast<Mesh*>(model.MeshBindings.Data()[0].Mesh.Get());
             // Replaces the last of the three indices with 3, one more than the highest vertex.
             // The indices are 16 bits wide, so the value must be too, or the write would run on
             // into the bytes behind them.
             Write(m->Indices.Data() + 2, uint16_t(3));
         }},
        {"vertices past the end",
         [](auto& b) {
             const Model& model = *reinterpret_cast<Model*>(b.data());
             // 1000 vertices of 12 bytes need 12000 bytes, far more than the blob holds, while the
             // offset to them is still good.
             reinterpret_cast<Mesh*>(model.MeshBindings.Data()[0].Mesh.Get())
                 ->PrimaryVertices.VertexCount = 1000;
         }},
    };
    for (const Corruption& c : cases) {
        std::vector<uint8_t> bytes = blobs.model;
        c.apply(bytes);
        // The record is looked up after the corruption is applied, since appending a byte may have
        // moved the buffer.
        const auto* model = reinterpret_cast<const Model*>(bytes.data());
        EXPECT_FALSE(CheckModel(model, bytes.data(), bytes.size())) << c.what;
    }
    const auto* model = reinterpret_cast<const Model*>(blobs.model.data());
    EXPECT_TRUE(CheckModel(model, blobs.model.data(), blobs.model.size()));
    // The range must hold the record itself.
    EXPECT_FALSE(CheckModel(model, blobs.model.data() + 1, blobs.model.size() - 1));
}

TEST(AnimData, MaskAndMirrorChecksRefuseCorruptions) {
    Scene scene;
    const Blobs blobs(scene);
    std::vector<uint8_t> mask = blobs.mask;
    // The weights follow the record directly, four bytes each, so this one belongs to bone 1.
    Write(mask.data() + sizeof(TrackMask) + 4, kNaN);
    EXPECT_FALSE(CheckTrackMask(mask.data(), mask.size()));
    mask = blobs.mask;
    // Two weights are stored, so a count of 3 reaches past the end of the blob.
    reinterpret_cast<TrackMask*>(mask.data())->BoneWeights.SetCount(3);
    EXPECT_FALSE(CheckTrackMask(mask.data(), mask.size()));
    EXPECT_TRUE(CheckTrackMask(blobs.mask.data(), blobs.mask.size()));

    // Each case writes one value at a byte offset of the mirror spec and checks it against a bone
    // count. Offsets 4, 8 and 12 are the header's count, index offset and flag offset.
    struct Case {
        const char* what;
        size_t at;
        uint32_t value;
        int32_t boneCount;
    };
    // With the header at 16 bytes, three indices from 20 would run to 26 and three flags from 24
    // to 27, whereas the built spec has its flags from 22 to 25.
    const Case cases[] = {
        {"mirror index out of range", 16 + 2, 3, 3},
        {"another bone count", 4, 4, 3},
        {"indices past the end", 8, 20, 3},
        {"flags past the end", 12, 24, 3},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = blobs.mirror;
        // An index takes two bytes. A four-byte write at 18 would also overwrite bone 2's index at
        // 20, and the case would no longer test a single wrong index.
        if (c.at == 16 + 2)
            Write(bytes.data() + c.at, uint16_t(c.value));
        else
            Write(bytes.data() + c.at, c.value);
        EXPECT_FALSE(CheckMirrorSpec(bytes.data(), bytes.size(), c.boneCount)) << c.what;
    }
    // The same bytes are refused for two bones and accepted for three: a spec is valid only for
    // the bone count it was built for.
    EXPECT_FALSE(CheckMirrorSpec(blobs.mirror.data(), blobs.mirror.size(), 2));
    EXPECT_TRUE(CheckMirrorSpec(blobs.mirror.data(), blobs.mirror.size(), 3));
}

// Records reached many times over cost their bytes each time: a blob whose
// group references repeat a group far beyond its own size is refused, while
// a group shared twice passes.
TEST(AnimData, SharedTargetsAreBoundedByTheBlob) {
    Scene scene;
    // Two references must pass and 20000 must fail. The large table adds only 80000 bytes, four
    // per entry, while each entry leads to a whole group again.
    for (uint32_t references : {2u, 20000u}) {
        std::vector<uint8_t> bytes;
        BuildAnimation(scene.animationDesc, &bytes);
        // The new table of references goes behind the built blob, so the old table stays where it
        // was but is no longer used.
        const size_t table = bytes.size();
        bytes.resize(table + references * 4);
        // Worked out after the resize, which may have moved the buffer, and kept as a distance
        // from the start of the blob.
        const int32_t group =
            int32_t(reinterpret_cast<uint8_t*>(AnimationOf(bytes).TrackGroups.Data()[0].Get()) -
                    bytes.data());
        // Each entry's offset counts from the entry itself, so equal targets need different
        // offsets. With the group at 100 and the table at 1000, the first entries hold -900 and
        // -904.
        for (uint32_t i = 0; i < references; ++i)
            Write(bytes.data() + table + i * 4, int32_t(group - int32_t(table + i * 4)));
        Animation& animation = AnimationOf(bytes);
        animation.TrackGroups.SetCount(references);
        // The array record holds its count first and its pointer four bytes later. The pointer's
        // offset counts from the pointer, hence the extra 4.
        animation.TrackGroups.Pointer().SetOffset(
            int32_t(table - offsetof(Animation, TrackGroups) - 4));
        EXPECT_EQ(CheckAnimation(bytes.data(), bytes.size()), references == 2) << references;
    }
}

TEST(AnimData, OlderAnimationsConvertToTheCurrentLayout) {
    Scene scene;
    // A count other than 1 shows below that the converter gives its own value instead of copying
    // this one.
    scene.animationDesc.defaultLoopCount = 4;
    std::vector<uint8_t> current;
    BuildAnimation(scene.animationDesc, &current);
    // The older layout is the current one without its last field, so a
    // current blob reads as an older one too.
    ASSERT_TRUE(CheckOlderAnimation(current.data(), current.size()));
    // The two bytes already there show that the converter appends and returns where its blob
    // starts, here 2. That start is not a multiple of 4, so the result is read from an unaligned
    // address as well.
    std::vector<uint8_t> converted = {9, 9};
    const uint32_t at = ConvertOlderAnimation(current.data(), current.size(), &converted);
    EXPECT_EQ(at, 2u);
    ASSERT_TRUE(CheckAnimation(converted.data() + at, converted.size() - at));
    const Animation* animation = AnimationFromBlob(converted.data() + at);
    // The layout without the last field has no loop count, so the converted animation plays once.
    // The unary plus turns the field into a plain value, and the macro does not bind a reference
    // to an unaligned field.
    EXPECT_EQ(+animation->DefaultLoopCount, 1);
    EXPECT_STREQ(animation->Name.Get(), "Wave");
    EXPECT_EQ(+animation->Duration, 3.0f);
    Blobs blobs(scene);
    const Model* model = reinterpret_cast<const Model*>(blobs.model.data());
    // The loop counts differ (4 and 1), but the sampled clocks stay within the first pass, so the
    // transforms must match bit for bit.
    const Samples before = Play(model, AnimationFromBlob(current.data()), nullptr, nullptr);
    const Samples after = Play(model, animation, nullptr, nullptr);
    ExpectSameTransforms(before.bones, after.bones);
    // Four bytes cannot hold the record, so the size must be tested before the fields are read.
    std::vector<uint8_t> older(current.begin(), current.begin() + 4);
    EXPECT_FALSE(CheckOlderAnimation(older.data(), older.size()));
}

TEST(AnimData, MeshesKeepTheirVertexTypeAndBindings) {
    MeshDesc desc;
    desc.name = "Body";
    desc.vertices = {{"Position", "Normal", "TextureCoordinates0"}, 32, {}};
    // Four vertices of 32 bytes, each byte holding its own position from 0 to 127, so a shifted or
    // shortened copy shows in the comparison below.
    for (int i = 0; i < 4 * 32; ++i)
        desc.vertices.vertices.push_back(uint8_t(i));
    // 48 bytes at 12 per vertex give the target four vertices, as many as the mesh has.
    desc.morphTargets.push_back({"Smile", {{"Position"}, 12, std::vector<uint8_t>(48, 7)}});
    desc.indices = {0, 1, 2, 2, 1, 3};
    // Each binding pairs a material name with an index; -1 is accepted by the check as well.
    desc.materialBindings = {{"Skin", 2}, {"Cloth", -1}};
    desc.boneNames = {"Root", "Arm_L"};
    std::vector<uint8_t> block;
    BuildMesh(desc, &block);
    const OddCopy copy(block);
    ASSERT_TRUE(CheckMesh(copy.bytes, copy.size));
    const Mesh* mesh = MeshFromBlob(copy.bytes);
    EXPECT_STREQ(mesh->Name.Get(), "Body");
    const VertexData& vertices = mesh->PrimaryVertices;
    ASSERT_EQ(vertices.ComponentNames.Count(), 3u);
    EXPECT_STREQ(vertices.ComponentNames.Data()[2].Get(), "TextureCoordinates0");
    EXPECT_EQ(+vertices.VertexCount, 4u);
    EXPECT_EQ(+vertices.VertexSize, 32u);
    EXPECT_EQ(std::memcmp(vertices.Vertices.Get(), desc.vertices.vertices.data(), 128), 0);
    ASSERT_EQ(mesh->MorphTargets.Count(), 1u);
    EXPECT_STREQ(mesh->MorphTargets.Data()[0].Vertices.ComponentNames.Data()[0].Get(), "Position");
    ASSERT_EQ(mesh->Indices.Count(), 6u);
    uint16_t last;
    // The block sits at an odd address, so the 16-bit index is copied out rather than read through
    // its pointer.
    std::memcpy(&last, mesh->Indices.Data() + 5, sizeof last);
    EXPECT_EQ(last, 3);
    EXPECT_EQ(+mesh->MaterialBindings.Data()[0].MaterialIndex, 2);
    EXPECT_STREQ(mesh->MaterialBindings.Data()[1].MaterialName.Get(), "Cloth");
    EXPECT_STREQ(mesh->BoneBindings.Data()[1].BoneName.Get(), "Arm_L");

    // The mesh has four vertices, so 4 is the first index out of range. A vertex size of 0 would
    // make the vertex data take no bytes whatever the count.
    const Corruption cases[] = {
        {"index out of range",
         [](auto& b) { Write(MeshFromBlob(b.data())->Indices.Data() + 1, uint16_t(4)); }},
        {"vertex size 0",
         [](auto& b) { const_cast<Mesh*>(MeshFromBlob(b.data()))->PrimaryVertices.VertexSize = 0; }},
        {"morph vertices past the end",
         [](auto& b) {
             // 99 vertices of 12 bytes need 1188 bytes. The const_cast only undoes the const that
             // MeshFromBlob adds, since the bytes belong to a vector that may be written.
             const_cast<Mesh*>(MeshFromBlob(b.data()))->MorphTargets.Data()[0].Vertices.VertexCount = 99;
         }},
        {"unterminated bone name",
         [](auto& b) {
             Unterminate(b, const_cast<Mesh*>(MeshFromBlob(b.data()))->BoneBindings.Data()[0].BoneName);
         }},
    };
    for (const Corruption& c : cases) {
        std::vector<uint8_t> bytes = block;
        c.apply(bytes);
        EXPECT_FALSE(CheckMesh(bytes.data(), bytes.size())) << c.what;
    }
}

namespace {

// Swaps the suffixes "_L" and "_R".
void SwapSides(const char* name, char* mapped, size_t capacity, void* calls) {
    // The caller's pointer reaches this function unchanged, and here it counts how often the
    // function is asked.
    ++*static_cast<int*>(calls);
    std::string text = name;
    // A name shorter than two characters has no suffix, and the subtraction would wrap around, so
    // npos marks it instead.
    const size_t at = text.size() >= 2 ? text.size() - 2 : std::string::npos;
    // The two tests must exclude each other: "Arm_L" becomes "Arm_R", and a second independent
    // test would turn it straight back.
    if (at != std::string::npos && text.compare(at, 2, "_L") == 0)
        text.replace(at, 2, "_R");
    else if (at != std::string::npos && text.compare(at, 2, "_R") == 0)
        text.replace(at, 2, "_L");
    // Cuts a name that does not fit and still ends it with a NUL. A name without either suffix
    // comes out unchanged.
    std::snprintf(mapped, capacity, "%s", text.c_str());
}

}  // namespace

TEST(AnimData, MirrorSpecsBuiltByBoneNames) {
    Scene scene;
    // A left leg without a right one, to try the case where the mirrored name is not found.
    scene.modelDesc.skeleton.bones.push_back({"Leg_L", 0, {}, {}, 0.0f});
    const Blobs blobs(scene);
    const Skeleton* skeleton = reinterpret_cast<const Model*>(blobs.model.data())->Skeleton.Get();
    // One byte more than needed, so that the spec can start at data() + 1, an odd address.
    std::vector<uint8_t> memory(GetMirrorSpecSize(4) + 1);
    MirrorSpec* spec = NewMirrorSpecInPlace(4, MIRROR_AXIS_X, memory.data() + 1, memory.size() - 1);
    ASSERT_NE(spec, nullptr);
    int calls = 0;
    ASSERT_TRUE(SetMirrorBonesByName(spec, skeleton, SwapSides, &calls));
    // One call for each of the skeleton's four bones.
    EXPECT_EQ(calls, 4);
    const int32_t expected[4] = {0, 2, 1, 3};  // "Leg_R" is not a bone: its own
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(GetMirrorBone(spec, i), expected[i]) << i;
        EXPECT_EQ(GetMirrorFlags(spec, i), MIRROR_AXIS_X) << i;
    }
    EXPECT_TRUE(CheckMirrorSpec(memory.data() + 1, memory.size() - 1, 4));
    // One byte less than the spec needs is refused with null.
    EXPECT_EQ(NewMirrorSpecInPlace(4, MIRROR_AXIS_X, memory.data(), GetMirrorSpecSize(4) - 1),
              nullptr);
    // This three-bone spec overwrites the memory of the one above, so it comes after the last use
    // of that one. The four-bone skeleton does not match it, and the call must fail.
    MirrorSpec* small = NewMirrorSpecInPlace(3, MIRROR_AXIS_X, memory.data(), memory.size());
    EXPECT_FALSE(SetMirrorBonesByName(small, skeleton, SwapSides, &calls));
}

// The end-at bits: a complete control weighs nothing, and its local clock
// stops at the completion clock.
TEST(AnimData, ControlFlagsAtCompletion) {
    Scene scene;
    const Blobs blobs(scene);
    const Model* model = reinterpret_cast<const Model*>(blobs.model.data());
    InstancePtr instance(InstantiateModel(model));
    ControlBuilder* builder = BeginControlledAnimation(0.0f, AnimationFromBlob(blobs.animation.data()));
    SetTrackGroupTarget(builder, 0, instance.get());
    Control* control = EndControlledAnimation(builder);
    EXPECT_EQ(GetControlFlags(control), 0u);
    // Completion is set at clock 1. The clocks tried below, 0.5 and 2, lie on either side of it
    // and within the three-second animation, so no wrap of the loop enters the expected values.
    SetControlLoopCount(control, 0);
    CompleteControlAt(control, 1.0f);
    struct Case {
        uint32_t flags;
        float weight;
        float local;
    };
    // The expected values are those at clock 2. Without flags completion changes neither weight
    // nor clock; one flag takes the weight to 0, the other stops the clock at 1. The last case
    // adds the bit 0x1, which must be stored and returned without changing either result.
    const Case cases[] = {
        {0, 1.0f, 2.0f},
        {CONTROL_FLAG_SILENT_WHEN_COMPLETE, 0.0f, 2.0f},
        {CONTROL_FLAG_HOLD_AT_COMPLETION, 1.0f, 1.0f},
        {CONTROL_FLAG_SILENT_WHEN_COMPLETE | CONTROL_FLAG_HOLD_AT_COMPLETION | 0x1, 0.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SetControlFlags(control, c.flags);
        EXPECT_EQ(GetControlFlags(control), c.flags);
        // Moving back before the completion clock must restore full weight and a running clock, so
        // a flag takes effect by comparing clocks and leaves no lasting state. It also gives each
        // case the same start.
        SetControlClock(control, 0.5f);
        EXPECT_EQ(GetControlEffectiveWeight(control), 1.0f) << c.flags;
        EXPECT_EQ(GetControlClampedLocalClock(control), 0.5f) << c.flags;
        SetControlClock(control, 2.0f);
        EXPECT_EQ(GetControlEffectiveWeight(control), c.weight) << c.flags;
        EXPECT_EQ(GetControlClampedLocalClock(control), c.local) << c.flags;
        EXPECT_EQ(GetControlRawLocalClock(control), c.local) << c.flags;
    }
}

// A new control loops as often as its animation says.
TEST(AnimData, ControlsTakeTheDefaultLoopCount) {
    Scene scene;
    // The control is created without a call to SetControlLoopCount, so the 3 read back can only
    // come from the animation's blob.
    scene.animationDesc.defaultLoopCount = 3;
    const Blobs blobs(scene);
    InstancePtr instance(InstantiateModel(reinterpret_cast<const Model*>(blobs.model.data())));
    ControlBuilder* builder = BeginControlledAnimation(0.0f, AnimationFromBlob(blobs.animation.data()));
    SetTrackGroupTarget(builder, 0, instance.get());
    Control* control = EndControlledAnimation(builder);
    EXPECT_EQ(GetControlLoopCount(control), 3);
}

}  // namespace Granny
