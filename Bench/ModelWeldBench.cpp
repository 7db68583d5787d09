// Seam welding of a merged 100,000-vertex character: 20 skinned tube
// pieces stacked into a figure 1.8 units tall, each piece's top ring the
// next piece's bottom ring (the same positions), all seam vertices. The
// pieces are combined into merged meshes (untimed); ours is the weld of
// those meshes (`ModelFileMergeWeldSeams`: the seam vertices' hash, the
// influences and normals shared, the bindings compacted), restored to the
// combined state before each run. The peer is meshoptimizer remapping the
// same 100,000 vertices by position (`meshopt_generateVertexRemap` over
// their positions, unindexed). The ratio is the peer's time over ours.

#include "Bench/BenchRatioReporter.h"
#include "Engine/Gr/GrFvf.h"
#include "Engine/Model/ModelFileCombine.h"
#include "Engine/Model/ModelFileCombineTestUtil.h"
#include "Engine/Model/ModelMorph.h"

#include <meshoptimizer.h>

#include <array>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr uint32_t kWeldPieces = 20;
constexpr uint32_t kWeldRings = 100;
constexpr uint32_t kWeldSegments = 50;
constexpr uint32_t kWeldPieceVertices = kWeldRings * kWeldSegments;
constexpr uint32_t kWeldVertices = kWeldPieces * kWeldPieceVertices;
// Pieces 0-9 are skin, 10-19 clothing: two material groups.
constexpr uint32_t kWeldGroupPieces = 10;
constexpr uint32_t kWeldBindingsPerPiece = 4;
constexpr float kWeldHeight = 1.8f;
constexpr uint32_t kWeldFvf =
    GR_FVF_POSITION | GR_FVF_WEIGHTS | GR_FVF_GROUP | GR_FVF_TANGENT_FRAME | 0x100;  // one UV set
constexpr Token64 kWeldFirstBone = 1000;

// The position of segment s of global ring g: the same for the ring a piece
// ends with and the next piece starts with.
std::array<float, 3> WeldBenchPosition(uint32_t g, uint32_t s) {
    const uint32_t lastRing = kWeldPieces * (kWeldRings - 1);
    const float height = kWeldHeight * float(g) / float(lastRing);
    // At least 0.12: neighbours on a ring stay farther apart than the weld's reach.
    const float radius = 0.16f + 0.04f * std::sin(float(g) * 0.03f);
    const float angle = 6.2831853f * float(s) / float(kWeldSegments);
    return {radius * std::cos(angle), height, radius * std::sin(angle)};
}

// Ring r of piece p: its bones (binding indices 0-3 of the piece, tokens
// 2p..2p+3) and weights. The body blends bindings 1 and 2 up the piece;
// the bottom ring weighs bindings 0 and 1, the top ring 2 and 3, so the two
// sides of a seam disagree until they are welded.
void WeldBenchInfluences(uint32_t r, uint8_t group[4], uint8_t weights[4]) {
    const uint8_t blend = uint8_t(std::lround(255.0f * float(r) / float(kWeldRings - 1)));
    const std::array<uint8_t, 4> bones = r == 0 ? std::array<uint8_t, 4>{0, 1, 0, 0}
                                         : r == kWeldRings - 1 ? std::array<uint8_t, 4>{2, 3, 0, 0}
                                                               : std::array<uint8_t, 4>{1, 2, 0, 0};
    const std::array<uint8_t, 4> amounts = r == 0 ? std::array<uint8_t, 4>{128, 127, 0, 0}
                                           : r == kWeldRings - 1 ? std::array<uint8_t, 4>{200, 55, 0, 0}
                                                                 : std::array<uint8_t, 4>{uint8_t(255 - blend), blend, 0, 0};
    std::memcpy(group, bones.data(), 4);
    std::memcpy(weights, amounts.data(), 4);
}

// The piece's triangles between neighbouring rings and its seam vertices
// (the bottom ring but on the first piece, the top ring but on the last).
SCombineTestMesh WeldBenchPieceDesc(uint32_t p) {
    SCombineTestMesh desc;
    desc.fvf = kWeldFvf;
    desc.vertexCount = kWeldPieceVertices;
    desc.bindings = CombineTestTokens(kWeldFirstBone + 2 * p, kWeldBindingsPerPiece);
    desc.indices.clear();
    for (uint32_t r = 0; r + 1 < kWeldRings; ++r) {
        for (uint32_t s = 0; s < kWeldSegments; ++s) {
            const uint32_t next = (s + 1) % kWeldSegments;
            const uint16_t a = uint16_t(r * kWeldSegments + s), b = uint16_t(r * kWeldSegments + next);
            const uint16_t c = uint16_t(a + kWeldSegments), d = uint16_t(b + kWeldSegments);
            desc.indices.insert(desc.indices.end(), {a, b, c, b, d, c});
        }
    }
    for (uint32_t s = 0; s < kWeldSegments; ++s) {
        if (p > 0)
            desc.seams.push_back(s);
        if (p + 1 < kWeldPieces)
            desc.seams.push_back((kWeldRings - 1) * kWeldSegments + s);
    }
    return desc;
}

