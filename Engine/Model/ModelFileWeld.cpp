/*
 * Welds the seam vertices of merged skinned meshes and then trims each merged mesh's bone
 * bindings. ModelFileMergeWeldSeams drives it: seam vertices of the source meshes go into a
 * spatial map, and the first vertex at a place passes its packed normal and bone influences to
 * those that join it later. Positions are read from the source meshes, while writes go to the
 * merged meshes through sourceMergedMesh and sourceVertexBase, so merging has to be finished
 * first. Compaction runs last because welding changes the weights and relies on the old binding
 * indices.
 */
#include "Core/Basics/MathRound.h"
#include "Engine/Gr/GrFvf.h"
#include "Engine/Model/ModelFileCombine.h"
#include "Engine/Model/ModelFileCombineInt.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// Has to stay a power of two: Key masks with this value minus one, and the probe key - 1 at key 0
// wraps to 0xFFFFFFFF, which modulo 4096 is bucket 4095, the neighbour on the other side.
constexpr uint32_t MODEL_WELD_BUCKETS = 4096;
// Squared, so vertices weld up to 0.01 apart.
constexpr float MODEL_WELD_DISTANCE_SQUARED = 0.0001f;

using CWeldPoint = std::array<float, 3>;

// (vertex in its source mesh, source mesh in combining order)
using CWeldVertex = std::pair<uint32_t, uint32_t>;

// The position and own vertex come from the first vertex added at the place and stay fixed; others
// keeps the later ones in the order they were added.
struct ModelWeldEntry {
    CWeldPoint position;
    CWeldVertex own;
    std::vector<CWeldVertex> others;
};

// Seam vertices at one place, found through a hash of their rounded
// coordinate sum probed in three neighbouring buckets.
class CModelWeldMap {
public:
    void Add(const CWeldPoint& position, CWeldVertex vertex) {
        const uint32_t key = Key(position);
        // Points 0.01 apart differ in coordinate sum by at most 0.0173, which Key scales to 0.87,
        // so below Key's range limit their rounded values differ by one at most and three buckets
        // are enough.
        for (uint32_t probe : {key, key - 1, key + 1}) {
            for (uint32_t entry : m_buckets[probe % MODEL_WELD_BUCKETS]) {
                // The distance is taken to the entry's first vertex, so places do not creep along
                // a chain: of points added at 0, 0.008 and 0.016 on one axis, the second joins the
                // first and the third starts its own entry.
                if (Near(m_entries[entry].position, position)) {
                    m_entries[entry].others.push_back(vertex);
                    return;
                }
            }
        }
        m_buckets[key].push_back(uint32_t(m_entries.size()));
        m_entries.push_back({position, vertex, {}});
    }
    const std::vector<ModelWeldEntry>& Entries() const { return m_entries; }

private:
    static uint32_t Key(const CWeldPoint& p) {
        // Example: (1, 2, 0.5) sums to 3.5 and scales to bucket 175; a sum of -0.02 rounds to -1,
        // which the mask turns into bucket 4095.
        const float scaled = (p[0] + p[1] + p[2]) * 50;
        // Far or non-finite positions share bucket 0 rather than overflow the rounding.
        if (!(std::fabs(scaled) < float(0x1FFFFF)))
            return 0;
        return uint32_t(int32_t(MathRoundFloat(scaled))) & (MODEL_WELD_BUCKETS - 1);
    }
    static bool Near(const CWeldPoint& a, const CWeldPoint& b) {
        float distance = 0;
        for (unsigned i = 0; i < 3; ++i)
            distance += (a[i] - b[i]) * (a[i] - b[i]);
        // A NaN coordinate makes this comparison false, so such a vertex joins no other and gets
        // an entry of its own.
        return distance <= MODEL_WELD_DISTANCE_SQUARED;
    }

    std::vector<std::vector<uint32_t>> m_buckets = std::vector<std::vector<uint32_t>>(MODEL_WELD_BUCKETS);
    std::vector<ModelWeldEntry> m_entries;
};

// Source meshes are walked in combining order, so at each place the vertex of the earliest one
// becomes the giver.
void ModelWeldCollectSeams(const ModelFileMergeMeshes& state, CModelWeldMap* map) {
    for (uint32_t s = 0; s < state.sourceMeshes.size(); ++s) {
        const ModelMeshData& mesh = *state.sourceMeshes[s];
        const uint32_t fvf = ModelCombineFvf(mesh);
        if (!(fvf & GR_FVF_POSITION))
            continue;
        const uint32_t stride = GrFvfVertexSize(fvf);
        const uint32_t vertexCount = mesh.geometry.Get()->verts.vertexCount;
        const uint8_t* seams = reinterpret_cast<const uint8_t*>(mesh.seamVertIndices.Data());
        for (uint32_t i = 0; i < mesh.seamVertIndices.Count(); ++i) {
            const uint32_t v = Granny::KitLoad<uint32_t>(seams + 4 * i);
            // A seam index beyond the vertex buffer is skipped instead of read.
            if (v >= vertexCount)
                continue;
            const uint8_t* vertex = ModelCombineVertices(mesh) + uint64_t(v) * stride;
            map->Add(Granny::KitLoad<CWeldPoint>(vertex), {v, s});
        }
    }
}

