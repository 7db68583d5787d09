// Runs every check of the animation kit on arbitrary bytes (copied to an odd
// address) and uses what passes: animations are played on a small model,
// with the input as track mask and mirror spec where those pass, meshes and
// models are walked, older animations converted. Nothing may fault.
#include "Kits/Anim/Anim.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using namespace Granny;

// The entry point copies the input once and offers the same bytes to each checker in turn; a blob
// is used only after its checker accepts it. Since a blob of one kind can't be played alone, a
// fixture built on first use supplies a valid model and animation as its counterpart. Play drives
// the runtime from instance and control to local and world poses, while WalkMesh reads the mesh
// data directly. Broken promises of a checker or the converter end in abort, so they show up even
// when no memory access faults.
constexpr int32_t kBones = 3;

// A root and two arms, and an animation keying all three for "Hero".
struct Fixture {
    std::vector<uint8_t> model;
    std::vector<uint8_t> animation;
    Fixture() {
        ModelDesc desc;
        desc.name = "Hero";
        MakeIdentity(&desc.initialPlacement);
        AnimationDesc walk;
        walk.name = "Walk";
        walk.duration = 2.0f;
        walk.trackGroups.resize(1);
        walk.trackGroups[0].name = "Hero";
        for (const char* name : {"Root", "Arm_L", "Arm_R"}) {
            BoneDesc bone;
            bone.name = name;
            // The list is still empty for the first bone, which becomes the root; both later bones
            // get parent 0.
            bone.parentIndex = desc.skeleton.bones.empty() ? NO_PARENT : 0;
            MakeIdentity(&bone.localTransform);
            MathMatrixIdentity(&bone.inverseWorld4x4);
            desc.skeleton.bones.push_back(bone);
            TransformTrackDesc track;
            track.name = name;
            // Two knots at 0 and 2 seconds with three floats each, so the position runs from (0,
            // 0, 0) to (1, 2, 3); the last knot matches the duration.
            track.position = {3, {0.0f, 2.0f}, {0, 0, 0, 1, 2, 3}};
            track.orientation = {4, {0.0f, 2.0f}, {0, 0, 0, 1, 0, 1, 0, 0}};
            walk.trackGroups[0].transformTracks.push_back(track);
        }
        BuildModel(desc, &model);
        BuildAnimation(walk, &animation);
    }
    const Model* HeroModel() const { return reinterpret_cast<const Model*>(model.data()); }
};

// Built on the first call and shared by all later inputs; it is const, so one input can't change
// what the next one sees.
const Fixture& TheFixture() {
    static const Fixture fixture;
    return fixture;
}

// Plays the animation on the model with the mask and mirror (null allowed)
// at a few clocks, and every vector track of the group it targets.
void Play(const Model* model, const Animation* animation, const TrackMask* mask,
          const MirrorSpec* mirror) {
    ModelInstance* instance = InstantiateModel(model);
    if (!instance)
        return;
    const int32_t bones = static_cast<int32_t>(model->Skeleton->Bones.Count());
    int32_t group = 0;
    // An animation that names no group for this model is still played, through its first group.
    if (!FindTrackGroupForModel(animation, model->Name.Get(), &group))
        group = 0;
    const TrackGroup* target = GetTrackGroup(animation, group);
    Control* control = nullptr;
    if (target) {
        ControlBuilder* builder = BeginControlledAnimation(0.0f, animation);
        SetTrackGroupTarget(builder, group, instance);
        SetTrackGroupTrackMask(builder, group, mask);
        // A mirror spec is only applied when its bone count equals that of this model's skeleton.
        if (mirror && mirror->BoneCount == bones)
            SetTrackGroupMirrorSpecification(builder, group, mirror);
        control = EndControlledAnimation(builder);
    }
    // Words of 64 bits keep the pose aligned, and the extra one covers the remainder of the
    // division: 20 bytes give 2 + 1 words, or 24 bytes.
    std::vector<uint64_t> memory(GetLocalPoseSize(bones) / sizeof(uint64_t) + 1);
    LocalPose* pose = NewLocalPoseInPlace(bones, memory.data());
    WorldPose* world = NewWorldPose(bones);
    // For the two-second fixture animation these fall before the start, on it, inside twice and
    // past the end.
    for (float clock : {-1.0f, 0.0f, 0.7f, 1.9f, 5.0f}) {
        if (control)
            SetControlClock(control, clock);
        SampleModelAnimations(instance, 0, bones, pose);
        BuildWorldPose(model->Skeleton.Get(), 0, bones, pose, nullptr, world);
        // A control exists only if target was found, so testing it first also guards the
        // dereference of target.
        for (uint32_t i = 0; control && i < target->VectorTracks.Count(); ++i) {
            float values[VECTOR_TRACK_MAX_DIMENSION];
            SampleControlVectorTrack(control, instance, target->VectorTracks.Data()[i].TrackKey,
                                     values, VECTOR_TRACK_MAX_DIMENSION);
        }
    }
    FreeWorldPose(world);
    FreeModelInstance(instance);
}

