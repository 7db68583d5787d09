/*
 * Runs chunks through their steps without the client and keeps the results for inspection. Request
 * and Move load and split chunks; the chunks report follow-up work to the owner's queues, and
 * RunTriangulation then works these off and hands chunks to the model hook. The default hook
 * stores index lists, from which Triangles, EdgeVertices and ExpectCrackFree read the mesh back in
 * map vertex coordinates. Installing models is left to the tests.
 */
#pragma once
// A terrain of chunks for the chunk tests: a CMapMgr filled from a height
// function, the chunk grid over it, and an owner that keeps the work lists.
// The world drives the chunks' steps in the order the client's task queue
// runs them: per chunk both load phases, then every split, then the
// triangulation task's three phases.

#include "Engine/Map/Terrain/Terrain.h"
#include "Engine/Map/TerrainClient/TrnChunk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <numeric>
#include <set>
#include <utility>
#include <vector>

// Stands in for the client: it just records what the chunks ask for, and CLodTestWorld decides
// when to act on it. Formats and the reflection count are plain fields that a test can change.
class CLodTestOwner final : public NTerrain::ITrnChunkOwner {
public:
    void AppendTriangulation(const NTerrain::TrnCoord& chunk) override { triangulation.push_back(chunk); }
    void AppendStitch(const NTerrain::TrnStitchEntry& entry) override { stitches.push_back(entry); }
    void AppendModeling(const NTerrain::TrnCoord& chunk) override { modeling.push_back(chunk); }
    void AppendInstall(const NTerrain::TrnCoord& chunk) override { install.push_back(chunk); }
    NTerrain::TrnChunkFormat GetChunkFormat(const NTerrain::TrnCoord&, bool fullDetail) override {
        return fullDetail ? fullFormat : reducedFormat;
    }
    uint32_t GetReflections() override { return reflections; }

    std::vector<NTerrain::TrnCoord> triangulation;
    std::vector<NTerrain::TrnStitchEntry> stitches;
    std::vector<NTerrain::TrnCoord> modeling;
    std::vector<NTerrain::TrnCoord> install;
    // Position, normal and two half sets.
    NTerrain::TrnChunkFormat fullFormat = {0x0309, {8, 8, 8}};
    NTerrain::TrnChunkFormat reducedFormat = {0x0309, {8, 8, 8}};
    uint32_t reflections = 1;
};

// Owns the height data, the grid and the owner. A world must stay at its address, because the
// default model hook captures this and the grid is given a pointer to the owner.
class CLodTestWorld {
public:
    using FHeight = std::function<float(int vx, int vy)>;
    using FModel = std::function<void(NTerrain::CTrnChunk*)>;

    // cols x rows chunks over the rectangle (0, 0) - (3072 cols, 3072 rows);
    // vertex (vx, vy) lies at (96 vx, 3072 rows - 96 vy).
    CLodTestWorld(uint32_t cols, uint32_t rows, const FHeight& height, float lodDistance,
                  CIGrScene* scene = nullptr)
        : m_cols(cols), m_rows(rows), m_lodDistance(lodDistance),
          m_mgr(std::make_unique<NTerrain::CMapMgr>(NTerrain::TrnCoord{32 * cols, 32 * rows})),
          m_rect{0.0f, 0.0f, 3072.0f * float(cols), 3072.0f * float(rows)} {
        m_mgr->ResetHeights(0.0f);
        // The heights are filled in before the grid is created over the map.
        SetHeights(height);
        m_grid = std::make_unique<NTerrain::CTrnChunkGrid>(&owner, scene, m_mgr.get(),
                                                           NTerrain::TrnCoord{32 * cols, 32 * rows});
        // Takes the place of the chunk's own modeling step, so it clears the waiting flag itself.
        // BuildIndexList hands over an allocated list, which is copied and then freed here.
        model = [this](NTerrain::CTrnChunk* chunk) {
            chunk->FlagClear(NTerrain::CHUNK_FLAG_AWAITING_MODELING);
            NTerrain::TrnIndexList list;
            ASSERT_TRUE(chunk->BuildIndexList(&list));
            lists[Key(chunk->GetCoord())].assign(list.indices, list.indices + list.count);
            MemFree(list.indices);
        };
    }

