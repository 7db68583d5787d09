#pragma once
// "Shore" (module 20): animated foam strips along the edges of water. The
// chains come from chunk "shor"; around the viewer, square cells of 1024
// units each hold two models of the strips of the chains that pass through
// them, animated half a period apart (docs/terrain.md, "Shores").

#include "Core/Collections/Array.h"
#include "Core/Collections/Hash.h"
#include "Engine/Map/MapModuleApi.h"
#include "Engine/Map/Shore2/ShoreAnim.h"
#include "Engine/Map/Shore2/ShoreChain.h"

#include <cstdint>

class CIGrModel;
class IPackFile;

inline constexpr float SHORE_CELL_SIZE = 1024.0f;
// Cells kept on each side of the viewer's cell.
inline constexpr int32_t SHORE_VIEW_CELLS = 10;

// Cells {i0, j0} to {i1, j1}, the ends excluded.
struct ShoreCellRect {
    int32_t i0, j0, i1, j1;
    bool operator==(const ShoreCellRect&) const = default;
    bool Contains(int32_t i, int32_t j) const { return i0 <= i && i < i1 && j0 <= j && j < j1; }
};

// The cell of a coordinate: the whole units divided by the cell size,
// truncated toward zero (so -500 lies in cell 0). Coordinates past 2^30
// units, and NaNs, count as the nearest end of that range or 0.
int32_t ShoreCellOf(float coordinate);
// The 20 x 20 cells around the viewer.
ShoreCellRect ShoreActiveRect(const Vec3& viewer);

class IShoreContext : public IMapShore {
public:
    // 1: the chains of chunk "shor" replace the module's (none without it).
    virtual uint32_t Load(IPackFile* packFile) = 0;
    virtual void Update(const Vec3& viewer, float dt) = 0;
    // The chain's id (SHORE_CHAIN_ID_AUTO: the next free one); the cells
    // around the viewer are built again.
    virtual uint32_t AddChain(const Vec2* points, uint32_t count, bool looped, const ShoreChainDesc& desc,
                              uint32_t id) = 0;
};

// A cell: per chain drawn in it, its animation record and submodel in the
// two layers' models.
class CShoreChunk final : public THashKeyVal<uint64_t> {
public:
    CShoreChunk(int32_t i, int32_t j);
    ~CShoreChunk();
    CShoreChunk(const CShoreChunk&) = delete;
    CShoreChunk& operator=(const CShoreChunk&) = delete;

    static uint64_t KeyOf(int32_t i, int32_t j);
    int32_t I() const { return m_i; }
    int32_t J() const { return m_j; }
    void Animate(float time) const;

    TFArray<ShoreAnimRecord> m_records;
    CIGrModel* m_models[2] = {};

private:
    int32_t m_i;
    int32_t m_j;
};

namespace NMap {
class IMap;
}

class CShoreChunkManager final : public IShoreContext {
public:
    explicit CShoreChunkManager(NMap::IMap* map);
    ~CShoreChunkManager() override;
    CShoreChunkManager(const CShoreChunkManager&) = delete;
    CShoreChunkManager& operator=(const CShoreChunkManager&) = delete;

    void Advance(const Vec3& eye, float dt) override { Update(eye, dt); }
    uint32_t Load(IPackFile* packFile) override;
    void Update(const Vec3& viewer, float dt) override;
    // A material or texture name that is neither an archive file id nor a
    // path inside the art tree is dropped with an Error line (the chain
    // gets a plain material).
    uint32_t AddChain(const Vec2* points, uint32_t count, bool looped, const ShoreChainDesc& desc,
                      uint32_t id) override;

    const CShoreChainManager& Chains() const { return m_chains; }
    // Null when the cell holds no strips, lies outside the active cells or
    // the map has no scene to draw them in.
    const CShoreChunk* FindCell(int32_t i, int32_t j) const;
    unsigned CellCount() const;
    ShoreCellRect ActiveRect() const { return m_active; }
    float Time() const { return m_time; }

private:
    using CellKey = THashKeyVal<uint64_t>;

    void MoveActiveRect(const ShoreCellRect& rect);
    void RebuildCells();
    void DropCells();
    void BuildCell(int32_t i, int32_t j);

    NMap::IMap* m_map;
    THashTable<CShoreChunk, CellKey> m_cells;
    CShoreChainManager m_chains;
    ShoreCellRect m_active = {};
    float m_time = 0.0f;
};

// The module table's procedures. The copy procedure copies chunk "shor"
// from one pack file into another (nothing for server maps): 1 when copied.
IMapModule* ShoreCreate(NMap::IMap* map, const MapModuleCreateParams* params, IPackFile* packFile);
void ShoreDestroy(IMapModule* module, uint32_t id);
uint32_t ShoreCopyChunk(IPackFile* source, IPackFile* target, uint32_t mapType);
