// Checks of stored kit data against the bytes that hold it.

#include "Kits/Anim/Anim.h"

#include "Kits/Anim/AnimMemory.h"

#include <cmath>
#include <cstring>

namespace Granny {

namespace {

// These caps are tested before any array is walked. MAX_COUNT also keeps a count times a record
// size well inside 64 bits.
constexpr uint64_t SKELETON_MAX_BONES = 1 << 20;
constexpr uint64_t TRACK_MASK_MAX_BONES = 1 << 20;
constexpr uint64_t MAX_COUNT = INT32_MAX;
// The arrays a check reaches may share bytes, up to this many times the range.
constexpr uint64_t BUDGET_FACTOR = 8;

// A byte range that must hold every record reached from a root, with a
// budget of bytes visited so that shared targets cannot make the work grow
// beyond the input. Addresses are compared as numbers, never formed out of
// the range.
class CRangeCheck {
public:
    // A null start gives a range of size zero with no budget, so no record can be held in it
    // whatever size was passed.
    CRangeCheck(const void* begin, size_t size)
        : m_begin(reinterpret_cast<uintptr_t>(begin)), m_size(begin ? size : 0),
          m_budget(uint64_t(m_size) * BUDGET_FACTOR) {}

    // Whether `bytes` bytes at `address` lie in the range; spends them.
    bool Holds(const void* address, uint64_t bytes) {
        // The tests are ordered so that no subtraction can wrap. In a 100-byte range, 10 bytes at
        // position 90 fit and 11 do not. Zero bytes exactly at the end also fit.
        const uintptr_t at = reinterpret_cast<uintptr_t>(address);
        if (at < m_begin || at - m_begin > m_size || bytes > m_size - (at - m_begin))
            return Spend(0, false);
        return Spend(bytes, true);
    }

    // The target of a pointer field for `count` records of `recordSize`
    // bytes; null for a null pointer, which only an empty target may be.
    template <class T, class U>
    bool Target(const TRelPtr<T>& field, uint64_t count, uint64_t recordSize, const U** target) {
        *target = nullptr;
        // An offset of zero is null, matching what the builders write.
        const int32_t offset = field.Offset();
        if (!offset)
            return count == 0;
        if (count > MAX_COUNT)
            return false;
        // The offset counts from the field, so the field must lie in the range before its position
        // can be used.
        const uintptr_t at = reinterpret_cast<uintptr_t>(&field);
        if (at < m_begin || at - m_begin > m_size)
            return false;
        // Computed as a signed 64-bit number because targets may precede their fields. A field at
        // 40 with an offset of -16 gives position 24, while an offset of -48 gives -8 and is
        // refused.
        const int64_t position = int64_t(at - m_begin) + offset;
        if (position < 0 || uint64_t(position) > m_size)
            return false;
        const auto* address = reinterpret_cast<const U*>(m_begin + uint64_t(position));
        if (!Holds(address, count * recordSize))
            return false;
        *target = address;
        return true;
    }

    // An empty array with a null pointer succeeds and leaves `items` null, so callers may only
    // index below the field's count. The cap comes first, which refuses a huge count before any
    // size is computed from it.
    template <class T>
    bool Array(const TRelArray<T>& field, uint64_t maxCount, const T** items) {
        const uint64_t count = field.Count();
        return count <= maxCount && Target(field.Pointer(), count, sizeof(T), items);
    }

    // Null, or one record of `recordSize` bytes.
    template <class T>
    bool Record(const TRelPtr<T>& field, const T** record, uint64_t recordSize = sizeof(T)) {
        *record = nullptr;
        // A null pointer counts as success and leaves `record` null, so callers must test it
        // before they follow it.
        return !field || Target(field, 1, recordSize, record);
    }

    // Null, or a string whose NUL lies in the range.
    bool String(const RelString& field) {
        const char* text;
        // The length is not known yet, so the target is placed with a count of zero, which costs
        // nothing. The bytes are spent below once the NUL is found.
        if (!Target(field, 0, 1, &text))
            return false;
        if (!field)
            return true;
        const uint64_t left = m_size - (reinterpret_cast<uintptr_t>(text) - m_begin);
        // The search stops at the end of the range or of the budget, whichever is nearer, so many
        // names sharing one long text cannot multiply the work. A text starting right at the end
        // has nothing to scan and fails.
        const uint64_t scan = left < m_budget ? left : m_budget;
        const void* end = scan ? std::memchr(text, 0, size_t(scan)) : nullptr;
        if (!end)
            return Spend(0, false);
        // The NUL is paid for as well: a three-letter name costs 4 bytes.
        return Spend(uint64_t(static_cast<const char*>(end) - text) + 1, true);
    }

