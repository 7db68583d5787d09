// Geosets and dynasets of a model file's meshes.

#include "Engine/Gr/AppDynaset/GrAppDynaset.h"
#include "Engine/Gr/GrGeo.h"
#include "Engine/Model/ModelFile.h"
#include "Engine/Model/ModelFileInt.h"

namespace NModel {

namespace {

// The geometry of a mesh; null (after the assertion) past the meshes. The
// load check leaves no mesh without geometry.
const ModelMeshGeometry* MeshGeometry(const ModelFileGeometry* geomData, uint32_t meshIndex) {
    // A null geomData counts as zero meshes, so it fails the range check below like an index that
    // is too large and needs no test of its own.
    const uint32_t meshCount = geomData ? geomData->meshes.Count() : 0;
    ASSERTMSG(meshIndex < meshCount, "submodelIndex < m_geomData->meshCount");
    if (meshIndex >= meshCount)
        return nullptr;
    const ModelMeshData* mesh = geomData->meshes.Data()[meshIndex].Get();
    return mesh ? mesh->geometry.Get() : nullptr;
}

// The index list of a geoset kind, or null when the mesh has none.
const ModelMeshIndexData* KindIndices(const ModelMeshGeometry& geometry, unsigned kind) {
    // The full kind is taken out first because the rest index lods at kind - 1. With one entry in
    // lods, kind 1 gives lods[0] and kind 2 gives null.
    if (kind == MODEL_FILE_GEOSET_FULL)
        return &geometry.indices;
    return kind <= geometry.lods.Count() ? &geometry.lods.Data()[kind - 1] : nullptr;
}

// Treats a missing level and a level with an empty index list alike, so callers need one test for
// both.
bool KindHasIndices(const ModelMeshGeometry& geometry, unsigned kind) {
    const ModelMeshIndexData* indices = KindIndices(geometry, kind);
    return indices && indices->indices.Count();
}

}  // namespace

// Makes a new geoset on each call and bypasses m_geosets. CreateGeosets uses it both to fill that
// cache and to build geosets that are not shared.
CIGrGeoset* CModelFile::CreateGeoset(uint32_t meshIndex, unsigned kind) const {
    const ModelMeshGeometry* geometry = MeshGeometry(m_geomData, meshIndex);
    const ModelMeshIndexData* indices = geometry ? KindIndices(*geometry, kind) : nullptr;
    if (!indices)
        return nullptr;
    const ModelMeshVertexData& verts = geometry->verts;
    return GrGeoCreateExternal(verts.vertexCount, verts.mesh.fvf, verts.mesh.vertices.Data(),
                               indices->indices.Count(), indices->indices.Data(), geometry->transforms.Count(),
                               geometry->transforms.Data());
}

CIGrGeoset* CModelFile::CreateGeosets(uint32_t meshIndex, const Granny::Skeleton* skeleton,
                                      CIGrGeoset** outLod1, CIGrGeoset** outLod2) {
    ASSERTMSG(m_skeletonData, "m_skeletonData");
    // The outputs are cleared before the first return, so a caller finds null in them whichever
    // way the call ends.
    if (outLod1)
        *outLod1 = nullptr;
    if (outLod2)
        *outLod2 = nullptr;
    const ModelMeshGeometry* geometry = MeshGeometry(m_geomData, meshIndex);
    if (!geometry)
        return nullptr;
    // Indexed by kind. The full slot stays null because the full geoset is the return value.
    CIGrGeoset** outputs[MODEL_FILE_GEOSET_KINDS] = {nullptr, outLod1, outLod2};
    // Sharing needs the very skeleton object of this file; the pointers are compared, not the
    // contents. A null skeleton also takes the unshared path.
    if (!skeleton || skeleton != ModelFileKitSkeleton(m_skeletonData)) {
        // Another skeleton: new geosets that the caller owns.
        for (unsigned kind = MODEL_FILE_GEOSET_LOD1; kind < MODEL_FILE_GEOSET_KINDS; ++kind)
            if (outputs[kind])
                *outputs[kind] = CreateGeoset(meshIndex, kind);
        return CreateGeoset(meshIndex, MODEL_FILE_GEOSET_FULL);
    }
    CIGrGeoset* result = nullptr;
    for (unsigned kind = MODEL_FILE_GEOSET_FULL; kind < MODEL_FILE_GEOSET_KINDS; ++kind) {
        // The full kind is handled whatever its index count. A level is skipped when the caller
        // passed no output for it or it has no indices, which leaves the output null.
        if (kind != MODEL_FILE_GEOSET_FULL && (!outputs[kind] || !KindHasIndices(*geometry, kind)))
            continue;
        TFArray<CIGrGeoset*>& cache = m_geosets[kind];
        // Grows the cache up to this mesh: with meshIndex 3 and one entry present, three nulls are
        // added. A null slot means not created yet, so a creation that returned null is tried
        // again on the next call.
        while (cache.Count() <= meshIndex)
            cache.Add(nullptr);
        if (!cache[meshIndex])
            cache[meshIndex] = CreateGeoset(meshIndex, kind);
        CIGrGeoset* geoset = cache[meshIndex];
        // The cache keeps its own reference and the caller gets another, so a caller's release
        // does not take the geoset from the cache.
        if (geoset)
            geoset->IncRef();
        if (kind == MODEL_FILE_GEOSET_FULL)
            result = geoset;
        else
            *outputs[kind] = geoset;
    }
    return result;
}

// Writes *outVertexFormat only when the mesh has geometry, so the caller must look at it only
// after a non-null result. The pointer itself must not be null.
CIGrAppDynaset* CModelFile::CreateDynaset(uint32_t meshIndex, uint32_t* outVertexFormat) {
    const ModelMeshGeometry* geometry = MeshGeometry(m_geomData, meshIndex);
    if (!geometry)
        return nullptr;
    *outVertexFormat = geometry->verts.mesh.fvf;
    // The transform count serves as both the group count and the length of the transform list,
    // which keeps one group to one transform.
    const uint32_t groupCount = geometry->transforms.Count();
    return GrAppDynasetCreateGroups(geometry->verts.mesh.fvf, groupCount, nullptr, groupCount,
                                    geometry->transforms.Data(), MODEL_DYNASET_MEM_CATEGORY);
}

// Counts the full set as one without looking at its indices, then adds each level that has some.
// Levels with 300 and 0 indices give 1 + 1 + 0 = 2.
uint32_t CModelFile::GetMeshIndexSetCount(uint32_t meshIndex) const {
    const ModelMeshGeometry* geometry = MeshGeometry(m_geomData, meshIndex);
    if (!geometry)
        return 0;
    uint32_t count = 1;
    for (uint32_t i = 0; i < geometry->lods.Count(); ++i)
        count += geometry->lods.Data()[i].indices.Count() ? 1 : 0;
    return count;
}

// True also for a file without meshes and for meshes without levels, since only a level that is
// present but empty makes it false.
bool CModelFile::HasAllLodIndices() const {
    const uint32_t meshCount = m_geomData ? m_geomData->meshes.Count() : 0;
    for (uint32_t meshIndex = 0; meshIndex < meshCount; ++meshIndex) {
        const ModelMeshGeometry* geometry = MeshGeometry(m_geomData, meshIndex);
        for (uint32_t i = 0; geometry && i < geometry->lods.Count(); ++i)
            if (!geometry->lods.Data()[i].indices.Count())
                return false;
    }
    return true;
}

}  // namespace NModel