// Fills the piece's vertices: positions, influences, a frame whose normal
// leans by the piece (so the seams' normals differ too) and the UVs.
void WeldBenchFillPiece(const ModelMeshData& mesh, uint32_t p) {
    for (uint32_t r = 0; r < kWeldRings; ++r) {
        for (uint32_t s = 0; s < kWeldSegments; ++s) {
            const uint32_t v = r * kWeldSegments + s;
            const std::array<float, 3> position = WeldBenchPosition(p * (kWeldRings - 1) + r, s);
            std::memcpy(CombineTestField(mesh, v, GR_FVF_POSITION), position.data(), sizeof(position));
            WeldBenchInfluences(r, CombineTestField(mesh, v, GR_FVF_GROUP), CombineTestField(mesh, v, GR_FVF_WEIGHTS));
            const float angle = 6.2831853f * float(s) / float(kWeldSegments);
            const float lean = 0.05f * float(p % 3);
            const uint32_t frame[3] = {
                NModel::ModelMorphPackFrameVector({std::cos(angle), lean, std::sin(angle)}),
                NModel::ModelMorphPackFrameVector({-std::sin(angle), 0, std::cos(angle)}),
                NModel::ModelMorphPackFrameVector({0, 1, 0})};
            std::memcpy(CombineTestField(mesh, v, GR_FVF_TANGENT_FRAME), frame, sizeof(frame));
            const float uv[2] = {float(s) / float(kWeldSegments), float(r) / float(kWeldRings - 1)};
            std::memcpy(CombineTestField(mesh, v, 0x100), uv, sizeof(uv));
        }
    }
}

// The bytes the weld rewrites in one merged mesh.
struct SWeldBenchSnapshot {
    ModelMeshData* mesh;
    std::vector<uint8_t> vertices;
    std::vector<uint8_t> tokens;
    std::vector<uint8_t> bounds;
    uint32_t bindingCount;
    uint32_t boundCount;
};

// The character's pieces combined, the merged meshes' combined state to
// restore before each weld, and the positions for the peer.
class CWeldBenchScene {
public:
    bool Create() {
        m_state.heap = &m_heap;
        for (uint32_t first = 0; first < kWeldPieces; first += kWeldGroupPieces) {
            ModelFileMergeGroup group;
            group.materialIndex = first / kWeldGroupPieces;
            for (uint32_t p = first; p < first + kWeldGroupPieces; ++p) {
                ModelMeshData* piece = CombineTestNewMesh(&m_heap, WeldBenchPieceDesc(p));
                if (!piece)
                    return false;
                WeldBenchFillPiece(*piece, p);
                group.meshes.push_back(piece);
            }
            ModelFileMergeBatchGroup(&m_state, group, 0);
        }
        if (m_state.sourceMeshes.size() != kWeldPieces)
            return false;
        uint32_t merged = 0;
        for (ModelMeshData* mesh : m_state.mergedMeshes) {
            const uint32_t count = mesh->geometry.Get()->verts.vertexCount;
            merged += count;
            m_snapshots.push_back(Snapshot(mesh));
            for (uint32_t v = 0; v < count; ++v) {
                float position[3];
                std::memcpy(position, CombineTestVertex(*mesh, v), sizeof(position));
                m_positions.insert(m_positions.end(), position, position + 3);
            }
        }
        m_remap.resize(merged);
        return merged == kWeldVertices && m_state.mergedMeshes.size() > 1;
    }

    void Restore() {
        for (const SWeldBenchSnapshot& saved : m_snapshots) {
            ModelMeshData& mesh = *saved.mesh;
            std::memcpy(mesh.geometry.Get()->verts.mesh.vertices.Data(), saved.vertices.data(), saved.vertices.size());
            mesh.boneBindings.SetCount(saved.bindingCount);
            mesh.bounds.SetCount(saved.boundCount);
            std::memcpy(mesh.boneBindings.Data(), saved.tokens.data(), saved.tokens.size());
            std::memcpy(mesh.bounds.Data(), saved.bounds.data(), saved.bounds.size());
        }
    }

    void Ours() { ModelFileMergeWeldSeams(&m_state); }

