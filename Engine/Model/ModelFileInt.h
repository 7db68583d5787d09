#pragma once
// What the model file's own sources share: memory categories, the display
// name of log lines, the load checks of file data and the placeholder.

#include "Engine/Model/ModelFile.h"
#include "Engine/ModelFileFormat/ModelFileFormat.h"

#include <cstdint>

namespace NModel {

enum : unsigned {
    MODEL_MEM_CATEGORY_PROGRAMMER = 52,  // "Model-Programmer"
    MODEL_MEM_CATEGORY_ANIM_IMPORT = 97,  // "Anim Import Models"
    // Offsets from a file's models category.
    MODEL_MEM_CATEGORY_TEX_OFFSET = 2,
    MODEL_MEM_CATEGORY_PACKFILE_OFFSET = 3,
    MODEL_FILE_HEAP_BLOCK_BYTES = 16u << 10,
    MODEL_FILE_ARRAY_GROW = 64,
    MODEL_MATERIAL_SORT_COUNT = 17,
    // Dynasets of model meshes are counted in "Gr".
    MODEL_DYNASET_MEM_CATEGORY = 33,
};

// One renderer material of a material record, with one reference for the
// caller: textures in textureCategory, 2-D ones in textureArena, the default
// texture where the record names no file (files and preloads make theirs so).
CIGrMaterial* ModelFileCreateMaterial(const ModelMaterialData& materialData, unsigned textureCategory,
                                      unsigned textureArena);

// A file name as log lines show it ("%#08x" for an archive file id).
class CModelFileDisplayName {
public:
    explicit CModelFileDisplayName(const char16_t* name);
    ~CModelFileDisplayName();
    CModelFileDisplayName(const CModelFileDisplayName&) = delete;
    CModelFileDisplayName& operator=(const CModelFileDisplayName&) = delete;

    const char16_t* Text() const { return m_text; }

private:
    char16_t* m_text;
};

// A file name of a record copied to aligned memory: strings in records lie
// at any address. Null for a null field.
class CModelRecordName {
public:
    explicit CModelRecordName(const NPackFile::TPackPtr<const char16_t>& field);
    CModelRecordName(const CModelRecordName&) = delete;
    CModelRecordName& operator=(const CModelRecordName&) = delete;

    const char16_t* Text() const { return m_text.Count() ? m_text.Ptr() : nullptr; }

private:
    TFArray<char16_t> m_text;
};

// The chunk roots of one file as the load checks see them: writable, since
// they lie in the file's own copy of the image.
// A size of 0 stands for records the program built (nothing to check them
// against).
struct ModelFileChunkRoots {
    ModelFileData* data = nullptr;
    uint32_t dataSize = 0;
    ModelFileGeometry* geometry = nullptr;
    uint32_t geometrySize = 0;
    ModelFileSkeleton* skeleton = nullptr;
    const uint8_t* skeletonBytes = nullptr;  // the SKEL chunk's image
    uint32_t skeletonSize = 0;
    ModelFileAnimation* animation = nullptr;
    uint32_t animationSize = 0;
    ModelFileTool* tool = nullptr;
    uint32_t toolSize = 0;
};

// Indices and codes of the records, checked once at load and repaired in
// place: an item naming an element that does not exist is dropped from its
// list, a code past its table becomes 0, a material index past the smallest
// permutation becomes -1, each with an Error line. Answers the repairs made;
// *intact (when given) is false when a repair broke a chunk whose records
// overlap, which then no longer holds them: the file must not be used.
uint32_t ModelFileCheckRecords(const char16_t* name, const ModelFileChunkRoots& chunks,
                               bool* intact = nullptr);
// The bone index of every mesh bone binding below boneCount (0 otherwise), in
// the GEOM chunk of the given size (0: built by the program).
uint32_t ModelFileCheckMeshBones(const char16_t* name, ModelFileGeometry* geometry, uint32_t bytes,
                                 uint32_t boneCount, bool* intact = nullptr);

// The animation kit's data in the chunks: false, after one Error line, when
// any blob or the skeleton fails its check. boneCount is the skeleton's (0
// without one).
bool ModelFileCheckKitData(const char16_t* name, const ModelFileChunkRoots& chunks);
// The bone count of skeleton data (0 without a skeleton).
uint32_t ModelFileSkeletonBoneCount(const ModelSkeletonData* skeletonData);
// The kit skeleton of skeleton data, or null.
const Granny::Skeleton* ModelFileKitSkeleton(const ModelSkeletonData* skeletonData);
// The skeleton's mirror spec (checked at load), or null.
const Granny::MirrorSpec* ModelFileKitMirrorSpec(const ModelSkeletonData* skeletonData);

// The bones whose rest matrices are not valid, reported once per run
// (s_reportedBadBones).
void ModelFileCheckBones(const CModelFile* file);

// Placeholder records: a 30-unit cube with a one-bone skeleton named "Load
// Failure", laid out in one block of heap so that every offset reaches.
struct ModelFilePlaceholder {
    ModelFileData* data;
    ModelFileAnimation* animation;
    ModelFileTool* tool;
    ModelFileSkeleton* skeleton;
    ModelFileGeometry* geometry;
};
bool ModelFileBuildPlaceholder(CTempHeap* heap, ModelFilePlaceholder* out);

// The override of an animation record bound by SetAnimOverrideTarget.
const Granny::Animation* ModelAnimOverrideFind(const ModelAnimationData* animationData);
void ModelAnimOverrideSet(const ModelAnimationData* animationData, const Granny::Animation* anim);
void ModelAnimOverrideRemove(const ModelAnimationData* animationData);

// The kit animation of a blob field, or null when it is empty.
const Granny::Animation* ModelFileBlobAnimation(const PackGrannyAnimationType& blob);

}  // namespace NModel
