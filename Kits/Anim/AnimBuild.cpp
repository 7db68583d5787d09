// Builders: the kit's stored records laid out in one contiguous block.

#include "Kits/Anim/Anim.h"

#include "Kits/Anim/AnimMemory.h"

#include "Core/Common/Assert.h"

#include <cstddef>
#include <cstring>

namespace Granny {

namespace {

// Appends records to a block and links them by offsets, so that the block
// may move while it grows. Records start 4-aligned from the block's start.
class CBlockWriter {
public:
    // The base is the output's size at construction, so a builder may append to a vector that
    // already holds data. Offsets count from the start of the vector, while alignment counts from
    // this base.
    explicit CBlockWriter(std::vector<uint8_t>* out) : m_out(out), m_base(out->size()) {}

    // Zero-filled bytes; their offset in the output.
    uint32_t Allocate(size_t bytes) {
        // Padding is measured from the base, not from the start of the vector. With a base of 6
        // and a size of 13, 7 bytes are written so far, so one zero byte is added and the record
        // starts at 14.
        while ((m_out->size() - m_base) % 4)
            m_out->push_back(0);
        const size_t offset = m_out->size();
        // Growing may reallocate the vector, so raw pointers into it die here and callers keep
        // offsets instead. The new bytes are zero, which makes a field that is not written later
        // read as 0 or as a null pointer.
        m_out->resize(offset + bytes);
        return static_cast<uint32_t>(offset);
    }

    // An empty input still yields an offset, possibly after padding, but no bytes stand there.
    // Callers must not point at it, which is why PointArray drops the target when the count is
    // zero.
    uint32_t Bytes(const void* data, size_t bytes) {
        const uint32_t offset = Allocate(bytes);
        if (bytes)
            std::memcpy(m_out->data() + offset, data, bytes);
        return offset;
    }

    // Copies the bytes of exactly the type passed, so the argument must have the width of the
    // stored field. A wider type would overwrite the field after it.
    template <class T>
    void Put(size_t offset, T value) {
        std::memcpy(m_out->data() + offset, &value, sizeof(T));
    }

    // The pointer field at `field` designates `target`.
    void Point(size_t field, uint32_t target) {
        // Distances count from the field itself, not from the block's start, so they survive a
        // move of the whole block. A field at 8 with its target at 32 stores 24.
        const int64_t distance = int64_t(target) - int64_t(field);
        // Zero is the encoding of null, so a real target may never coincide with its own field.
        ASSERT(distance >= INT32_MIN && distance <= INT32_MAX && distance != 0);
        Put(field, static_cast<int32_t>(distance));
    }

    // The array field at `field`: count, then the pointer (null when empty).
    void PointArray(size_t field, size_t count, uint32_t target) {
        Put(field, static_cast<uint32_t>(count));
        if (count)
            Point(field + 4, target);
    }

    // The terminating NUL is stored too, so an empty string takes one byte and its pointer is not
    // null. Bytes runs before Point writes the field, and since the field is an offset, the growth
    // in between does no harm.
    void String(size_t field, const std::string& text) {
        Point(field, Bytes(text.c_str(), text.size() + 1));
    }

    template <class T>
    void Array(size_t field, const std::vector<T>& items) {
        PointArray(field, items.size(), Bytes(items.data(), items.size() * sizeof(T)));
    }

