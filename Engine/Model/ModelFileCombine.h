#pragma once
// The geometric work of a model-file merge: the meshes of one material group
// become merged meshes (each with its own bone bindings, at most 64 when made
// of several source meshes), then the seams between source meshes are welded so that
// vertices at one place share bone influences and normal, and the bindings no
// vertex uses are dropped.
//
// A merged mesh never passes 65,534 vertices or 65,534 indices in any list
// (16-bit indices): a batch closes before the mesh that would pass it, and a
// single source mesh past it is left out with an Error line.

#include "Engine/Model/ModelFileMerge.h"
#include "Engine/Model/ModelFileMergePool.h"
#include "Engine/ModelFileFormat/ModelFileFormat.h"
#include "Services/Packfile/PackRecordHeap.h"
#include "Services/Token/Token.h"

#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

// The most vertices, and indices per list, of one merged mesh.
inline constexpr uint32_t MODEL_FILE_MERGE_MAX_WORDS = 65534;
// The most bindings of a merged mesh made of several source meshes.
inline constexpr uint32_t MODEL_FILE_MERGE_MAX_BINDINGS = 64;

// One material group: its merged material index and its meshes in order.
struct ModelFileMergeGroup {
    uint32_t materialIndex = 0;
    std::vector<const ModelMeshData*> meshes;
};

// The meshes part of a merge: merged meshes in order of creation, and per
// combined source mesh (in combining order) its first vertex in its merged
// mesh and that merged mesh's index.
struct ModelFileMergeMeshes {
    NPackFile::CRecordHeap* heap = nullptr;
    std::vector<ModelMeshData*> mergedMeshes;
    std::vector<const ModelMeshData*> sourceMeshes;
    std::vector<uint16_t> sourceVertexBase;
    std::vector<uint32_t> sourceMergedMesh;
};

// A box that starts empty and grows by points.
struct ModelFileMergeBox {
    float max[3] = {-INFINITY, -INFINITY, -INFINITY};
    float min[3] = {INFINITY, INFINITY, INFINITY};

    void Add(const float point[3]);
    // Centre, half extent and the extent's length.
    GrBoundData Bound() const;
};

// The bindings of one batch in order of first appearance, with their boxes.
class CModelFileMergeBindings {
public:
    struct Record {
        uint32_t index;
        ModelFileMergeBox box;
        Token64 token;
    };

    CModelFileMergeBindings() = default;
    ~CModelFileMergeBindings() { Truncate(0); }
    CModelFileMergeBindings(const CModelFileMergeBindings&) = delete;
    CModelFileMergeBindings& operator=(const CModelFileMergeBindings&) = delete;

    uint32_t Count() const { return uint32_t(m_records.size()); }
    const Record& operator[](uint32_t i) const { return *m_records[i]; }
    // The index of token; -1 when the list does not hold it.
    int32_t Find(Token64 token) const;
    // A new record for token boxed by bound.
    void Add(Token64 token, const GrBoundData& bound);
    // Takes the records from count on out again.
    void Truncate(uint32_t count);

private:
    // Records and table nodes come from the merge's spare pools.
    std::vector<Record*> m_records;
    std::unordered_map<Token64, uint32_t, std::hash<Token64>, std::equal_to<Token64>,
                       TModelFileMergePoolAllocator<std::pair<const Token64, uint32_t>>>
        m_indexOf;
};

// Splits one material group into batches and combines each.
void ModelFileMergeBatchGroup(ModelFileMergeMeshes* state, const ModelFileMergeGroup& group,
                              uint32_t options);
// Builds one merged mesh of meshes[0..count) and appends it to the state;
// nothing for a batch past the limits (an Error line).
void ModelFileMergeCombine(ModelFileMergeMeshes* state, const ModelFileMergeGroup& group,
                           uint32_t options, const ModelMeshData* const* meshes, uint32_t count,
                           const CModelFileMergeBindings& bindings);
// Welds all merged meshes and compacts their bindings.
void ModelFileMergeWeldSeams(ModelFileMergeMeshes* state);
// Makes four weight bytes sum to 255; a zero sum gives (255, 0, 0, 0).
void ModelFileNormalizeWeights(uint8_t weights[4]);
