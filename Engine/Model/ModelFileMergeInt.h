#pragma once
// The state of one record merge, shared by its steps (ModelFileMerge.cpp and
// ModelFileMergeEffects.cpp). Lives for one call.

#include "Engine/Model/ModelFileCombine.h"
#include "Engine/Model/ModelFileMerge.h"
#include "Engine/ModelFileFormat/ModelFileWrite.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

// Texts copied once into the heap: equal texts (ASCII case ignored) share
// the first copy.
class CModelFileMergeStrings {
public:
    explicit CModelFileMergeStrings(NPackFile::CRecordHeap* heap) : m_heap(heap) {}

    // The shared copy of text; null for null.
    const char16_t* Intern(const char16_t* text);
    const char* Intern(const char* text);

private:
    NPackFile::CRecordHeap* m_heap;
    std::unordered_map<std::u16string, const char16_t*> m_wide;
    std::unordered_map<std::string, const char*> m_narrow;
};

// Sets a text field to the shared copy of text.
template <class C>
void ModelFileMergeSetText(CModelFileMergeStrings* strings, NPackFile::TPackPtr<const C>* field, const C* text) {
    field->Set(strings->Intern(text));
}

// A copy of a stored array that the field of a copied record designates
// (none for an array without data).
template <class T>
T* ModelFileMergeCopyList(NPackFile::CRecordHeap* heap, NPackFile::TPackArray<T>* field,
                          const NPackFile::TPackArray<T>& source) {
    return ModelFileCopyArray(heap, field, source.Data(), source.Data() ? source.Count() : 0);
}

struct ModelFileMergeCachedMaterial {
    uint32_t hash = 0;
    std::vector<uint8_t> key;  // the hashed bytes, which decide
    ModelMaterialData* copy = nullptr;
};

struct ModelFileMergeState {
    ModelFileMergeState(NPackFile::CRecordHeap* recordHeap, const ModelFileMergeSources& mergeSources,
                        const ModelSkeletonData* mergedSkeleton, const ModelFileMergeSettings& mergeSettings)
        : heap(recordHeap), sources(mergeSources), skeleton(mergedSkeleton), settings(mergeSettings),
          strings(recordHeap) {
        meshes.heap = recordHeap;
    }

    // The merged material index of a source's material index; none for -1
    // and for an index past its selected permutation's materials.
    uint32_t Remap(uint32_t source, uint32_t materialIndex) const {
        const std::vector<uint32_t>& entries = remap[source];
        return materialIndex < entries.size() ? entries[materialIndex] : MODEL_FILE_MERGE_NO_MATERIAL;
    }

    NPackFile::CRecordHeap* heap;
    const ModelFileMergeSources& sources;
    const ModelSkeletonData* skeleton;
    const ModelFileMergeSettings& settings;
    CModelFileMergeStrings strings;
    std::vector<const ModelPermutationData*> permutations;  // per source, null for none
    std::vector<ModelFileMergeCachedMaterial> materialCache;
    std::vector<std::vector<uint32_t>> remap;  // per source
    std::vector<ModelFileMergeGroup> groups;
    std::vector<uint32_t> groupOfMaterial;  // per merged material, its group or none
    struct PendingCloth {
        uint32_t source;
        uint32_t cloth;
    };
    std::vector<PendingCloth> pendingCloths;
    ModelFileMergeMeshes meshes;
    std::vector<uint16_t> obstacleBase;     // per source
    std::vector<uint32_t> obstacleCount;    // per source, its obstacles in the merged list
};

// The merged material index of a material of a source's selected
// permutation: an equal one already met (same hash and same hashed bytes),
// else a new copy appended to the cache.
uint32_t ModelFileMergeMaterial(ModelFileMergeState* state, const ModelMaterialData& material);

// The effect steps, in their order; each fills its fields of target.
void ModelFileMergeObstacles(ModelFileMergeState* state, ModelFileData* target);
void ModelFileMergeActionOffsets(ModelFileMergeState* state, ModelFileData* target);
void ModelFileMergeBoneOffsets(ModelFileMergeState* state, ModelFileData* target);
void ModelFileMergePendingCloths(ModelFileMergeState* state, ModelFileData* target);
void ModelFileMergeClouds(ModelFileMergeState* state, ModelFileData* target);