// Per bone token, the merged meshes binding it and at which index.
// Its nodes come from the merge's spare pools.
using CWeldBindingTable =
    std::unordered_map<Token64, std::vector<std::pair<uint32_t, uint32_t>>, std::hash<Token64>, std::equal_to<Token64>,
                       TModelFileMergePoolAllocator<std::pair<const Token64, std::vector<std::pair<uint32_t, uint32_t>>>>>;

// The stored indices are those before compaction, so the table is stale as soon as
// ModelWeldCompact has run on a mesh.
CWeldBindingTable ModelWeldBindingTable(const ModelFileMergeMeshes& state) {
    CWeldBindingTable table;
    for (uint32_t m = 0; m < state.mergedMeshes.size(); ++m)
        for (uint32_t j = 0; j < state.mergedMeshes[m]->boneBindings.Count(); ++j)
            table[ModelCombineToken(*state.mergedMeshes[m], j)].push_back({m, j});
    return table;
}

// A vertex of a merged mesh, by its source mesh.
struct ModelWeldVertex {
    const ModelMeshData* mesh;
    uint32_t meshIndex;
    uint8_t* bytes;
};

ModelWeldVertex ModelWeldMergedVertex(const ModelFileMergeMeshes& state, CWeldVertex vertex) {
    // A source mesh's vertices lie in one run of its merged mesh: with base 100, source vertex 7
    // is merged vertex 107.
    const uint32_t m = state.sourceMergedMesh[vertex.second];
    const ModelMeshData* mesh = state.mergedMeshes[m];
    const uint64_t at = uint64_t(state.sourceVertexBase[vertex.second]) + vertex.first;
    return {mesh, m, ModelCombineVertices(*mesh) + at * GrFvfVertexSize(ModelCombineFvf(*mesh))};
}

// X takes R's packed normal and R's influences on the bones X's mesh binds.
void ModelWeldVertexTo(const ModelWeldVertex& r, const ModelWeldVertex& x, const CWeldBindingTable& table) {
    const uint32_t rFvf = ModelCombineFvf(*r.mesh);
    const uint32_t xFvf = ModelCombineFvf(*x.mesh);
    if (rFvf & xFvf & GR_FVF_TANGENT_FRAME)
        std::memcpy(x.bytes + GrFvfGetFieldOffset(xFvf, GR_FVF_TANGENT_FRAME),
                    r.bytes + GrFvfGetFieldOffset(rFvf, GR_FVF_TANGENT_FRAME), 4);
    const ModelCombineBoneFields rFields(rFvf);
    const ModelCombineBoneFields xFields(xFvf);
    // Influences are matched by slot, not by bone. Where X's mesh does not bind R's bone, X keeps
    // its own index and weight in that slot, so the mixed weights may no longer sum to 255 and are
    // normalised after the loop.
    for (unsigned k = 0; k < 4; ++k) {
        const uint8_t bone = r.bytes[rFields.group + k];
        if (bone >= r.mesh->boneBindings.Count())
            continue;
        const auto bound = table.find(ModelCombineToken(*r.mesh, bone));
        if (bound == table.end())
            continue;
        for (const auto& [mesh, index] : bound->second) {
            // A vertex stores a bone index in one byte, so a binding above 255 cannot be written.
            if (mesh != x.meshIndex || index > 255)
                continue;
            x.bytes[xFields.group + k] = uint8_t(index);
            if (rFields.hasWeights && xFields.hasWeights)
                x.bytes[xFields.weights + k] = r.bytes[rFields.weights + k];
        }
    }
    if (xFields.hasWeights)
        ModelFileNormalizeWeights(x.bytes + xFields.weights);
}

void ModelWeldEntries(const ModelFileMergeMeshes& state, const CModelWeldMap& map,
                      const CWeldBindingTable& table) {
    for (const ModelWeldEntry& entry : map.Entries()) {
        const ModelWeldVertex r = ModelWeldMergedVertex(state, entry.own);
        // Without bone indices R has no influences to pass on, and the whole place is left as it
        // is, normals included.
        if (!(ModelCombineFvf(*r.mesh) & GR_FVF_GROUP))
            continue;
        for (const CWeldVertex& other : entry.others) {
            const ModelWeldVertex x = ModelWeldMergedVertex(state, other);
            if (ModelCombineFvf(*x.mesh) & GR_FVF_GROUP)
                ModelWeldVertexTo(r, x, table);
        }
    }
}