// Reads every byte a checked mesh reaches.
unsigned WalkMesh(const Mesh& mesh) {
    unsigned sum = 0;
    const auto walkVertices = [&](const VertexData& data) {
        for (uint32_t i = 0; i < data.ComponentNames.Count(); ++i) {
            if (const char* name = data.ComponentNames.Data()[i].Get())
                sum += unsigned(std::strlen(name));
        }
        const uint8_t* bytes = data.Vertices.Get();
        // The product is taken in 64 bits; 65536 vertices of 65536 bytes would wrap to 0 in 32
        // bits and skip the loop.
        for (uint64_t i = 0; bytes && i < uint64_t(data.VertexCount) * data.VertexSize; ++i)
            sum += bytes[i];
    };
    walkVertices(mesh.PrimaryVertices);
    for (uint32_t i = 0; i < mesh.MorphTargets.Count(); ++i)
        walkVertices(mesh.MorphTargets.Data()[i].Vertices);
    for (uint32_t i = 0; i < mesh.Indices.Count(); ++i) {
        uint16_t index;
        // The blob starts at an odd address, so an index may be misaligned and is copied out
        // instead of read in place.
        std::memcpy(&index, mesh.Indices.Data() + i, sizeof index);
        if (index >= mesh.PrimaryVertices.VertexCount)
            std::abort();
    }
    for (uint32_t i = 0; i < mesh.BoneBindings.Count(); ++i) {
        if (const char* name = mesh.BoneBindings.Data()[i].BoneName.Get())
            sum += unsigned(std::strlen(name));
    }
    return sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 16)
        return 0;
    // The extra byte in front makes the address odd, and the buffer still ends exactly where the
    // input does.
    std::vector<uint8_t> storage(size + 1);
    uint8_t* bytes = storage.data() + 1;
    if (size)
        std::memcpy(bytes, data, size);
    const Fixture& fixture = TheFixture();
    const Animation* walk = AnimationFromBlob(fixture.animation.data());

    if (CheckAnimation(bytes, size))
        Play(fixture.HeroModel(), AnimationFromBlob(bytes), nullptr, nullptr);
    if (CheckOlderAnimation(bytes, size)) {
        std::vector<uint8_t> converted;
        ConvertOlderAnimation(bytes, size, &converted);
        // Converted output must pass the same check as a current animation before it is played.
        if (!CheckAnimation(converted.data(), converted.size()))
            std::abort();
        Play(fixture.HeroModel(), AnimationFromBlob(converted.data()), nullptr, nullptr);
    }
    if (CheckTrackMask(bytes, size)) {
        const TrackMask* mask = TrackMaskFromBlob(bytes);
        // Runs from -1 to 3, one past the valid bones 0 to 2 on either side.
        for (int32_t bone = -1; bone <= kBones; ++bone)
            GetTrackMaskBoneWeight(mask, bone);
        Play(fixture.HeroModel(), walk, mask, nullptr);
    }
    if (CheckMirrorSpec(bytes, size, kBones))
        Play(fixture.HeroModel(), walk, nullptr, MirrorSpecFromBlob(bytes));
    if (CheckMesh(bytes, size))
        WalkMesh(*MeshFromBlob(bytes));
    const auto* model = reinterpret_cast<const Model*>(bytes);
    // The size test comes first, so CheckModel never gets a Model pointer with fewer bytes behind
    // it than the struct needs.
    if (size >= sizeof(Model) && CheckModel(model, bytes, size)) {
        for (uint32_t i = 0; i < model->MeshBindings.Count(); ++i) {
            if (const uint8_t* mesh = model->MeshBindings.Data()[i].Mesh.Get())
                WalkMesh(*reinterpret_cast<const Mesh*>(mesh));
        }
        // Play dereferences the skeleton, so a model without one is skipped; the limit of 256
        // bones bounds the pose memory and time per input.
        if (model->Skeleton && model->Skeleton->Bones.Count() <= 256)
            Play(model, walk, nullptr, nullptr);
    }
    return 0;
}
