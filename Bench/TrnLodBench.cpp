// The terrain client's level of detail for a terrain of 16 x 16 chunks (513
// x 513 heights of rolling hills) seen from a fixed viewer above its middle:
// ours loads every chunk (neighbours, corner heights, error field), splits
// it for the viewer, triangulates it, stitches the chunk edges, builds its
// index list and computes its vertices (position, normal, two half sets).
// The peer is meshoptimizer reducing each chunk's full 33 x 33 grid (2,048
// triangles) to the triangle count ours chose for that chunk
// (`meshopt_simplify` with the border locked, so that chunks still meet)
// and compacting the vertices it keeps (`meshopt_optimizeVertexFetch`),
// the positions made from the heights on the way. The ratio is the peer's
// time over ours; beside it each side's largest vertical error against the
// heights, over every sample of every chunk.

#include "Bench/BenchRatioReporter.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Map/Terrain/Terrain.h"
#include "Engine/Map/TerrainClient/TrnChunk.h"
#include "Engine/Map/TerrainClient/TrnVertex.h"
#include "Services/Packfile/PackRecordHeap.h"

#include <meshoptimizer.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr uint32_t kLodBenchChunks = 16;
constexpr uint32_t kLodBenchTiles = kLodBenchChunks * NTerrain::CHUNK_TILES;
constexpr uint32_t kLodBenchChunkCount = kLodBenchChunks * kLodBenchChunks;
constexpr float kLodBenchHalf = 0.5f * NTerrain::TRN_CHUNK_SIZE * float(kLodBenchChunks);
constexpr uint32_t kLodBenchVerts = NTerrain::CHUNK_VERT_COUNT;
// The viewer stands this far above the ground at the terrain's middle.
constexpr float kLodBenchEyeHeight = 400.0f;

// Rolling hills between about -500 and 100 (z down) with a rough surface,
// of the global vertex (the edge chunks' border samples included).
float LodBenchHeight(int vx, int vy) {
    const uint32_t hash = (uint32_t(vx + 1) * 2654435761u) ^ (uint32_t(vy + 1) * 40503u + 977u);
    const float rough = float(hash % 4096) / 4096.0f * 40.0f - 20.0f;
    return -220.0f * std::sin(float(vx) * 0.05f) * std::cos(float(vy) * 0.04f) -
           100.0f * std::sin(float(vx + vy) * 0.013f) + rough - 200.0f;
}

// The chunk's west and north edges.
float LodBenchWest(const NTerrain::TrnCoord& chunk) {
    return -kLodBenchHalf + NTerrain::TRN_CHUNK_SIZE * float(chunk.x);
}
float LodBenchNorth(const NTerrain::TrnCoord& chunk) {
    return kLodBenchHalf - NTerrain::TRN_CHUNK_SIZE * float(chunk.y);
}

// A point of a chunk's mesh in tile units (x east, y south) and its height.
struct LodBenchPoint {
    float x, y, z;
};

// The largest |mesh - height| over the chunk's 33 x 33 samples of the
// triangles (three points each); the samples no triangle covers are
// counted into uncovered.
float LodBenchChunkError(const float* heights, const std::vector<LodBenchPoint>& triangles, uint32_t* uncovered) {
    std::vector<char> covered(kLodBenchVerts, 0);
    float worst = 0.0f;
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        const LodBenchPoint& a = triangles[t];
        const LodBenchPoint& b = triangles[t + 1];
        const LodBenchPoint& c = triangles[t + 2];
        const double area = double(b.x - a.x) * (c.y - a.y) - double(c.x - a.x) * (b.y - a.y);
        if (area == 0.0)
            continue;
        const int x0 = int(std::floor(std::min({a.x, b.x, c.x})));
        const int x1 = int(std::ceil(std::max({a.x, b.x, c.x})));
        const int y0 = int(std::floor(std::min({a.y, b.y, c.y})));
        const int y1 = int(std::ceil(std::max({a.y, b.y, c.y})));
        for (int y = std::max(y0, 0); y <= std::min(y1, 32); ++y) {
            for (int x = std::max(x0, 0); x <= std::min(x1, 32); ++x) {
                const double wa = (double(b.x - x) * (c.y - y) - double(c.x - x) * (b.y - y)) / area;
                const double wb = (double(c.x - x) * (a.y - y) - double(a.x - x) * (c.y - y)) / area;
                const double wc = 1.0 - wa - wb;
                if (wa < -1e-6 || wb < -1e-6 || wc < -1e-6)
                    continue;
                const double z = wa * a.z + wb * b.z + wc * c.z;
                const float error = float(std::fabs(z - heights[y * NTerrain::TRN_BLOCK_PITCH + x]));
                worst = std::max(worst, error);
                covered[size_t(y) * 33 + size_t(x)] = 1;
            }
        }
    }
    *uncovered += uint32_t(std::count(covered.begin(), covered.end(), 0));
    return worst;
}