// Drops the bindings no vertex weighs and renumbers the bone indices; the
// bounds of those kept become the boxes of their vertices.
void ModelWeldCompact(ModelMeshData* mesh) {
    const uint32_t fvf = ModelCombineFvf(*mesh);
    if (!(fvf & GR_FVF_GROUP))
        return;
    const ModelCombineBoneFields fields(fvf);
    const uint32_t vertexCount = mesh->geometry.Get()->verts.vertexCount;
    uint8_t* vertices = ModelCombineVertices(*mesh);
    std::array<uint32_t, 256> used{};
    std::array<ModelFileMergeBox, 256> boxes{};
    for (uint32_t v = 0; v < vertexCount; ++v) {
        const uint8_t* vertex = vertices + uint64_t(v) * fields.stride;
        const CWeldPoint position = Granny::KitLoad<CWeldPoint>(vertex);
        for (unsigned k = 0; k < 4; ++k) {
            // A slot of weight zero is no use of its bone; a mesh without weights counts all four
            // slots.
            if (fields.hasWeights && !vertex[fields.weights + k])
                continue;
            ++used[vertex[fields.group + k]];
            if (fvf & GR_FVF_POSITION)
                boxes[vertex[fields.group + k]].Add(position.data());
        }
    }
    const uint32_t bindingCount = std::min(mesh->boneBindings.Count(), mesh->bounds.Count());
    uint8_t* tokens = reinterpret_cast<uint8_t*>(mesh->boneBindings.Data());
    uint8_t* bounds = reinterpret_cast<uint8_t*>(mesh->bounds.Data());
    std::array<uint8_t, 256> remap{};
    uint32_t kept = 0;
    // Vertex bone indices are bytes, so no vertex can name a binding from 256 on; those go when
    // the counts are set to kept.
    for (uint32_t i = 0; i < std::min(bindingCount, 256u); ++i) {
        remap[i] = uint8_t(kept);
        if (!used[i])
            continue;
        // Since kept never exceeds i, moving entries down in ascending order does not overwrite
        // one still to be read.
        std::memmove(tokens + kept * sizeof(Token64), tokens + i * sizeof(Token64), sizeof(Token64));
        Granny::KitStore(bounds + kept * sizeof(GrBoundData), boxes[i].Bound());
        ++kept;
    }
    mesh->boneBindings.SetCount(kept);
    mesh->bounds.SetCount(kept);
    // The vertices still hold the old indices, hence the test against the old bindingCount. With
    // bindings 0 and 2 of three in use, remap is 0, 1, 1 and index 2 becomes 1.
    for (uint32_t v = 0; v < vertexCount; ++v) {
        uint8_t* group = vertices + uint64_t(v) * fields.stride + fields.group;
        for (unsigned k = 0; k < 4; ++k)
            group[k] = group[k] < bindingCount ? remap[group[k]] : 0;
    }
}

}  // namespace

// Scales the four weights in place to a sum of exactly 255; four zeros become full weight on slot
// 0.
void ModelFileNormalizeWeights(uint8_t weights[4]) {
    const uint32_t sum = uint32_t(weights[0]) + weights[1] + weights[2] + weights[3];
    if (sum == 255)
        return;
    if (sum == 0) {
        weights[0] = 255;
        return;
    }
    const float scale = 255.0f / float(sum);
    int32_t newSum = 0;
    for (unsigned k = 0; k < 4; ++k) {
        weights[k] = uint8_t(std::clamp(std::lround(float(weights[k]) * scale), 0l, 255l));
        newSum += weights[k];
    }
    // Each of the four roundings is off by at most a half, so the difference lies between -2 and
    // 2.
    const int32_t difference = 255 - newSum;
    for (unsigned k = 0; k < 4 && difference; ++k) {
        const int32_t moved = weights[k] + difference;
        // Empty slots are passed over, because a remainder put there would add an influence of
        // whatever bone the slot names.
        if (weights[k] && moved >= 0 && moved <= 255) {
            weights[k] = uint8_t(moved);
            return;
        }
    }
}

void ModelFileMergeWeldSeams(ModelFileMergeMeshes* state) {
    CModelWeldMap map;
    ModelWeldCollectSeams(*state, &map);
    // The weights written here decide which bindings count as used, so this has to come before the
    // compaction loop.
    ModelWeldEntries(*state, map, ModelWeldBindingTable(*state));
    for (ModelMeshData* mesh : state->mergedMeshes)
        ModelWeldCompact(mesh);
}
