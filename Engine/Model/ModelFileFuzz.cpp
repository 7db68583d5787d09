// The model file reader over an arbitrary image: pack image, filters, load
// check, kit checks, then what the file's users read. Whatever the image,
// nothing faults, and what the checks promise holds: meshes have geometry,
// vertex bytes hold their vertices, indices name vertices, mesh bones name
// bones, and checked kit data can be played.

#include "Core/Platform/Common/Error.h"
#include "Engine/Gr/GrFvf.h"
#include "Engine/Model/ModelFile.h"
#include "Engine/Model/ModelFileInt.h"
#include "Engine/Model/ModelFileManager.h"
#include "Kits/Anim/Anim.h"
#include "Services/Asset/Asset.h"

#include <cstdlib>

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

void ModelFileFuzzMesh(const CModelFile* file, uint32_t meshIndex, uint32_t boneCount) {
    const ModelMeshData* mesh = file->m_geomData->meshes.Data()[meshIndex].Get();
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
    ModelFileFuzzCheck(file->GetMeshIndexSetCount(meshIndex) >= 1);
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
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ErrorSetAssertRecorder(ModelFileFuzzIgnoreAssert);
    AssetSetBackend(ModelFileFuzzNoAsset, ModelFileFuzzNoLoad, nullptr, nullptr);
    ModelFileSetCaching(false);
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
