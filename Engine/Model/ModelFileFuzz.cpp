// The model file reader over an arbitrary image: pack image, filters, load
// check, kit checks, then what the file's users read, and the merge of its
// records with cloths turned into meshes. Whatever the image, nothing
// faults, and what the checks promise holds: meshes have geometry, vertex
// bytes hold their vertices, indices name vertices, mesh bones name bones,
// checked kit data can be played, and a mesh made of a cloth holds the
// cloth's positions.

#include "Core/Platform/Common/Error.h"
#include "Engine/Gr/GrFvf.h"
#include "Engine/Model/ModelFile.h"
#include "Engine/Model/ModelFileClothToMesh.h"
#include "Engine/Model/ModelFileInt.h"
#include "Engine/Model/ModelFileManager.h"
#include "Engine/Model/ModelFileMerge.h"
#include "Engine/ModelFileFormat/ModelFileWrite.h"
#include "Kits/Anim/Anim.h"
#include "Services/Asset/Asset.h"

#include <cstdlib>
#include <cstring>

using namespace NModel;

namespace {

void ModelFileFuzzIgnoreAssert(const char*, const char*, unsigned) {}

bool ModelFileFuzzNoAsset(const char16_t*, uint32_t*) {
    return false;
}

void ModelFileFuzzNoLoad(const char16_t*, uint32_t, void*, ILoadNotify*, ILoadHandle** handle) {
    if (handle)
        *handle = nullptr;
}

void ModelFileFuzzCheck(bool holds) {
    if (!holds)
        abort();
}

// The merge's records, freed after each input.
NPackFile::CRecordHeap* s_mergeHeap = nullptr;

// Frames and sides a cloth's material may ask for.
constexpr uint32_t kModelFileFuzzClothMaterials[] = {
    0,
    MODEL_CLOTH_MESH_MATERIAL_NORMALS,
    MODEL_CLOTH_MESH_MATERIAL_TANGENTS,
    MODEL_CLOTH_MESH_MATERIAL_NORMALS | MODEL_CLOTH_MESH_MATERIAL_TWO_SIDED | MODEL_CLOTH_MESH_MATERIAL_TANGENTS,
};

// What the check promises of a mesh: geometry, vertex bytes that hold its
// vertices, indices that name them, bones inside the skeleton (boneCount 0:
// not checked).
void ModelFileFuzzMeshRecords(const ModelMeshData* mesh, uint32_t boneCount) {
    ModelFileFuzzCheck(mesh && mesh->geometry);
    const ModelMeshGeometry& geometry = *mesh->geometry.Get();
    const uint32_t vertexCount = geometry.verts.vertexCount;
    ModelFileFuzzCheck(uint64_t(vertexCount) * GrFvfVertexSize(geometry.verts.mesh.fvf) <=
                       geometry.verts.mesh.vertices.Count());
    auto checkList = [&](const ModelMeshIndexData& list) {
        for (uint32_t i = 0; i < list.indices.Count(); ++i)
            ModelFileFuzzCheck(list.indices.Data()[i] < vertexCount);
    };
    checkList(geometry.indices);
    for (uint32_t i = 0; i < geometry.lods.Count(); ++i)
        checkList(geometry.lods.Data()[i]);
    for (uint32_t i = 0; i < mesh->morphTargets.Count(); ++i)
        for (uint32_t k = 0; k < mesh->morphTargets.Data()[i].positions.Count(); ++k)
            ModelFileFuzzCheck(mesh->morphTargets.Data()[i].positions.Data()[k].index < vertexCount);
    if (boneCount)
        for (uint32_t i = 0; i < geometry.transforms.Count(); ++i)
            ModelFileFuzzCheck(!geometry.transforms.Data()[i] || geometry.transforms.Data()[i] < boneCount);
}

void ModelFileFuzzMesh(const CModelFile* file, uint32_t meshIndex, uint32_t boneCount) {
    ModelFileFuzzMeshRecords(file->m_geomData->meshes.Data()[meshIndex].Get(), boneCount);
    ModelFileFuzzCheck(file->GetMeshIndexSetCount(meshIndex) >= 1);
}

// A mesh made of a cloth: sound records, and every vertex (the back copies
// too) at its cloth vertex's position, so that no value was written past
// its own vertex.
void ModelFileFuzzClothMesh(const ModelClothData& cloth, const ModelMeshData* mesh) {
    ModelFileFuzzMeshRecords(mesh, 0);
    const ModelMeshVertexData& verts = mesh->geometry->verts;
    const uint32_t clothStride = GrFvfVertexSize(cloth.mesh.fvf);
    const uint32_t clothCount = clothStride ? cloth.mesh.vertices.Count() / clothStride : 0;
    const uint32_t stride = GrFvfVertexSize(verts.mesh.fvf);
    ModelFileFuzzCheck(clothCount && (verts.vertexCount == clothCount || verts.vertexCount == 2 * clothCount));
    for (uint32_t i = 0; i < verts.vertexCount; ++i)
        ModelFileFuzzCheck(!std::memcmp(verts.mesh.vertices.Data() + size_t(i) * stride,
                                        cloth.mesh.vertices.Data() + size_t(i % clothCount) * clothStride,
                                        3 * sizeof(float)));
}

// Each cloth of the file into a mesh under every choice of its material.
void ModelFileFuzzClothsToMeshes(const ModelFileData& data) {
    for (uint32_t c = 0; c < data.clothData.Count(); ++c) {
        const ModelClothData& cloth = data.clothData.Data()[c];
        for (const uint32_t flags : kModelFileFuzzClothMaterials) {
            auto* material = ModelFileNew<ModelMaterialData>(s_mergeHeap);
            if (!material)
                return;
            material->materialFlags = flags;
            if (const ModelMeshData* mesh = ModelFileMergeClothToMesh(s_mergeHeap, cloth, nullptr, material))
                ModelFileFuzzClothMesh(cloth, mesh);
        }
    }
}

// The file merged with itself, cloths that qualify turned into meshes.
void ModelFileFuzzMerge(const CModelFile* file) {
    if (!file->m_data)
        return;
    s_mergeHeap->FreeAll();
    const ModelFileData* data[] = {file->m_data, file->m_data};
    const ModelFileGeometry* geometry[] = {file->m_geomData, file->m_geomData};
    ModelFileMergeSettings settings;
    settings.options = MERGE_OPTION_CLOTH_TO_MESH;
    ModelFileData* merged = nullptr;
    ModelFileGeometry* mergedGeometry = nullptr;
    ModelFileMergeModelData(s_mergeHeap, {2, data, geometry}, file->m_skeletonData, settings, &merged,
                            &mergedGeometry);
    for (uint32_t i = 0; mergedGeometry && i < mergedGeometry->meshes.Count(); ++i)
        ModelFileFuzzMeshRecords(mergedGeometry->meshes.Data()[i].Get(), 0);
    ModelFileFuzzClothsToMeshes(*file->m_data);
    s_mergeHeap->FreeAll();
}

// Plays every key of the animation's curves.
void ModelFileFuzzAnimation(const Granny::Animation* animation) {
    if (!animation)
        return;
    float values[Granny::VECTOR_TRACK_MAX_DIMENSION];
    for (uint32_t g = 0; g < animation->TrackGroups.Count(); ++g) {
        const Granny::TrackGroup* group = animation->TrackGroups.Data()[g].Get();
        for (uint32_t t = 0; group && t < group->TransformTracks.Count(); ++t) {
            const Granny::TransformTrack& track = group->TransformTracks.Data()[t];
            for (const Granny::Curve* curve : {&track.Position, &track.Orientation, &track.ScaleShear})
                Granny::EvaluateCurve(*curve, animation->Duration * 0.5f, values);
        }
    }
}

void ModelFileFuzzRead(const CModelFile* file) {
    const Granny::Skeleton* skeleton = ModelFileKitSkeleton(file->m_skeletonData);
    const uint32_t boneCount = ModelFileSkeletonBoneCount(file->m_skeletonData);
    if (skeleton && boneCount) {
        Granny::WorldPose* pose = Granny::NewWorldPose(int32_t(boneCount));
        Granny::BuildRestWorldPose(skeleton, 0, int32_t(boneCount), nullptr, pose);
        Granny::FreeWorldPose(pose);
    }
    for (uint32_t i = 0; file->m_geomData && i < file->m_geomData->meshes.Count(); ++i)
        ModelFileFuzzMesh(file, i, file->m_skeletonModelFile ? 0 : boneCount);
    file->HasAllLodIndices();
    for (uint32_t i = 0; file->m_animBank && i < file->m_animBank->animations.Count(); ++i)
        ModelFileFuzzAnimation(ModelUtilGetGrannyAnim(file->m_animBank->animations.Data()[i].Get()));
    ModelFileFuzzMerge(file);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ErrorSetAssertRecorder(ModelFileFuzzIgnoreAssert);
    AssetSetBackend(ModelFileFuzzNoAsset, ModelFileFuzzNoLoad, nullptr, nullptr);
    ModelFileSetCaching(false);
    s_mergeHeap = new NPackFile::CRecordHeap();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!size || size > (64u << 20))
        return 0;
    auto* file = new (MEM_ARENA_DEFAULT) CModelFile(u"Models/Fuzz.modl", data, uint32_t(size), 93, MEM_ARENA_DEFAULT);
    file->AddRef();
    ModelFileFuzzRead(file);
    file->Release();
    return 0;
}