// The terrain's heights pinned in the terrain data, the chunk grid over it
// and both sides' results of the last run.
class CLodBenchTerrain final : public NTerrain::ITrnChunkOwner {
public:
    CLodBenchTerrain() : m_heap(64u << 20), m_mgr({kLodBenchTiles, kLodBenchTiles}) {
        m_loaded = LoadHeights();
        m_grid = std::make_unique<NTerrain::CTrnChunkGrid>(this, nullptr, &m_mgr,
                                                           NTerrain::TrnCoord{kLodBenchTiles, kLodBenchTiles});
        const float* middle = m_mgr.GetChunkHeights({kLodBenchChunks / 2, kLodBenchChunks / 2});
        m_view = {0.0f, 0.0f, (middle ? middle[0] : 0.0f) - kLodBenchEyeHeight};
        const NTerrain::TrnTables& t = NTerrain::TrnTable();
        m_fullIndices.assign(t.fullIndices, t.fullIndices + NTerrain::TRN_FULL_INDICES);
        m_oursIndices.resize(kLodBenchChunkCount);
        m_peerIndices.resize(kLodBenchChunkCount);
        m_peerPositions.resize(kLodBenchChunkCount);
    }

    bool IsLoaded() const { return m_loaded; }

    // Every chunk goes back to the grid's free list, the lists empty.
    void Restore() {
        for (uint32_t y = 0; y < kLodBenchChunks; ++y) {
            for (uint32_t x = 0; x < kLodBenchChunks; ++x) {
                if (m_grid->GetChunk({x, y}))
                    m_grid->DestroyChunk({x, y});
            }
        }
        m_triangulation.clear();
        m_stitches.clear();
        m_modeling.clear();
    }

    void Ours() {
        for (uint32_t y = 0; y < kLodBenchChunks; ++y) {
            for (uint32_t x = 0; x < kLodBenchChunks; ++x)
                LoadChunk({x, y});
        }
        for (uint32_t y = 0; y < kLodBenchChunks; ++y) {
            for (uint32_t x = 0; x < kLodBenchChunks; ++x)
                m_grid->GetChunk({x, y})->SplitStep(m_view);
        }
        // Each list may grow while it is worked through.
        for (size_t i = 0; i < m_triangulation.size(); ++i) {
            NTerrain::CTrnChunk* chunk = m_grid->GetChunk(m_triangulation[i]);
            chunk->Triangulate();
            chunk->CollectStitches();
            chunk->MarkAwaitingModeling();
        }
        for (size_t i = 0; i < m_stitches.size(); ++i) {
            const NTerrain::TrnStitchEntry entry = m_stitches[i];
            NTerrain::CTrnChunk* chunk = m_grid->GetChunk({entry.x, entry.y});
            chunk->ApplyStitch(entry.direction);
            if (NTerrain::CTrnChunk* neighbour = chunk->GetNeighbour(entry.direction))
                neighbour->MarkAwaitingModeling();
        }
        for (size_t i = 0; i < m_modeling.size(); ++i)
            ModelChunk(m_grid->GetChunk(m_modeling[i]));
    }

    void Peer() {
        for (uint32_t y = 0; y < kLodBenchChunks; ++y) {
            for (uint32_t x = 0; x < kLodBenchChunks; ++x)
                PeerChunk({x, y});
        }
    }

    uint32_t OursTriangles() const { return Triangles(m_oursIndices); }
    uint32_t PeerTriangles() const { return Triangles(m_peerIndices); }