    void SetHeights(const FHeight& height) {
        // A block holds 33 x 33 vertices plus a border of one, hence rows of 35. Its pointer
        // refers to vertex (0, 0), so the border's first corner has the index -36.
        const TrnHeightTable& table = m_mgr->GetHeightTable();
        for (uint32_t cy = 0; cy < m_rows; ++cy) {
            for (uint32_t cx = 0; cx < m_cols; ++cx) {
                float* block = table.blocks[cy * m_cols + cx];
                for (int ly = -1; ly <= 33; ++ly) {
                    for (int lx = -1; lx <= 33; ++lx) {
                        // Inside the map the border takes the neighbour's heights: lx = -1 in
                        // chunk 1 is map vertex 31. At the map's edge it repeats the edge vertex.
                        const int vx = std::clamp(int(32 * cx) + lx, 0, int(32 * m_cols));
                        const int vy = std::clamp(int(32 * cy) + ly, 0, int(32 * m_rows));
                        block[35 * ly + lx] = height(vx, vy);
                    }
                }
            }
        }
    }

    static std::pair<uint32_t, uint32_t> Key(const NTerrain::TrnCoord& c) { return {c.x, c.y}; }
    NTerrain::CTrnChunk* Chunk(uint32_t x, uint32_t y) const { return m_grid->GetChunk({x, y}); }
    NTerrain::CTrnChunkGrid& Grid() { return *m_grid; }
    Vec3 View(float x, float y) const { return {x, y, 0.0f}; }

    // Queues every chunk of rect as the client's request does, then runs.
    void Request(const MathRectU& rect, const Vec3& view) {
        std::vector<NTerrain::CTrnChunk*> chunks;
        // The chunks are all created before the first is loaded, so that LinkNeighbours can find
        // those of the same request. CreateChunk returns the existing chunk where there is one.
        m_grid->ForRect(rect, [&](const NTerrain::TrnCoord& coord, NTerrain::CTrnChunk*) {
            chunks.push_back(m_grid->CreateChunk(coord, m_rect, nullptr));
        });
        for (NTerrain::CTrnChunk* chunk : chunks)
            Load(chunk, view);
        for (NTerrain::CTrnChunk* chunk : chunks)
            chunk->SplitStep(view);
        RunTriangulation();
    }
    void RequestAll(const Vec3& view) { Request({0, 0, m_cols, m_rows}, view); }

    // The client's LOD refresh for a moved viewer.
    void Move(const Vec3& view) {
        std::vector<NTerrain::CTrnChunk*> changed;
        std::vector<NTerrain::CTrnChunk*> all;
        m_grid->ForRect({0, 0, m_cols, m_rows}, [&](const NTerrain::TrnCoord&, NTerrain::CTrnChunk* chunk) {
            if (!chunk || !NTerrain::ChunkIsBuilt(chunk))
                return;
            all.push_back(chunk);
            // The test also updates the chunk's detail flags, so it runs once per chunk, before
            // any reloading. Load does not repeat it for a built chunk.
            if (chunk->TestLodDistance(m_lodDistance, view.x, view.y) == NTerrain::TRN_LOD_CHANGED)
                changed.push_back(chunk);
        });
        for (NTerrain::CTrnChunk* chunk : changed)
            Load(chunk, view);
        // Chunks that kept their detail are split again too, since the split depends on the view.
        for (NTerrain::CTrnChunk* chunk : all)
            chunk->SplitStep(view);
        RunTriangulation();
    }

    // Unloads a chunk as the client's release does.
    void Release(uint32_t x, uint32_t y) {
        NTerrain::CTrnChunk* chunk = Chunk(x, y);
        for (uint32_t dir = 0; dir < NTerrain::TRN_DIRS; ++dir)
            chunk->ForgetNeighbour(dir);
        m_grid->DestroyChunk({x, y});
        lists.erase({x, y});
    }