    // Records of size `stride` for each item, each filled by `fill(offset, item)`.
    template <class T, class Fill>
    void Records(size_t field, const std::vector<T>& items, size_t stride, Fill fill) {
        // The whole array is reserved before the first fill call. What a fill appends, such as
        // names and nested arrays, therefore lands behind the last record, and the records stay
        // contiguous at the given stride.
        const uint32_t first = Allocate(items.size() * stride);
        PointArray(field, items.size(), first);
        for (size_t i = 0; i < items.size(); ++i)
            fill(first + i * stride, items[i]);
    }

private:
    // Not owned; the vector must outlive the writer.
    std::vector<uint8_t>* m_out;
    size_t m_base;
};

// Writes the curve and answers where its times went; with sharedTimes (the
// times of an earlier curve of the same keys) it points there instead of
// writing them again, so that a sampler finds the keys once for both.
uint32_t WriteCurve(CBlockWriter& w, size_t curve, const CurveDesc& desc, uint32_t sharedTimes = 0) {
    // Values are stored key by key with no count of their own. Two keys of dimension 3 need
    // exactly 6 floats.
    ASSERT(desc.values.size() == desc.times.size() * static_cast<size_t>(desc.dimension));
    w.Put(curve + offsetof(Curve, Dimension), desc.dimension);
    // Zero can mean "nothing to share" because a root record is allocated before any curve, so no
    // times can start at offset 0.
    const uint32_t times = sharedTimes ? sharedTimes : w.Bytes(desc.times.data(), desc.times.size() * sizeof(float));
    w.PointArray(curve + offsetof(Curve, Times), desc.times.size(), times);
    if (!desc.values.empty())
        w.Point(curve + offsetof(Curve, Values),
                w.Bytes(desc.values.data(), desc.values.size() * sizeof(float)));
    // For a curve without keys this offset designates no data, so a caller must check that there
    // are times before sharing it.
    return times;
}

// The group record comes first and its contents follow it. The returned offset is what
// BuildAnimation stores in its array of references.
uint32_t WriteTrackGroup(CBlockWriter& w, const TrackGroupDesc& desc) {
    const uint32_t group = w.Allocate(sizeof(TrackGroup));
    w.String(group + offsetof(TrackGroup, Name), desc.name);
    w.Records(group + offsetof(TrackGroup, TransformTracks), desc.transformTracks,
              sizeof(TransformTrack), [&](size_t track, const TransformTrackDesc& t) {
                  w.String(track + offsetof(TransformTrack, Name), t.name);
                  const uint32_t times = WriteCurve(w, track + offsetof(TransformTrack, Position), t.position);
                  // Sharing needs exactly equal times, element by element, and at least one key.
                  // If position and orientation both have keys at 0 and 1, those 8 bytes are
                  // written once and both curves point at them.
                  const bool same = !t.position.times.empty() && t.orientation.times == t.position.times;
                  WriteCurve(w, track + offsetof(TransformTrack, Orientation), t.orientation, same ? times : 0);
                  // Scale and shear keep their own times even when they equal those of the
                  // position.
                  WriteCurve(w, track + offsetof(TransformTrack, ScaleShear), t.scaleShear);
              });
    w.Records(group + offsetof(TrackGroup, VectorTracks), desc.vectorTracks, sizeof(VectorTrack),
              [&](size_t track, const VectorTrackDesc& t) {
                  w.String(track + offsetof(VectorTrack, Name), t.name);
                  w.Put(track + offsetof(VectorTrack, TrackKey), t.trackKey);
                  WriteCurve(w, track + offsetof(VectorTrack, ValueCurve), t.values);
              });
    return group;
}

// Used both for a skeleton that is a root itself and for one inside a model, so it takes the
// writer and leaves the alignment base to the caller.
uint32_t WriteSkeleton(CBlockWriter& w, const SkeletonDesc& desc) {
    const uint32_t skeleton = w.Allocate(sizeof(Skeleton));
    w.String(skeleton + offsetof(Skeleton, Name), desc.name);
    w.Put(skeleton + offsetof(Skeleton, LODType), desc.lodType);
    w.Records(skeleton + offsetof(Skeleton, Bones), desc.bones, sizeof(Bone),
              [&](size_t bone, const BoneDesc& b) {
                  w.String(bone + offsetof(Bone, Name), b.name);
                  // The index is stored as given. CheckSkeleton accepts a parent only if it
                  // precedes its child, so the description must list bones in that order.
                  w.Put(bone + offsetof(Bone, ParentIndex), b.parentIndex);
                  w.Put(bone + offsetof(Bone, LocalTransform), b.localTransform);
                  w.Put(bone + offsetof(Bone, InverseWorld4x4), b.inverseWorld4x4);
                  w.Put(bone + offsetof(Bone, LODError), b.lodError);
              });
    return skeleton;
}

// Here `field` is the offset of a VertexData embedded in a mesh or morph target, already allocated
// with its owner, so only its contents are appended.
void WriteVertexData(CBlockWriter& w, size_t field, const VertexDataDesc& desc) {
    ASSERT(desc.vertexSize ? desc.vertices.size() % desc.vertexSize == 0 : desc.vertices.empty());
    w.Records(field + offsetof(VertexData, ComponentNames), desc.componentNames,
              sizeof(RelString), [&](size_t name, const std::string& text) { w.String(name, text); });
    w.Put(field + offsetof(VertexData, VertexSize), desc.vertexSize);
    // The count is derived from the bytes: 96 bytes at 32 per vertex give 3. A vertex size of zero
    // gives zero vertices and avoids the division.
    const uint32_t count =
        desc.vertexSize ? static_cast<uint32_t>(desc.vertices.size() / desc.vertexSize) : 0;
    w.Put(field + offsetof(VertexData, VertexCount), count);
    if (!desc.vertices.empty())
        w.Point(field + offsetof(VertexData, Vertices),
                w.Bytes(desc.vertices.data(), desc.vertices.size()));
}

// Fills the primary vertices in place, then appends each array in turn. Every offset stays
// relative to its own field, so the same code serves BuildMesh and the meshes of a model.
uint32_t WriteMesh(CBlockWriter& w, const MeshDesc& desc) {
    const uint32_t mesh = w.Allocate(sizeof(Mesh));
    w.String(mesh + offsetof(Mesh, Name), desc.name);
    WriteVertexData(w, mesh + offsetof(Mesh, PrimaryVertices), desc.vertices);
    w.Records(mesh + offsetof(Mesh, MorphTargets), desc.morphTargets, sizeof(MorphTarget),
              [&](size_t morph, const MorphTargetDesc& m) {
                  w.String(morph + offsetof(MorphTarget, ScalarName), m.scalarName);
                  WriteVertexData(w, morph + offsetof(MorphTarget, Vertices), m.vertices);
              });
    w.Array(mesh + offsetof(Mesh, Indices), desc.indices);
    w.Records(mesh + offsetof(Mesh, MaterialBindings), desc.materialBindings,
              sizeof(MaterialBinding), [&](size_t binding, const MaterialBindingDesc& m) {
                  w.String(binding + offsetof(MaterialBinding, MaterialName), m.materialName);
                  w.Put(binding + offsetof(MaterialBinding, MaterialIndex), m.materialIndex);
              });
    w.Records(mesh + offsetof(Mesh, BoneBindings), desc.boneNames, sizeof(BoneBinding),
              [&](size_t binding, const std::string& name) {
                  w.String(binding + offsetof(BoneBinding, BoneName), name);
              });
    return mesh;
}

}  // namespace

uint32_t BuildAnimation(const AnimationDesc& desc, std::vector<uint8_t>* out) {
    CBlockWriter w(out);
    const uint32_t animation = w.Allocate(sizeof(Animation));
    w.String(animation + offsetof(Animation, Name), desc.name);
    w.Put(animation + offsetof(Animation, Duration), desc.duration);
    w.Put(animation + offsetof(Animation, TimeStep), desc.timeStep);
    w.Put(animation + offsetof(Animation, Oversampling), desc.oversampling);
    w.Put(animation + offsetof(Animation, DefaultLoopCount), desc.defaultLoopCount);
    // The array holds pointers, not groups. All references are reserved first, then each group is
    // appended and its reference is set, so groups may differ in total size.
    w.Records(animation + offsetof(Animation, TrackGroups), desc.trackGroups,
              sizeof(TRelPtr<TrackGroup>), [&](size_t reference, const TrackGroupDesc& group) {
                  w.Point(reference, WriteTrackGroup(w, group));
              });
    return animation;
}

uint32_t BuildSkeleton(const SkeletonDesc& desc, std::vector<uint8_t>* out) {
    CBlockWriter w(out);
    return WriteSkeleton(w, desc);
}

uint32_t BuildModel(const ModelDesc& desc, std::vector<uint8_t>* out) {
    CBlockWriter w(out);
    const uint32_t model = w.Allocate(sizeof(Model));
    w.String(model + offsetof(Model, Name), desc.name);
    w.Put(model + offsetof(Model, InitialPlacement), desc.initialPlacement);
    // The argument is evaluated in full before Point runs, so the skeleton and all its contents
    // are in the block when the distance is taken.
    w.Point(model + offsetof(Model, Skeleton), WriteSkeleton(w, desc.skeleton));
    w.Records(model + offsetof(Model, MeshBindings), desc.meshes, sizeof(MeshBinding),
              [&](size_t binding, const MeshDesc& mesh) {
                  w.Point(binding + offsetof(MeshBinding, Mesh), WriteMesh(w, mesh));
              });
    return model;
}

uint32_t BuildTrackMask(const TrackMaskDesc& desc, std::vector<uint8_t>* out) {
    CBlockWriter w(out);
    const uint32_t mask = w.Allocate(sizeof(TrackMask));
    w.Put(mask + offsetof(TrackMask, DefaultWeight), desc.defaultWeight);
    w.Array(mask + offsetof(TrackMask, BoneWeights), desc.boneWeights);
    return mask;
}

uint32_t BuildMirrorSpec(const MirrorSpecDesc& desc, std::vector<uint8_t>* out) {
    // Both lists are indexed by bone. The loop below still writes 0 for a bone that has no entry
    // in the flags.
    ASSERT(desc.flags.size() == desc.mirrorBones.size());
    CBlockWriter w(out);
    const auto count = static_cast<int32_t>(desc.mirrorBones.size());
    const uint32_t spec = w.Allocate(GetMirrorSpecSize(count));
    // This works through a raw pointer, unlike the other builders. The pointer is taken after
    // Allocate, and nothing may be allocated while `written` is in use, or it would dangle.
    auto* written = NewMirrorSpecInPlace(count, MIRROR_AXIS_X, out->data() + spec,
                                         GetMirrorSpecSize(count));
    for (int32_t i = 0; written && i < count; ++i) {
        SetMirrorBone(written, i, desc.mirrorBones[i]);
        SetMirrorFlags(written, i, i < static_cast<int32_t>(desc.flags.size()) ? desc.flags[i] : 0);
    }
    return spec;
}

uint32_t BuildMesh(const MeshDesc& desc, std::vector<uint8_t>* out) {
    CBlockWriter w(out);
    return WriteMesh(w, desc);
}

uint32_t ConvertOlderAnimation(const void* bytes, size_t size, std::vector<uint8_t>* out) {
    // With too little input the result is a zero-filled root, whose pointers are null and whose
    // counts are zero. Only the size is tested here, not the offsets inside the blob.
    ASSERT(bytes && size >= sizeof(OlderAnimation));
    CBlockWriter w(out);
    const uint32_t animation = w.Allocate(sizeof(Animation));
    if (!bytes || size < sizeof(OlderAnimation))
        return animation;
    // The older blob follows the new root whole, so its own offsets hold;
    // the root's two pointers are moved by the distance.
    const uint32_t older = w.Bytes(bytes, size);
    // The source is read again after the output has grown, so `bytes` must not point into `out`.
    const auto* from = static_cast<const OlderAnimation*>(bytes);
    // Finds the old target inside the copy. With the copy at 48, a field at 0 and an offset of
    // 100, the target is 148, and Point stores its distance from the new field. A zero offset
    // stays null because the new root is zero-filled.
    const auto repoint = [&](size_t field, size_t fromField, int32_t offset) {
        if (offset)
            w.Point(field, static_cast<uint32_t>(older + fromField + offset));
    };
    repoint(animation + offsetof(Animation, Name), offsetof(OlderAnimation, Name),
            from->Name.Offset());
    w.Put(animation + offsetof(Animation, Duration), from->Duration);
    w.Put(animation + offsetof(Animation, TimeStep), from->TimeStep);
    w.Put(animation + offsetof(Animation, Oversampling), from->Oversampling);
    w.Put(animation + offsetof(Animation, TrackGroups), from->TrackGroups.Count());
    repoint(animation + offsetof(Animation, TrackGroups) + 4,
            offsetof(OlderAnimation, TrackGroups) + 4, from->TrackGroups.Pointer().Offset());
    // The loop count is not read from the source; each converted animation gets 1.
    w.Put(animation + offsetof(Animation, DefaultLoopCount), int32_t(1));
    return animation;
}

}  // namespace Granny
