// Morph targets: the deformation of morphable meshes into their dynamic
// vertex sets.

#include "Engine/Model/ModelMorph.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Perf.h"
#include "Engine/Gr/AppDynaset/GrAppDynaset.h"
#include "Engine/Gr/GrFvf.h"
#include "Engine/Model/ModelFile.h"
#include "Engine/Model/ModelGranny.h"
#include "Engine/Model/ModelInt.h"
#include "Engine/ModelFileFormat/ModelFileFormat.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace NModel {

namespace {

// All bits set, because 0 is itself a usable offset: a format may begin with the field that is
// asked for.
constexpr uint32_t MORPH_NO_FIELD = ~0u;
// Up to this many token weights, 256 bytes of floats, live on the stack; one more moves them to
// the heap.
constexpr uint32_t MORPH_LOCAL_WEIGHTS = 64;
// Compared with a length in MorphNormalized but with a squared length in MorphOffsetFrame, where
// it stands for a length of 0.001.
constexpr float MORPH_NORMALIZE_THRESHOLD = 0.000001f;

// Field offsets of a vertex format; MORPH_NO_FIELD where it has none.
struct SMorphLayout {
    uint32_t stride;
    uint32_t position;
    uint32_t normal;
    uint32_t frame;
};

// The format's bit is tested first, so the offset lookup runs only for a field that the format
// has.
uint32_t MorphFieldOffset(uint32_t fvf, uint32_t field) {
    return (fvf & field) ? GrFvfGetFieldOffset(fvf, field) : MORPH_NO_FIELD;
}

SMorphLayout MorphLayoutOf(uint32_t fvf) {
    return {GrFvfVertexSize(fvf), MorphFieldOffset(fvf, GR_FVF_POSITION), MorphFieldOffset(fvf, GR_FVF_NORMAL),
            MorphFieldOffset(fvf, GR_FVF_TANGENT_FRAME)};
}

// Copies the bytes out instead of casting the pointer, since a vertex field is only a byte address
// inside a strided buffer and its alignment is not known here.
Vec3 MorphLoad(const uint8_t* at) {
    Vec3 v;
    std::memcpy(&v, at, sizeof(v));
    return v;
}

void MorphStore(uint8_t* at, const Vec3& v) { std::memcpy(at, &v, sizeof(v)); }

Vec3 MorphAdd(const Vec3& a, const Vec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }

Vec3 MorphScaled(const Vec3& v, float s) { return {v.x * s, v.y * s, v.z * s}; }

Vec3 MorphCross(const Vec3& a, const Vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float MorphLengthSquared(const Vec3& v) { return v.x * v.x + v.y * v.y + v.z * v.z; }

// A vector shorter than the threshold comes back unchanged instead of being divided by almost
// zero, so the result isn't guaranteed to have unit length.
Vec3 MorphNormalized(const Vec3& v) {
    const float length = std::sqrt(MorphLengthSquared(v));
    return length < MORPH_NORMALIZE_THRESHOLD ? v : MorphScaled(v, 1.0f / length);
}

void MorphGrow(const Vec3& p, Vec3* min, Vec3* max) {
    *min = {std::min(min->x, p.x), std::min(min->y, p.y), std::min(min->z, p.z)};
    *max = {std::max(max->x, p.x), std::max(max->y, p.y), std::max(max->z, p.z)};
}

Vec3 MorphDelta(const ModelMeshMorphVert& vert) {
    const ModelMeshMorphVert copy = vert;
    return {copy.vector[0], copy.vector[1], copy.vector[2]};
}

uint8_t MorphPackComponent(float c) {
    // Clamped; a NaN packs as 0.
    const float packed = std::floor((c * 0.49999952f + 0.5f) * 256.0f);
    // The test is written as "greater than 0" because a NaN fails it and takes the 0 branch; it
    // must run before the cast, as converting a NaN or a negative value to uint8_t would not be
    // well defined.
    return packed > 0.0f ? uint8_t(std::min(packed, 255.0f)) : 0;
}

// Not the exact inverse of the packing: a component of 0 packs as 128 and comes back as 1/255,
// about 0.004. The mask lets callers pass a shifted word with higher bytes still in it.
float MorphUnpackComponent(uint32_t byte) { return float(byte & 0xFF) * 2.0f / 255.0f - 1.0f; }

// Turns the frame's normal by offset and rebuilds the tangent and the
// bitangent square to it.
void MorphOffsetFrame(uint8_t* frame, const Vec3& offset) {
    // An offset shorter than 0.001 leaves all three words bit for bit as they were, which also
    // spares them a lossy unpack and repack.
    if (MorphLengthSquared(offset) < MORPH_NORMALIZE_THRESHOLD)
        return;
    uint32_t words[3];
    std::memcpy(words, frame, sizeof(words));
    // The words hold normal, tangent and bitangent in that order. The sum is normalised before the
    // crosses, since they need a unit normal to give unit results.
    const Vec3 normal = MorphNormalized(MorphAdd(ModelMorphUnpackFrameVector(words[0]), offset));
    // The old tangent only supplies a direction here; the old bitangent word is not read. With
    // normal (0, 0, 1), tangent (1, 0, 0) and offset (1, 0, 0), the new normal is (0.707, 0,
    // 0.707) and this cross gives (0, 1, 0).
    const Vec3 bitangent = MorphNormalized(MorphCross(normal, ModelMorphUnpackFrameVector(words[1])));
    // Needs no normalising, as both factors are unit length and square to each other. In the
    // example above it gives (0.707, 0, -0.707).
    const Vec3 tangent = MorphCross(bitangent, normal);
    words[0] = ModelMorphPackFrameVector(normal);
    words[1] = ModelMorphPackFrameVector(tangent);
    words[2] = ModelMorphPackFrameVector(bitangent);
    std::memcpy(frame, words, sizeof(words));
}

// Tests only the destination's offsets, so the caller must have made sure that the source has the
// same fields. Bytes of other destination fields are not touched.
void MorphCopyBase(const uint8_t* source, const SMorphLayout& from, uint8_t* dest, const SMorphLayout& to,
                   uint32_t vertexCount) {
    for (uint32_t i = 0; i < vertexCount; ++i) {
        // Widened to size_t before the multiplication, so a large vertex buffer can't wrap a
        // 32-bit offset.
        const uint8_t* s = source + size_t(i) * from.stride;
        uint8_t* d = dest + size_t(i) * to.stride;
        std::memcpy(d + to.position, s + from.position, sizeof(Vec3));
        if (to.normal != MORPH_NO_FIELD)
            std::memcpy(d + to.normal, s + from.normal, sizeof(Vec3));
        if (to.frame != MORPH_NO_FIELD)
            std::memcpy(d + to.frame, s + from.frame, 3 * sizeof(uint32_t));
    }
}

// Calls apply(vertex, delta) for each delta of list on a vertex below the count.
template <class TApply>
void MorphForEachDelta(const NPackFile::TPackArray<ModelMeshMorphVert>& list, uint32_t vertexCount, TApply apply) {
    const ModelMeshMorphVert* verts = list.Data();
    for (uint32_t k = 0; k < list.Count(); ++k) {
        const uint32_t idx = verts[k].index;
        // The assert reports a bad index and the test after it still guards the write, so
        // execution that continues past the assert skips just that delta.
        ASSERTMSG(idx < vertexCount, "idx < vertexCount");
        if (idx < vertexCount)
            apply(idx, MorphDelta(verts[k]));
    }
}

// The mesh's base vertices when they fill its vertex count, else null.
const uint8_t* MorphBaseVertices(const ModelMeshGeometry& geometry) {
    const uint32_t count = geometry.verts.vertexCount;
    // The product is taken in 64 bits; in 32 bits a huge vertex count could wrap to a small size
    // and pass the comparison.
    const uint64_t bytes = uint64_t(count) * GrFvfVertexSize(geometry.verts.mesh.fvf);
    return geometry.verts.mesh.vertices.Count() >= bytes ? geometry.verts.mesh.vertices.Data() : nullptr;
}

// The mesh of a morphable submodel, with geometry whose vertices fill it.
const ModelMeshData* MorphSubmodelMesh(const ModelFileGeometry* geometry, const ModelSubmodelData& record,
                                       const char* assertText) {
    // Without geometry the count is 0, so every index fails the range check below and the result
    // is null.
    const uint32_t meshCount = geometry ? geometry->meshes.Count() : 0;
    ASSERTMSG(record.fileMeshIndex < meshCount, assertText);
    if (record.fileMeshIndex >= meshCount)
        return nullptr;
    const ModelMeshData* mesh = geometry->meshes.Data()[record.fileMeshIndex].Get();
    const ModelMeshGeometry* meshGeometry = mesh ? mesh->geometry.Get() : nullptr;
    // Callers rely on this check: a returned mesh has geometry, and its base vertices can be read
    // up to the vertex count.
    return meshGeometry && MorphBaseVertices(*meshGeometry) ? mesh : nullptr;
}

// A submodel's mesh index carries no file number, so it is resolved only when the model has
// exactly one geometry file.
const ModelFileGeometry* MorphSingleGeometry(const CModel* model) {
    return model->m_geomFiles.Count() == 1 ? model->m_geomFiles[0]->m_geomData : nullptr;
}

// Force overrides the level of detail but not the morph flag. A current level of 1 or more stops
// unforced deformation.
bool MorphDetailAllows(const CModel* model, bool force) {
    return (model->m_flags & MODEL_FLAG_HAS_MORPHS) &&
           (force || model->m_lod[CModel::MODEL_LOD_CURRENT] < 1.0f);
}

bool MorphIsMorphable(const ModelSubmodelData& record) {
    return record.dynaset && (record.flags & ModelSubmodelData::FLAG_DYNAMIC);
}

// Rewrites the submodel's vertex set from the mesh deformed by weights.
void MorphDeformSubmodel(const ModelSubmodelData& record, const ModelMeshData& mesh, const float* weights) {
    // The pointer is not tested, as MorphSubmodelMesh returns only meshes that have geometry.
    const ModelMeshGeometry& geometry = *mesh.geometry.Get();
    const uint32_t vertexCount = geometry.verts.vertexCount;
    void* dest = GrAppDynasetLockVertices(record.dynaset, vertexCount);
    // A failed lock leaves nothing to unlock, so the submodel is skipped.
    if (!dest)
        return;
    float bounds[6];
    std::memcpy(bounds, mesh.minBound, sizeof(float) * 3);
    std::memcpy(bounds + 3, mesh.maxBound, sizeof(float) * 3);
    // The box starts as the mesh's own bounds and can only grow, so vertices that no target moves
    // stay covered.
    Vec3 min{bounds[0], bounds[1], bounds[2]};
    Vec3 max{bounds[3], bounds[4], bounds[5]};
    // The vertices are rebuilt from the base on each call, so weights replace the previous
    // deformation and do not add up over frames.
    ModelMorphVertices(mesh.morphTargets.Count(), mesh.morphTargets.Data(), weights, MorphBaseVertices(geometry),
                       geometry.verts.mesh.fvf, dest, record.dynaset->GetFvf(), vertexCount, &min, &max);
    GrAppDynasetUnlockVertices(record.dynaset, {min.x, min.y, min.z, 0.0f}, {max.x, max.y, max.z, 0.0f});
}

// Room for the token weights of one mesh: on the stack up to 64 targets.
class CMorphTokenWeights {
public:
    // Exactly 64 targets still fit the local array; 65 allocate and log. The object is built per
    // submodel and call, so the log line repeats just as often.
    explicit CMorphTokenWeights(uint32_t count) {
        if (count > MORPH_LOCAL_WEIGHTS) {
            LogMsg(LOG_SEVERITY_PERF, "Model: Local array switched to heap memory");
            m_heap.resize(count);
        }
    }
    // An empty vector means the local array is in use. That array is not initialised, so the
    // caller has to write each weight before reading it.
    float* Data() { return m_heap.empty() ? m_local : m_heap.data(); }

private:
    float m_local[MORPH_LOCAL_WEIGHTS];
    std::vector<float> m_heap;
};

// The weight of the first list entry with token, else 0.
float MorphTokenWeight(const TFArray<ModelMorphWeight>& list, Token64 token) {
    for (uint32_t i = 0; i < list.Count(); ++i) {
        const ModelMorphWeight entry = list[i];
        if (entry.token == token)
            return entry.weight;
    }
    return 0.0f;
}

}  // namespace

// Bits 16 to 23 hold x, 8 to 15 y and 0 to 7 z; the top byte stays 0. For example (0, 0, 1)
// becomes 0x8080FF.
uint32_t ModelMorphPackFrameVector(const Vec3& v) {
    return uint32_t(MorphPackComponent(v.x)) << 16 | uint32_t(MorphPackComponent(v.y)) << 8 |
           MorphPackComponent(v.z);
}

// The top byte is ignored. Normalising corrects the length lost to 8-bit rounding: 0x00FF80
// unpacks to (-1, 1, 0.004), then becomes (-0.7071, 0.7071, 0.0028).
Vec3 ModelMorphUnpackFrameVector(uint32_t word) {
    return MorphNormalized({MorphUnpackComponent(word >> 16), MorphUnpackComponent(word >> 8),
                            MorphUnpackComponent(word)});
}

void ModelMorphVertices(uint32_t targetCount, const ModelMeshMorphTarget* targets, const float* weights,
                        const void* source, uint32_t sourceFvf, void* dest, uint32_t destFvf, uint32_t vertexCount,
                        Vec3* min, Vec3* max) {
    // Returns before the base copy, so without targets the destination keeps whatever it held.
    if (!targetCount)
        return;
    const SMorphLayout from = MorphLayoutOf(sourceFvf);
    const SMorphLayout to = MorphLayoutOf(destFvf);
    // The asserts demand equal offsets, while the test below only demands that both formats have
    // or lack the field; the copy uses separate offsets for each side.
    ASSERTMSG(from.normal == to.normal, "srcNormalOffset == normalOffset");
    ASSERTMSG(to.frame == from.frame, "frameOffset == srcFrameOffset");
    ASSERTMSG(to.normal == MORPH_NO_FIELD || to.frame == MORPH_NO_FIELD,
              "normalOffset == (unsigned)-1 || frameOffset == (unsigned)-1");
    const bool normalsMatch = (from.normal == MORPH_NO_FIELD) == (to.normal == MORPH_NO_FIELD);
    const bool framesMatch = (from.frame == MORPH_NO_FIELD) == (to.frame == MORPH_NO_FIELD);
    // Settled before the first write, so a mismatch leaves the destination and the bounds as they
    // were.
    if (from.position == MORPH_NO_FIELD || to.position == MORPH_NO_FIELD || !normalsMatch || !framesMatch)
        return;
    auto* out = static_cast<uint8_t*>(dest);
    // Must come before the targets: their deltas are added to what the destination holds, and the
    // copy clears the previous deformation even when all weights are skipped.
    MorphCopyBase(static_cast<const uint8_t*>(source), from, out, to, vertexCount);
    for (uint32_t i = 0; i < targetCount; ++i) {
        const float weight = weights[i];
        if (std::fabs(weight) < MODEL_MORPH_MIN_WEIGHT)
            continue;
        MorphForEachDelta(targets[i].positions, vertexCount, [&](uint32_t idx, const Vec3& delta) {
            uint8_t* at = out + size_t(idx) * to.stride + to.position;
            const Vec3 moved = MorphAdd(MorphLoad(at), MorphScaled(delta, weight));
            MorphStore(at, moved);
            // Grows after each target, so a vertex moved up by one target and back down by the
            // next still leaves its highest point in the box.
            MorphGrow(moved, min, max);
        });
        if (to.normal != MORPH_NO_FIELD) {
            MorphForEachDelta(targets[i].normals, vertexCount, [&](uint32_t idx, const Vec3& delta) {
                uint8_t* at = out + size_t(idx) * to.stride + to.normal;
                // The sum is not renormalised: (0, 1, 0) with delta (0, 0, 1) at weight 0.5 is
                // stored as (0, 1, 0.5).
                MorphStore(at, MorphAdd(MorphLoad(at), MorphScaled(delta, weight)));
            });
        } else if (to.frame != MORPH_NO_FIELD) {
            MorphForEachDelta(targets[i].normals, vertexCount, [&](uint32_t idx, const Vec3& delta) {
                // Frames take their offset from the normals list too. Each target unpacks,
                // normalises and repacks the frame, so the order of targets can affect the result
                // slightly, and the 0.001 cutoff applies to each weighted delta by itself.
                MorphOffsetFrame(out + size_t(idx) * to.stride + to.frame, MorphScaled(delta, weight));
            });
        }
    }
}

void ModelResetMorphDynasets(CModel* model) {
    CTelemetryZone zone("ResetMorphDynasets");
    if (!(model->m_flags & MODEL_FLAG_HAS_MORPHS))
        return;
    ASSERTMSG(model->m_geomFiles.Count() == 1, "m_geomFiles.Count() == 1");
    const ModelFileGeometry* geometry = MorphSingleGeometry(model);
    const uint32_t submodels = model->m_submodelData.Count();
    // Effect submodels sit at the end of the array and are left out. The min keeps the unsigned
    // subtraction from wrapping: 5 submodels with 2 effects give 3, and an effect count of 7 gives
    // 0.
    const uint32_t end = submodels - std::min(model->m_effectSubmodelCount, submodels);
    for (uint32_t s = 0; geometry && s < end; ++s) {
        const ModelSubmodelData& record = model->m_submodelData[s];
        const ModelMeshData* mesh =
            MorphSubmodelMesh(geometry, record, "m_submodelData[submodel].fileMeshIndex < geom->meshCount");
        // Only a vertex set is required here; unlike the apply functions, the reset does not test
        // the dynamic flag.
        if (!mesh || !record.dynaset)
            continue;
        const ModelMeshGeometry& meshGeometry = *mesh->geometry.Get();
        const uint32_t vertexCount = meshGeometry.verts.vertexCount;
        const uint32_t indexCount = meshGeometry.indices.indices.Count();
        const uint32_t fvf = record.dynaset->GetFvf();
        void* vertices = GrAppDynasetLockVertices(record.dynaset, vertexCount);
        // The two locks can fail separately, so each buffer is filled and unlocked only if its own
        // pointer is set.
        uint16_t* indices = GrAppDynasetLockIndices(record.dynaset, indexCount);
        // Stays a zero box when there are no vertices or the set's format has no position to
        // measure.
        Vec3 min{}, max{};
        if (vertices) {
            // Fills the whole vertex in the set's format. Later deformations rewrite only
            // positions and normals or frames, so the remaining fields depend on this conversion.
            ConvertFvf(vertices, fvf, MorphBaseVertices(meshGeometry), meshGeometry.verts.mesh.fvf, vertexCount);
            if (vertexCount && (fvf & GR_FVF_POSITION))
                ModelVertexBounds(vertices, vertexCount, fvf, &min, &max);
        }
        if (indices && indexCount)
            std::memcpy(indices, meshGeometry.indices.indices.Data(), sizeof(uint16_t) * indexCount);
        if (indices)
            GrAppDynasetUnlockIndices(record.dynaset);
        if (vertices)
            GrAppDynasetUnlockVertices(record.dynaset, {min.x, min.y, min.z, 0.0f}, {max.x, max.y, max.z, 0.0f});
    }
}

void ModelApplyMorphs(CModel* model, bool force) {
    // These weights come from animation, so a model without an animation layer set is left alone
    // even with force.
    if (!MorphDetailAllows(model, force) || !model->m_animLayerSet)
        return;
    const ModelFileGeometry* geometry = MorphSingleGeometry(model);
    for (uint32_t s = 0; geometry && s < model->m_submodelData.Count(); ++s) {
        ModelSubmodelData& record = model->m_submodelData[s];
        const bool changed = record.flags & ModelSubmodelData::FLAG_MORPH_WEIGHTS_CHANGED;
        if (!MorphIsMorphable(record) || !(changed || force))
            continue;
        // Cleared before the mesh and count checks, so a submodel that fails them is not tried
        // again until its weights change or force is used.
        record.flags &= ~ModelSubmodelData::FLAG_MORPH_WEIGHTS_CHANGED;
        const ModelMeshData* mesh = MorphSubmodelMesh(geometry, record, "submodel.fileMeshIndex < geomData->meshCount");
        // One weight is read per target, so a record with fewer weights than targets would be read
        // past its end.
        if (mesh && mesh->morphTargets.Count() == record.morphWeightCount)
            MorphDeformSubmodel(record, *mesh, record.morphWeights);
    }
}

void ModelApplyMorphsByToken(CModel* model, bool force) {
    // Force lifts only the detail limit here. Without the changed flag nothing is done even when
    // forced, unlike in ModelApplyMorphs. A call stopped by the detail limit leaves the flag set,
    // so the new weights are applied once detail allows it.
    if (!MorphDetailAllows(model, force) || !(model->m_flags & MODEL_FLAG_MORPH_WEIGHTS_CHANGED))
        return;
    const ModelFileGeometry* geometry = MorphSingleGeometry(model);
    if (!geometry)
        return;
    for (uint32_t s = 0; s < model->m_submodelData.Count(); ++s) {
        const ModelSubmodelData& record = model->m_submodelData[s];
        if (!MorphIsMorphable(record))
            continue;
        const ModelMeshData* mesh = MorphSubmodelMesh(geometry, record, "submodel.fileMeshIndex < geomData->meshCount");
        if (!mesh)
            continue;
        const uint32_t targetCount = mesh->morphTargets.Count();
        CMorphTokenWeights weights(targetCount);
        // Fills every slot in target order, which is the order ModelMorphVertices reads. List
        // entries whose token matches no target have no effect.
        for (uint32_t t = 0; t < targetCount; ++t)
            weights.Data()[t] = MorphTokenWeight(model->m_morphWeights, mesh->morphTargets.Data()[t].mesh);
        MorphDeformSubmodel(record, *mesh, weights.Data());
    }
    // The flag belongs to the whole model, so it is cleared only after the loop; clearing it does
    // not depend on whether any submodel could be deformed.
    model->m_flags &= ~MODEL_FLAG_MORPH_WEIGHTS_CHANGED;
}

}  // namespace NModel
