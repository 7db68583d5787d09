#pragma once
// Merging the records of several model files (a body and the pieces worn on
// it) into the records of one: materials shared, meshes of one material
// combined into few meshes, seams welded, cloths kept or turned into meshes,
// effects concatenated. Every output record is written into the caller's
// record heap and refers only to memory of that heap; the sources are only
// read. Merges may run on several threads at once: all state is local to a
// call except the spare pools (ModelFileMergePool.h).

#include "Engine/ModelFileFormat/ModelFileFormat.h"
#include "Services/Packfile/PackRecordHeap.h"
#include "Services/Token/Token.h"

#include <cstdint>
#include <vector>

// Merge options.
enum : uint32_t {
    MERGE_OPTION_BAKE_MORPHS = 0x1,   // morph weights applied, merged meshes carry no targets
    MERGE_OPTION_NO_UPCAST = 0x2,     // rigid meshes are never given bone data
    MERGE_OPTION_CLOTH_TO_MESH = 0x4, // cloths that qualify become skinned meshes
};

// The merged material index and remap entry of no material.
inline constexpr uint32_t MODEL_FILE_MERGE_NO_MATERIAL = 0xFFFFFFFFu;
// Materials hash from this seed.
inline constexpr uint32_t MODEL_FILE_MERGE_MATERIAL_SEED = 0x325D1EAE;
// File names hash their first this many characters.
inline constexpr uint32_t MODEL_FILE_MERGE_NAME_CHARS = 259;
// Fractions of the level-of-detail slots become distances radius / (f x this).
inline constexpr float MODEL_FILE_MERGE_LOD_SCALE = 0.767327f;
// Bone offsets that turn less or move less count for nothing.
inline constexpr float MODEL_FILE_MERGE_MIN_OFFSET_ANGLE = 0.001f;
inline constexpr float MODEL_FILE_MERGE_MIN_OFFSET_SQUARED = 1.0000001e-6f;
// The merged obstacle list is numbered with 16-bit bases.
inline constexpr uint32_t MODEL_FILE_MERGE_MAX_OBSTACLES = 0xFFFF;

#pragma pack(push, 1)
// One entry of the morph weight list (the merge's parameters).
struct ModelFileMergeMorphWeight {
    Token64 token;
    float weight;
    uint32_t unused;
};
#pragma pack(pop)
static_assert(sizeof(ModelFileMergeMorphWeight) == 16);

// The sources of a record merge, in order; data[i] and geometry[i] belong
// to one source.
struct ModelFileMergeSources {
    uint32_t count = 0;
    const ModelFileData* const* data = nullptr;
    const ModelFileGeometry* const* geometry = nullptr;
};

// The morph weights and the options of a merge.
struct ModelFileMergeSettings {
    uint32_t options = 0;
    uint32_t morphWeightCount = 0;
    const ModelFileMergeMorphWeight* morphWeights = nullptr;  // any alignment
    Token64 selection = 0;
};

// The bone constraints of all sources (null entries allowed), the first of
// each token kept; null when no source has one.
ModelSkeletonOverrides* ModelFileMergeOverrides(NPackFile::CRecordHeap* heap, uint32_t count,
                                                const ModelSkeletonOverrides* const* sources);

// The merged model record and geometry of the sources over the merged
// skeleton (null for none): both outputs set (null only when the heap is
// full).
void ModelFileMergeModelData(NPackFile::CRecordHeap* heap, const ModelFileMergeSources& sources,
                             const ModelSkeletonData* skeleton, const ModelFileMergeSettings& settings,
                             ModelFileData** outData, ModelFileGeometry** outGeometry);

// All sources' properties concatenated (null entries allowed).
ModelFileProperties* ModelFileMergeProperties(NPackFile::CRecordHeap* heap, uint32_t count,
                                              const ModelFileProperties* const* sources);

// The blit textures and material names of all sources concatenated, the
// union of their permutation tokens sorted (null entries skipped).
ModelFileTool* ModelFileMergeTool(NPackFile::CRecordHeap* heap, uint32_t count,
                                  const ModelFileTool* const* sources);

// The bytes a material is identified by: its lowered file name, flags and
// sort order, then each texture's lowered file name and its flags, token and
// blit id. Two materials are one when these bytes are equal.
void ModelFileMergeMaterialKey(const ModelMaterialData& material, std::vector<uint8_t>* key);
// The hash of those bytes.
uint32_t ModelFileMergeMaterialHash(const std::vector<uint8_t>& key);

// The permutation of a source for a selection token: the one with that
// token, else the first; null without permutations.
const ModelPermutationData* ModelFileMergeSelectPermutation(const ModelFileData& data, Token64 selection);