    void RunTriangulation() {
        // The queue is walked by index and its size read anew on each pass, so entries appended
        // meanwhile are handled too.
        for (size_t i = 0; i < owner.triangulation.size(); ++i) {
            NTerrain::CTrnChunk* chunk = m_grid->GetChunk(owner.triangulation[i]);
            if (!chunk || !NTerrain::ChunkIsBuilt(chunk))
                continue;
            ++triangulated[Key(chunk->GetCoord())];
            chunk->Triangulate();
            chunk->CollectStitches();
            chunk->MarkAwaitingModeling();
            chunk->MarkAwaitingInstall();
        }
        for (size_t i = 0; i < owner.stitches.size(); ++i) {
            // A copy, so that the entry stays valid even if the queue grows while it is being
            // worked on.
            const NTerrain::TrnStitchEntry entry = owner.stitches[i];
            NTerrain::CTrnChunk* chunk = m_grid->GetChunk({entry.x, entry.y});
            if (!chunk)
                continue;
            NTerrain::CTrnChunk* neighbour = chunk->GetNeighbour(entry.direction);
            chunk->ApplyStitch(entry.direction);
            // A stitch concerns the neighbour's triangles as well, so a built neighbour is queued
            // for modeling again.
            if (neighbour && NTerrain::ChunkIsBuilt(chunk) && NTerrain::ChunkIsBuilt(neighbour)) {
                neighbour->MarkAwaitingModeling();
                neighbour->MarkAwaitingInstall();
            }
        }
        // Modeling comes after the last stitch; otherwise a stored list could miss a change that a
        // later chunk made to it.
        for (size_t i = 0; i < owner.modeling.size(); ++i) {
            NTerrain::CTrnChunk* chunk = m_grid->GetChunk(owner.modeling[i]);
            if (chunk && NTerrain::ChunkIsBuilt(chunk))
                model(chunk);
        }
        owner.triangulation.clear();
        owner.stitches.clear();
        owner.modeling.clear();
    }

    // Triangles of every modeled chunk in map vertex coordinates.
    struct Tri {
        int x[3], y[3];
    };
    // Returns nothing for a chunk without a stored list. The list must have been made at the
    // chunk's present detail, as the flag decides how its indices are decoded.
    std::vector<Tri> Triangles(uint32_t cx, uint32_t cy) const {
        const NTerrain::TrnTables& t = NTerrain::TrnTable();
        std::vector<Tri> tris;
        const auto found = lists.find({cx, cy});
        if (found == lists.end())
            return tris;
        const std::vector<uint16_t>& list = found->second;
        const bool fullDetail = Chunk(cx, cy)->FlagTest(NTerrain::CHUNK_FLAG_FULL_DETAIL);
        for (size_t i = 0; i + 2 < list.size(); i += 3) {
            Tri tri;
            for (int k = 0; k < 3; ++k) {
                const uint16_t v = list[i + k];
                // Full-detail indices count through rows of 33: index 100 is column 1, row 3.
                // Reduced indices are looked up in the shared vertex table.
                const int lx = fullDetail ? v % 33 : t.vertCoord[v].x;
                const int ly = fullDetail ? v / 33 : t.vertCoord[v].y;
                tri.x[k] = int(32 * cx) + lx;
                tri.y[k] = int(32 * cy) + ly;
            }
            tris.push_back(tri);
        }
        return tris;
    }