    size_t Peer() {
        const size_t unique = meshopt_generateVertexRemap(m_remap.data(), nullptr, kWeldVertices, m_positions.data(),
                                                          kWeldVertices, 3 * sizeof(float));
        benchmark::DoNotOptimize(m_remap.data());
        return unique;
    }

    // After a weld of ours and a remap of the peer's: both join every seam
    // vertex to its twin (the one in the piece below), ours with the twin's
    // bone tokens, weights and frame; the peer keeps every other vertex.
    const char* Check() {
        Restore();
        Ours();
        const size_t seamPairs = (kWeldPieces - 1) * kWeldSegments;
        if (Peer() != kWeldVertices - seamPairs)
            return "the remap did not join exactly the seam pairs";
        for (uint32_t p = 1; p < kWeldPieces; ++p) {
            for (uint32_t s = 0; s < kWeldSegments; ++s) {
                const uint32_t below = (kWeldRings - 1) * kWeldSegments + s;
                if (m_remap[Global(p, s)] != m_remap[Global(p - 1, below)])
                    return "the remap did not join a seam pair";
                if (Influences(p, s) != Influences(p - 1, below))
                    return "a seam vertex did not take its twin's influences and frame";
            }
        }
        return nullptr;
    }

private:
    static SWeldBenchSnapshot Snapshot(ModelMeshData* mesh) {
        const auto& vertices = mesh->geometry.Get()->verts.mesh.vertices;
        const auto* tokens = reinterpret_cast<const uint8_t*>(mesh->boneBindings.Data());
        const auto* bounds = reinterpret_cast<const uint8_t*>(mesh->bounds.Data());
        return {mesh,
                std::vector<uint8_t>(vertices.Data(), vertices.Data() + vertices.Count()),
                std::vector<uint8_t>(tokens, tokens + mesh->boneBindings.Count() * sizeof(Token64)),
                std::vector<uint8_t>(bounds, bounds + mesh->bounds.Count() * sizeof(GrBoundData)),
                mesh->boneBindings.Count(),
                mesh->bounds.Count()};
    }

    // Vertex v of piece p in the merged meshes' order.
    uint32_t Global(uint32_t p, uint32_t v) const {
        uint32_t before = 0;
        for (uint32_t m = 0; m < m_state.sourceMergedMesh[p]; ++m)
            before += m_state.mergedMeshes[m]->geometry.Get()->verts.vertexCount;
        return before + m_state.sourceVertexBase[p] + v;
    }

    // Vertex v of piece p after the weld: its weighted bones' tokens with
    // their weights, then its frame words.
    std::vector<uint64_t> Influences(uint32_t p, uint32_t v) const {
        const ModelMeshData& mesh = *m_state.mergedMeshes[m_state.sourceMergedMesh[p]];
        const uint32_t at = m_state.sourceVertexBase[p] + v;
        std::vector<uint64_t> out;
        const std::vector<Token64> tokens = CombineTestBindings(mesh);
        const std::array<uint8_t, 4> group = CombineTestBytes(mesh, at, GR_FVF_GROUP);
        const std::array<uint8_t, 4> weights = CombineTestBytes(mesh, at, GR_FVF_WEIGHTS);
        for (unsigned k = 0; k < 4; ++k)
            if (weights[k])
                out.insert(out.end(), {group[k] < tokens.size() ? tokens[group[k]] : ~0ull, weights[k]});
        uint32_t frame[3];
        std::memcpy(frame, CombineTestField(mesh, at, GR_FVF_TANGENT_FRAME), sizeof(frame));
        out.insert(out.end(), frame, frame + 3);
        return out;
    }

    NPackFile::CRecordHeap m_heap{64u << 20};
    ModelFileMergeMeshes m_state;
    std::vector<SWeldBenchSnapshot> m_snapshots;
    std::vector<float> m_positions;
    std::vector<unsigned int> m_remap;
};

void BM_ModelWeld(benchmark::State& state) {
    CWeldBenchScene scene;
    if (!scene.Create()) {
        state.SkipWithError("the pieces did not combine into a 100,000-vertex character");
        return;
    }
    if (const char* fault = scene.Check()) {
        state.SkipWithError(fault);
        return;
    }
    BenchRatioLoop(
        state, [&] { scene.Ours(); }, [&] { scene.Peer(); }, [&] { scene.Restore(); });
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::RegisterBenchmark("ModelWeldRatio", BM_ModelWeld)->Unit(benchmark::kMillisecond);
    return BenchMainWithRatios(argc, argv,
                               "The seam weld of a 100,000-vertex merged character against meshoptimizer's "
                               "remap of its positions (meshoptimizer / ours):");
}