    // A pointer to extended data of unknown size: one byte in the range.
    bool Bytes(const TRelPtr<uint8_t>& field) {
        const uint8_t* target;
        return Target(field, field ? 1 : 0, 1, &target);
    }

private:
    // Overspending empties the budget, so every later visit of one byte or more fails too. With a
    // 100-byte range the budget is 800, so the whole range can be visited eight times and a ninth
    // visit fails.
    bool Spend(uint64_t bytes, bool ok) {
        if (bytes > m_budget) {
            m_budget = 0;
            return false;
        }
        m_budget -= bytes;
        return ok;
    }

    uintptr_t m_begin;
    uint64_t m_size;
    uint64_t m_budget;
};

// A count of zero passes without touching `values`, so the null pointer of an empty array is
// acceptable.
bool FloatsAreFinite(const float* values, uint64_t count) {
    for (uint64_t i = 0; i < count; ++i) {
        if (!std::isfinite(KitLoadAt(values, i)))
            return false;
    }
    return true;
}

// Tests the four rotation components only; the other parts of the transform are not looked at.
bool OrientationIsFinite(const Transform* transform) {
    const Quat q = KitLoad<Quat>(reinterpret_cast<const uint8_t*>(transform) +
                                 offsetof(Transform, Orientation));
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

// A curve of `dimension` (or, when `maxDimension` is set, 1 to it) whose
// times are finite and non-decreasing; orientations must be finite.
bool CheckCurve(CRangeCheck& range, const Curve& curve, int32_t dimension, int32_t maxDimension) {
    const float* times;
    if (!range.Array(curve.Times, MAX_COUNT, &times))
        return false;
    const uint64_t keys = curve.Times.Count();
    const int32_t d = curve.Dimension;
    // With `maxDimension` zero the dimension must match exactly, as for transform tracks.
    // Otherwise it may be anything from 1 to the maximum, and `dimension` is ignored.
    const bool dimensionFits = maxDimension ? d >= 1 && d <= maxDimension : d == dimension;
    // A curve without keys may also have dimension 0, so a zero-filled record passes. Its values
    // pointer is not examined.
    if (!keys)
        return dimensionFits || d == 0;
    const float* values;
    // The dimension is tested first, so a negative one never reaches the multiplication. Three
    // keys of dimension 3 need 9 floats, or 36 bytes.
    if (!dimensionFits || !range.Target(curve.Values, keys * uint64_t(d), sizeof(float), &values))
        return false;
    // Starting at minus infinity lets any finite first time pass. Equal neighbours are allowed;
    // only a step back fails. NaN compares false with everything, so it needs the separate
    // finiteness test.
    float last = -INFINITY;
    for (uint64_t i = 0; i < keys; ++i) {
        const float t = KitLoadAt(times, i);
        if (!std::isfinite(t) || t < last)
            return false;
        last = t;
    }
    // Only a curve that must have dimension 4 is an orientation. A vector track that happens to
    // have 4 components skips this test.
    return d != 4 || maxDimension || FloatsAreFinite(values, keys * 4);
}

// Both arrays are proven to lie in the range before the loops read a record from them. The
// dimensions asked for are 3 for position, 4 for orientation and 9 for scale and shear.
bool CheckTrackGroup(CRangeCheck& range, const TrackGroup& group) {
    const TransformTrack* tracks;
    const VectorTrack* vectors;
    if (!range.String(group.Name) || !range.Array(group.TransformTracks, MAX_COUNT, &tracks) ||
        !range.Array(group.VectorTracks, MAX_COUNT, &vectors))
        return false;
    for (uint32_t i = 0; i < group.TransformTracks.Count(); ++i) {
        const TransformTrack& track = tracks[i];
        if (!range.String(track.Name) || !CheckCurve(range, track.Position, 3, 0) ||
            !CheckCurve(range, track.Orientation, 4, 0) || !CheckCurve(range, track.ScaleShear, 9, 0))
            return false;
    }
    for (uint32_t i = 0; i < group.VectorTracks.Count(); ++i) {
        if (!range.String(vectors[i].Name) ||
            !CheckCurve(range, vectors[i].ValueCurve, 0, VECTOR_TRACK_MAX_DIMENSION))
            return false;
    }
    return true;
}

// The fields both animation layouts share.
template <class T>
bool CheckAnimationRoot(CRangeCheck& range, const T& animation) {
    const TRelPtr<TrackGroup>* groups;
    if (!range.String(animation.Name) || !std::isfinite(animation.Duration) ||
        !std::isfinite(animation.TimeStep) || !std::isfinite(animation.Oversampling) ||
        !range.Array(animation.TrackGroups, MAX_COUNT, &groups))
        return false;
    for (uint32_t i = 0; i < animation.TrackGroups.Count(); ++i) {
        const TrackGroup* group;
        // A null reference is accepted and skipped. A group referenced twice is checked and paid
        // for twice, which is where the budget limits the work.
        if (!range.Record(groups[i], &group) || (group && !CheckTrackGroup(range, *group)))
            return false;
    }
    return true;
}

// Gives a typed view only if the whole root record fits, and null otherwise, so callers must test
// the result before reading a field.
template <class T>
const T* Root(CRangeCheck& range, const void* bytes, size_t size) {
    return bytes && size >= sizeof(T) && range.Holds(bytes, sizeof(T)) ? static_cast<const T*>(bytes)
                                                                        : nullptr;
}

bool CheckVertexData(CRangeCheck& range, const VertexData& data) {
    const RelString* names;
    const uint8_t* vertices;
    // A size of zero is valid only with no vertices. The product is taken in 64 bits: 100 vertices
    // of 32 bytes need 3200 bytes.
    if (!range.Array(data.ComponentNames, MESH_MAX_VERTEX_COMPONENTS, &names) ||
        data.VertexSize > MESH_MAX_VERTEX_SIZE || (data.VertexCount && !data.VertexSize) ||
        !range.Target(data.Vertices, uint64_t(data.VertexCount) * data.VertexSize, 1, &vertices))
        return false;
    for (uint32_t i = 0; i < data.ComponentNames.Count(); ++i) {
        if (!range.String(names[i]))
            return false;
    }
    return true;
}

bool CheckMeshRecord(CRangeCheck& range, const Mesh& mesh) {
    const MorphTarget* morphs;
    const uint16_t* indices;
    const MaterialBinding* materials;
    const BoneBinding* bones;
    if (!range.String(mesh.Name) || !CheckVertexData(range, mesh.PrimaryVertices) ||
        !range.Array(mesh.MorphTargets, MAX_COUNT, &morphs) ||
        !range.Array(mesh.Indices, MAX_COUNT, &indices) ||
        !range.Array(mesh.MaterialBindings, MAX_COUNT, &materials) ||
        !range.Array(mesh.BoneBindings, MAX_COUNT, &bones))
        return false;
    for (uint32_t i = 0; i < mesh.MorphTargets.Count(); ++i) {
        if (!range.String(morphs[i].ScalarName) || !CheckVertexData(range, morphs[i].Vertices))
            return false;
    }
    for (uint32_t i = 0; i < mesh.Indices.Count(); ++i) {
        // Each index must name an existing primary vertex. With 3 vertices 0 to 2 pass, and with
        // none any index fails.
        if (KitLoadAt(indices, i) >= mesh.PrimaryVertices.VertexCount)
            return false;
    }
    for (uint32_t i = 0; i < mesh.MaterialBindings.Count(); ++i) {
        if (!range.String(materials[i].MaterialName))
            return false;
    }
    for (uint32_t i = 0; i < mesh.BoneBindings.Count(); ++i) {
        if (!range.String(bones[i].BoneName))
            return false;
    }
    return true;
}

bool CheckSkeletonRecord(CRangeCheck& range, const Skeleton& skeleton) {
    const Bone* bones;
    if (!range.String(skeleton.Name) || !range.Array(skeleton.Bones, SKELETON_MAX_BONES, &bones) ||
        !range.Bytes(skeleton.ExtendedDataType) || !range.Bytes(skeleton.ExtendedDataObject))
        return false;
    for (uint32_t i = 0; i < skeleton.Bones.Count(); ++i) {
        const Bone& bone = bones[i];
        const int32_t parent = bone.ParentIndex;
        // A parent must come before its child, so one forward pass can resolve the hierarchy and
        // no cycle can form. Bone 3 may have parent 0, 1, 2 or NO_PARENT, and bone 0 can only be a
        // root. The sign is tested before the unsigned comparison.
        if (!range.String(bone.Name) || (parent != NO_PARENT && (parent < 0 || uint32_t(parent) >= i)) ||
            !OrientationIsFinite(&bone.LocalTransform) || !range.Bytes(bone.ExtendedDataType) ||
            !range.Bytes(bone.ExtendedDataObject))
            return false;
    }
    return true;
}

}  // namespace

bool CheckAnimation(const void* bytes, size_t size) {
    CRangeCheck range(bytes, size);
    const auto* animation = Root<Animation>(range, bytes, size);
    // The root must be proven before the loop count is read, so the order of these operands
    // matters.
    return animation && animation->DefaultLoopCount >= 0 && CheckAnimationRoot(range, *animation);
}

// Runs the same checks as for the current layout, except for the loop count. ConvertOlderAnimation
// follows the offsets without testing them, so this check belongs before it.
bool CheckOlderAnimation(const void* bytes, size_t size) {
    CRangeCheck range(bytes, size);
    const auto* animation = Root<OlderAnimation>(range, bytes, size);
    return animation && CheckAnimationRoot(range, *animation);
}

bool CheckTrackMask(const void* bytes, size_t size) {
    CRangeCheck range(bytes, size);
    const auto* mask = Root<TrackMask>(range, bytes, size);
    const float* weights;
    // The weights must be finite but may have any sign or size.
    return mask && std::isfinite(mask->DefaultWeight) &&
           range.Array(mask->BoneWeights, TRACK_MASK_MAX_BONES, &weights) &&
           FloatsAreFinite(weights, mask->BoneWeights.Count());
}

bool CheckMirrorSpec(const void* bytes, size_t size, int32_t boneCount) {
    CRangeCheck range(bytes, size);
    const auto* spec = Root<MirrorSpec>(range, bytes, size);
    // The spec must be made for exactly the caller's number of bones. The limits on that number
    // come before it is converted to unsigned.
    if (!spec || spec->BoneCount != boneCount || boneCount < 0 || boneCount > MIRROR_MAX_BONES)
        return false;
    const uint64_t count = uint64_t(boneCount);
    // Both tables are placed by offsets from the start of the spec, not from a field. With 10
    // bones and an index table at 16, the table ends at 16 + 20 = 36, which must not exceed the
    // size. Flags take one byte per bone.
    if (uint64_t(spec->MirrorBonesOffset) + count * sizeof(uint16_t) > size ||
        uint64_t(spec->FlagsOffset) + count > size)
        return false;
    const auto* indices = static_cast<const uint8_t*>(bytes) + spec->MirrorBonesOffset;
    for (uint64_t i = 0; i < count; ++i) {
        // Each entry is itself a bone index, so it must be below the count; a bone may name
        // itself.
        if (KitLoad<uint16_t>(indices + i * sizeof(uint16_t)) >= count)
            return false;
    }
    return true;
}

bool CheckMesh(const void* bytes, size_t size) {
    CRangeCheck range(bytes, size);
    const auto* mesh = Root<Mesh>(range, bytes, size);
    return mesh && CheckMeshRecord(range, *mesh);
}

// The record may lie anywhere in the range, so it is held by its address before its fields are
// read.
bool CheckSkeleton(const Skeleton* skeleton, const void* rangeBegin, size_t rangeSize) {
    CRangeCheck range(rangeBegin, rangeSize);
    return skeleton && range.Holds(skeleton, sizeof(Skeleton)) &&
           CheckSkeletonRecord(range, *skeleton);
}

bool CheckModel(const Model* model, const void* rangeBegin, size_t rangeSize) {
    // One checker serves the skeleton and all meshes, so they draw on a single budget.
    CRangeCheck range(rangeBegin, rangeSize);
    const Skeleton* skeleton;
    const MeshBinding* bindings;
    if (!model || !range.Holds(model, sizeof(Model)) || !range.String(model->Name) ||
        !range.Record(model->Skeleton, &skeleton) ||
        (skeleton && !CheckSkeletonRecord(range, *skeleton)) ||
        !OrientationIsFinite(&model->InitialPlacement) ||
        !range.Array(model->MeshBindings, MAX_COUNT, &bindings) ||
        !range.Bytes(model->ExtendedDataType) || !range.Bytes(model->ExtendedDataObject))
        return false;
    for (uint32_t i = 0; i < model->MeshBindings.Count(); ++i) {
        const uint8_t* mesh;
        // The field is typed as bytes, so the size of a mesh is passed explicitly; the default
        // would prove a single byte only.
        if (!range.Record(bindings[i].Mesh, &mesh, sizeof(Mesh)) ||
            (mesh && !CheckMeshRecord(range, *reinterpret_cast<const Mesh*>(mesh))))
            return false;
    }
    return true;
}

// Only a cast: nothing is tested or copied. Run CheckAnimation on the bytes first, and keep them
// alive as long as the result is used.
const Animation* AnimationFromBlob(const void* bytes) {
    return static_cast<const Animation*>(bytes);
}

const TrackMask* TrackMaskFromBlob(const void* bytes) {
    return static_cast<const TrackMask*>(bytes);
}

// The same kind of view as above; CheckMirrorSpec also needs the bone count, which this cast
// cannot verify.
const MirrorSpec* MirrorSpecFromBlob(const void* bytes) {
    return static_cast<const MirrorSpec*>(bytes);
}

const Mesh* MeshFromBlob(const void* bytes) {
    return static_cast<const Mesh*>(bytes);
}

}  // namespace Granny