    // Every chunk's triangles tile it, and no vertex of any chunk lies
    // inside another triangle's edge: the mesh has no cracks.
    void ExpectCrackFree() const {
        std::set<std::pair<int, int>> used;
        std::vector<Tri> all;
        for (const auto& [key, list] : lists) {
            // 6144 is the index count of full detail: 32 x 32 cells, two triangles each, three
            // indices per triangle.
            EXPECT_LE(list.size(), 6144u) << key.first << "," << key.second;
            int area2 = 0;
            for (const Tri& tri : Triangles(key.first, key.second)) {
                // Twice the signed area. It must be positive, so triangles have one winding and
                // none is degenerate; the sum must then equal twice the chunk's 32 x 32 cells.
                const int cross = (tri.x[1] - tri.x[0]) * (tri.y[2] - tri.y[0]) -
                                  (tri.y[1] - tri.y[0]) * (tri.x[2] - tri.x[0]);
                EXPECT_GT(cross, 0) << key.first << "," << key.second;
                area2 += cross;
                for (int k = 0; k < 3; ++k)
                    used.insert({tri.x[k], tri.y[k]});
                all.push_back(tri);
            }
            EXPECT_EQ(area2, 2 * 32 * 32) << key.first << "," << key.second;
        }
        // This needs the vertices of all chunks, because a crack at a border comes from a vertex
        // that only the neighbour uses.
        uint32_t cracks = 0;
        for (const Tri& tri : all) {
            for (int k = 0; k < 3; ++k) {
                const int ax = tri.x[k], ay = tri.y[k];
                const int bx = tri.x[(k + 1) % 3], by = tri.y[(k + 1) % 3];
                // The gcd is the number of grid steps along the edge. From (0, 0) to (8, 4) it is
                // 4, so the points (2, 1), (4, 2) and (6, 3) are tested. An edge without grid
                // points inside gives 1 and skips the loop.
                const int steps = std::gcd(std::abs(bx - ax), std::abs(by - ay));
                for (int s = 1; s < steps; ++s) {
                    const std::pair<int, int> p = {ax + (bx - ax) / steps * s, ay + (by - ay) / steps * s};
                    // Each crack is counted, but just the first five are reported in detail.
                    if (used.count(p) && cracks++ < 5)
                        ADD_FAILURE() << "vertex " << p.first << "," << p.second << " inside edge " << ax << ","
                                      << ay << " - " << bx << "," << by;
                }
            }
        }
        EXPECT_EQ(cracks, 0u);
    }

    // Vertices a chunk's triangles use on one of its edges (map coordinates).
    std::set<std::pair<int, int>> EdgeVertices(uint32_t cx, uint32_t cy, uint32_t dir) const {
        std::set<std::pair<int, int>> out;
        const int x0 = int(32 * cx), y0 = int(32 * cy);
        for (const Tri& tri : Triangles(cx, cy)) {
            for (int k = 0; k < 3; ++k) {
                // The direction picks from this order: low x, high x, low y, high y. A corner
                // vertex belongs to two edges. Map coordinates let the result be compared directly
                // with that of the neighbour's facing edge.
                const bool on[4] = {tri.x[k] == x0, tri.x[k] == x0 + 32, tri.y[k] == y0, tri.y[k] == y0 + 32};
                if (on[dir])
                    out.insert({tri.x[k], tri.y[k]});
            }
        }
        return out;
    }

    CLodTestOwner owner;
    // The latest index list by chunk, written by the default model hook. It stays empty when a
    // test puts its own hook in place.
    std::map<std::pair<uint32_t, uint32_t>, std::vector<uint16_t>> lists;
    // How often each chunk has been triangulated. The counts add up over successive runs.
    std::map<std::pair<uint32_t, uint32_t>, uint32_t> triangulated;
    FModel model;

private:
    void Load(NTerrain::CTrnChunk* chunk, const Vec3& view) {
        // The first phase runs once per chunk. The distance test in it settles the detail before
        // the chunk counts as built.
        if (!NTerrain::ChunkIsBuilt(chunk)) {
            chunk->LinkNeighbours();
            chunk->ReadCornerHeights();
            chunk->TestLodDistance(m_lodDistance, view.x, view.y);
            chunk->FlagSet(NTerrain::CHUNK_FLAG_BUILT);
        }
        chunk->FlagSet(NTerrain::CHUNK_FLAG_LOADING);
        // The error field is computed when the chunk marks it as due, and clearing the flag keeps
        // the next load from doing it again.
        if (chunk->FlagTest(NTerrain::CHUNK_FLAG_ERROR_FIELD_DUE)) {
            chunk->ComputeErrorField();
            chunk->FlagClear(NTerrain::CHUNK_FLAG_ERROR_FIELD_DUE);
        }
        chunk->FlagClear(NTerrain::CHUNK_FLAG_LOADING);
        chunk->FlagSet(NTerrain::CHUNK_FLAG_LOADED);
        chunk->MarkAwaitingInstall();
    }

    uint32_t m_cols, m_rows;
    float m_lodDistance;
    std::unique_ptr<NTerrain::CMapMgr> m_mgr;
    // The whole terrain's rectangle, passed to CreateChunk for each chunk.
    MapRect m_rect;
    // Declared last and so destroyed first, while the map and the owner that it was given pointers
    // to still exist.
    std::unique_ptr<NTerrain::CTrnChunkGrid> m_grid;
};
