// Converters of the "SKEL" and "GEOM" chunks: bone symmetries become a kit
// mirror spec; mesh bone names become bone tokens and skeleton indexes.

#include "Engine/Model/ModelGranny.h"
#include "Engine/ModelFileFormat/ModelFileConvertCommon.h"
#include "Engine/ModelFileFormat/ModelFileConverters.h"

#include "Core/Collections/Dictionary.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"
#include "Kits/Anim/Anim.h"
#include "Services/Packfile/PackRecordHeap.h"

#include <algorithm>
#include <iterator>

using NPackFile::CRecordHeap;

namespace {

// The mirror spec blob of the skeleton, each bone mirrored by the bone that
// its name's partner names (after the last ':'), in the heap; null when the
// kit cannot lay one out for the skeleton.
uint8_t* ModelFileConvertMirrorSpec(CRecordHeap* heap, const ModelGrannySkeleton* skeleton,
                                    const CModelFileRecord& skeletonData, uint32_t* bytes) {
    const uint32_t boneCount = ModelFileBoneCount(skeleton);
    const size_t size = Granny::GetMirrorSpecSize(int32_t(std::min<uint32_t>(boneCount, INT32_MAX)));
    void* memory = boneCount <= uint32_t(Granny::MIRROR_MAX_BONES) ? heap->Alloc(unsigned(size)) : nullptr;
    Granny::MirrorSpec* spec =
        memory ? Granny::NewMirrorSpecInPlace(int32_t(boneCount), Granny::MIRROR_AXIS_X, memory, size) : nullptr;
    ASSERTMSG(spec, "Model mirror spec does not fit the skeleton");
    if (!spec)
        return nullptr;
    TDictionary<Token64, Token64> partners;
    for (uint32_t i = 0; i < skeletonData.Count("boneSymmetries"); ++i) {
        const CModelFileRecord symmetry = skeletonData.Element("boneSymmetries", i);
        const Token64 left = symmetry.Get<uint64_t>("boneLeft");
        const Token64 right = symmetry.Get<uint64_t>("boneRight");
        partners.Set(left, right);
        partners.Set(right, left);
    }
    Granny::SetMirrorBonesByName(spec, reinterpret_cast<const Granny::Skeleton*>(skeleton),
                                 ModelMirrorNameCallback, &partners);
    *bytes = uint32_t(size);
    return static_cast<uint8_t*>(memory);
}

// "SKEL" 1: a skeleton file's reference stays; an own skeleton's bone
// symmetries become its mirror spec.
void ModelFileConvertSkel1(void*, const void* oldData, void* newData, CRecordHeap* heap) {
    const ModelFileConvertRoots roots = ModelFileConvertViews(MODEL_FILE_CHUNK_SKEL, 1, oldData, newData);
    if (!roots.oldRoot || !roots.newRoot)
        return;
    if (const char16_t* reference = roots.oldRoot.WideString("fileReference")) {
        roots.newRoot.SetString(heap, "fileReference", reference);
        roots.newRoot.SetPointer("skeletonData", CModelFileRecord());
        return;
    }
    const CModelFileRecord oldSkeletonData = roots.oldRoot.Pointer("skeletonData");
    const CModelFileRecord skeleton = oldSkeletonData.Pointer("grannyModel").Pointer("Skeleton");
    ASSERTMSG(skeleton, "srcSkelData && srcSkelData->grannyModel && srcSkelData->grannyModel->Skeleton");
    const CModelFileRecord newSkeletonData = roots.newRoot.Pointer("skeletonData");
    ASSERTMSG(newSkeletonData, "destSkel->skeletonData");
    if (!skeleton || !newSkeletonData || !oldSkeletonData.Count("boneSymmetries"))
        return;
    uint32_t bytes = 0;
    const auto* kitSkeleton = reinterpret_cast<const ModelGrannySkeleton*>(skeleton.Address());
    if (uint8_t* blob = ModelFileConvertMirrorSpec(heap, kitSkeleton, oldSkeletonData, &bytes))
        newSkeletonData.Inline("mirrorSpec").SetArray("mirrorSpec", bytes, blob);
}

// "GEOM" 1: each mesh's bone names become bone tokens (after the last ':')
// and the geometry's skeleton indexes, of the first bone of each name.
void ModelFileConvertGeom1(void* context, const void* oldData, void* newData, CRecordHeap* heap) {
    const ModelFileConvertRoots roots = ModelFileConvertViews(MODEL_FILE_CHUNK_GEOM, 1, oldData, newData);
    const uint32_t count = std::min(roots.oldRoot.Count("meshes"), roots.newRoot.Count("meshes"));
    if (!count)
        return;
    const CModelFileSkeletonSource source(static_cast<IPackFile*>(context), MEM_ARENA_TEMP,
                                          MODEL_FILE_CONVERT_CATEGORY);
    const ModelGrannySkeleton* skeleton = source.Skeleton();
    for (uint32_t i = 0; i < count; ++i) {
        const CModelFileRecord oldMesh = roots.oldRoot.Element("meshes", i);
        const CModelFileRecord newMesh = roots.newRoot.Element("meshes", i);
        const uint32_t boneCount = oldMesh.Count("boneNames");
        if (!newMesh || !boneCount)
            continue;
        newMesh.NewArray(heap, "boneBindings", boneCount);
        const CModelFileRecord geometry = newMesh.Pointer("geometry");
        geometry.NewArray(heap, "transforms", boneCount);
        for (uint32_t j = 0; j < boneCount; ++j) {
            const char* name = oldMesh.String("boneNames", j);
            const int32_t bone = ModelFileFindBoneByName(skeleton, name);
            if (bone < 0)
                continue;
            newMesh.Set<uint64_t>("boneBindings", j, ModelFileBoneNameToken(name, true));
            geometry.Set<uint32_t>("transforms", j, uint32_t(bone));
        }
    }
}

}  // namespace

const ModelFileConverterRow ModelFileSkeletonConverters[] = {
    {MODEL_FILE_CHUNK_SKEL, 1, ModelFileConvertSkel1},
    {MODEL_FILE_CHUNK_GEOM, 1, ModelFileConvertGeom1},
};
const unsigned ModelFileSkeletonConverterCount = unsigned(std::size(ModelFileSkeletonConverters));