    // The largest vertical error of each side; null, or what went wrong.
    const char* Errors(float* ours, float* peer) const {
        uint32_t oursUncovered = 0;
        uint32_t peerUncovered = 0;
        *ours = 0.0f;
        *peer = 0.0f;
        const NTerrain::TrnTables& t = NTerrain::TrnTable();
        for (uint32_t y = 0; y < kLodBenchChunks; ++y) {
            for (uint32_t x = 0; x < kLodBenchChunks; ++x) {
                const uint32_t index = y * kLodBenchChunks + x;
                const float* heights = m_mgr.GetChunkHeights({x, y});
                std::vector<LodBenchPoint> triangles;
                for (const uint16_t v : m_oursIndices[index]) {
                    const NTerrain::TrnTileXY tile = t.vertCoord[v];
                    triangles.push_back({float(tile.x), float(tile.y),
                                         heights[tile.y * NTerrain::TRN_BLOCK_PITCH + tile.x]});
                }
                *ours = std::max(*ours, LodBenchChunkError(heights, triangles, &oursUncovered));
                triangles.clear();
                const std::vector<float>& positions = m_peerPositions[index];
                for (const uint32_t v : m_peerIndices[index]) {
                    const float* p = &positions[size_t(v) * 3];
                    triangles.push_back({(p[0] - LodBenchWest({x, y})) / NTerrain::TRN_TILE_SIZE,
                                         (LodBenchNorth({x, y}) - p[1]) / NTerrain::TRN_TILE_SIZE, p[2]});
                }
                *peer = std::max(*peer, LodBenchChunkError(heights, triangles, &peerUncovered));
            }
        }
        if (oursUncovered)
            return "our meshes leave samples uncovered";
        if (peerUncovered)
            return "meshoptimizer's meshes leave samples uncovered";
        if (OursTriangles() >= kLodBenchChunkCount * NTerrain::TRN_FULL_INDICES / 3)
            return "our level of detail reduced no chunk";
        return nullptr;
    }

    // ITrnChunkOwner.
    void AppendTriangulation(const NTerrain::TrnCoord& chunk) override { m_triangulation.push_back(chunk); }
    void AppendStitch(const NTerrain::TrnStitchEntry& entry) override { m_stitches.push_back(entry); }
    void AppendModeling(const NTerrain::TrnCoord& chunk) override { m_modeling.push_back(chunk); }
    void AppendInstall(const NTerrain::TrnCoord& chunk) override {}
    NTerrain::TrnChunkFormat GetChunkFormat(const NTerrain::TrnCoord& chunk, bool fullDetail) override {
        return {NTerrain::TRN_VERTEX_FALLBACK_PACK_FVF, {8, 8, 8}};
    }
    uint32_t GetReflections() override { return 0; }

private:
    // Every chunk's block of 35 x 35 heights (its border included) in a
    // "trn" record of the heap.
    bool LoadHeights() {
        const uint32_t heightCount = kLodBenchChunkCount * NTerrain::TRN_BLOCK_FLOATS;
        const uint32_t flagCount = kLodBenchTiles * kLodBenchTiles / 16;
        auto* pack = static_cast<PackMapTerrain*>(m_heap.Alloc(sizeof(PackMapTerrain)));
        auto* heights = static_cast<float*>(m_heap.Alloc(4 * heightCount));
        auto* flags = static_cast<uint32_t*>(m_heap.Alloc(4 * flagCount));
        if (!pack || !heights || !flags)
            return false;
        std::memset(pack, 0, sizeof(PackMapTerrain));
        std::memset(flags, 0, 4 * flagCount);
        pack->dims[0] = pack->dims[1] = kLodBenchTiles;
        float* out = heights;
        for (uint32_t cy = 0; cy < kLodBenchChunks; ++cy) {
            for (uint32_t cx = 0; cx < kLodBenchChunks; ++cx) {
                for (int ly = -1; ly <= 33; ++ly) {
                    for (int lx = -1; lx <= 33; ++lx)
                        *out++ = LodBenchHeight(int(32 * cx) + lx, int(32 * cy) + ly);
                }
            }
        }
        pack->heightMapArray.Set(heights, heightCount);
        pack->tileFlagArray.Set(flags, flagCount);
        pack->chunkArray.Set(nullptr, 0);
        pack->materials.Set(nullptr);
        return m_mgr.Load(*pack);
    }

    void LoadChunk(const NTerrain::TrnCoord& coord) {
        const MapRect rect = {-kLodBenchHalf, -kLodBenchHalf, kLodBenchHalf, kLodBenchHalf};
        NTerrain::CTrnChunk* chunk = m_grid->CreateChunk(coord, rect, nullptr);
        chunk->LinkNeighbours();
        chunk->ReadCornerHeights();
        chunk->FlagSet(NTerrain::CHUNK_FLAG_BUILT);
        chunk->ComputeErrorField();
        chunk->FlagClear(NTerrain::CHUNK_FLAG_ERROR_FIELD_DUE);
        chunk->FlagSet(NTerrain::CHUNK_FLAG_LOADED);
    }

    // The chunk's index list and vertices, as its modeling makes them for
    // its geoset.
    void ModelChunk(NTerrain::CTrnChunk* chunk) {
        chunk->FlagClear(NTerrain::CHUNK_FLAG_AWAITING_MODELING);
        NTerrain::TrnIndexList list;
        if (!chunk->BuildIndexList(&list))
            return;
        const NTerrain::TrnCoord coord = chunk->GetCoord();
        m_oursIndices[coord.y * kLodBenchChunks + coord.x].assign(list.indices, list.indices + list.count);
        NTerrain::TrnChunkGeoInput input;
        input.chunk = coord;
        input.x0 = chunk->GetWestX();
        input.y1 = chunk->GetNorthY();
        input.heights = m_mgr.GetChunkHeights(coord);
        input.indices = list.indices;
        input.indexCount = list.count;
        input.vertexTiles = NTerrain::TrnTable().vertCoord;
        input.packFvf = NTerrain::TRN_VERTEX_FALLBACK_PACK_FVF;
        input.zRange = m_mgr.GetChunkZRange(coord);
        input.scratch = m_grid->Work().vertexScratch;
        NTerrain::TrnVertexCalcLoRes(input, NTerrain::TrnVertexFvfFromPack(input.packFvf), input.scratch->bytes);
        MemFree(list.indices);
    }

    void PeerChunk(const NTerrain::TrnCoord& coord) {
        const uint32_t index = coord.y * kLodBenchChunks + coord.x;
        const float* heights = m_mgr.GetChunkHeights(coord);
        float positions[kLodBenchVerts * 3];
        for (uint32_t v = 0; v < kLodBenchVerts; ++v) {
            const uint32_t x = v % 33;
            const uint32_t y = v / 33;
            positions[3 * v] = LodBenchWest(coord) + NTerrain::TRN_TILE_SIZE * float(x);
            positions[3 * v + 1] = LodBenchNorth(coord) - NTerrain::TRN_TILE_SIZE * float(y);
            positions[3 * v + 2] = heights[y * NTerrain::TRN_BLOCK_PITCH + x];
        }
        std::vector<uint32_t>& indices = m_peerIndices[index];
        indices.resize(m_fullIndices.size());
        const size_t target = m_oursIndices[index].size();
        indices.resize(meshopt_simplify(indices.data(), m_fullIndices.data(), m_fullIndices.size(), positions,
                                        kLodBenchVerts, 12, target, 1.0f, meshopt_SimplifyLockBorder, nullptr));
        std::vector<float>& kept = m_peerPositions[index];
        kept.resize(size_t(kLodBenchVerts) * 3);
        kept.resize(3 * meshopt_optimizeVertexFetch(kept.data(), indices.data(), indices.size(), positions,
                                                    kLodBenchVerts, 12));
    }

    template <class T>
    static uint32_t Triangles(const std::vector<std::vector<T>>& lists) {
        size_t indices = 0;
        for (const std::vector<T>& list : lists)
            indices += list.size();
        return uint32_t(indices / 3);
    }

    NPackFile::CRecordHeap m_heap;
    NTerrain::CMapMgr m_mgr;
    bool m_loaded = false;
    std::unique_ptr<NTerrain::CTrnChunkGrid> m_grid;
    Vec3 m_view = {};
    std::vector<uint32_t> m_fullIndices;
    std::vector<NTerrain::TrnCoord> m_triangulation;
    std::vector<NTerrain::TrnStitchEntry> m_stitches;
    std::vector<NTerrain::TrnCoord> m_modeling;
    std::vector<std::vector<uint16_t>> m_oursIndices;
    std::vector<std::vector<uint32_t>> m_peerIndices;
    std::vector<std::vector<float>> m_peerPositions;
};

void BM_TrnLod(benchmark::State& state) {
    CLodBenchTerrain terrain;
    if (!terrain.IsLoaded()) {
        state.SkipWithError("the terrain data refused the heights");
        return;
    }
    terrain.Restore();
    terrain.Ours();
    terrain.Peer();
    float oursError = 0.0f;
    float peerError = 0.0f;
    if (const char* fault = terrain.Errors(&oursError, &peerError)) {
        state.SkipWithError(fault);
        return;
    }
    BenchRatioLoop(
        state, [&] { terrain.Ours(); }, [&] { terrain.Peer(); }, [&] { terrain.Restore(); });
    state.counters["ours_tris"] = terrain.OursTriangles();
    state.counters["peer_tris"] = terrain.PeerTriangles();
    state.counters["ours_err"] = oursError;
    state.counters["peer_err"] = peerError;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::RegisterBenchmark("TrnLodRatio", BM_TrnLod)->Unit(benchmark::kMillisecond);
    return BenchMainWithRatios(argc, argv,
                               "Level of detail, triangulation and vertices of 16 x 16 terrain chunks against "
                               "meshoptimizer's simplification to the same triangle counts (meshoptimizer / ours):");
}
